#pragma once

#include <QColor>
#include <array>

namespace quembrel::pictures {

// The 16 colours of Windows' standard icon palette, in palette order: the dark half first,
// then silver, grey and the bright half.
inline constexpr std::array<QRgb, 16> kStandardPalette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

inline constexpr QRgb kBlack = 0xff000000;
inline constexpr QRgb kRed = 0xffff0000;
inline constexpr QRgb kYellow = 0xffffff00;
inline constexpr QRgb kBlue = 0xff0000ff;
inline constexpr QRgb kWhite = 0xffffffff;

}  // namespace quembrel::pictures
