#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <string_view>
#include <vector>

// Lettering without antialiasing: text in an installed font (the pictures use Liberation
// Sans, Debian package fonts-liberation), or hand-set pixel patterns for the tiny letters
// of the icon. Ink is kept apart from colour so that text can be measured, turned and placed
// by its exact ink box before it is painted.
namespace quembrel::pictures {

// A font of the given family and pixel height, rendered without antialiasing. Full hinting
// snaps stems and advances to whole pixels, which small text needs to stay even; vertical
// hinting keeps fractional advances, so that a stretched face keeps its width. Throws
// std::runtime_error if the family is not installed, so that a machine without the font
// packages cannot silently draw the pictures in some other face.
QFont CrispFont(const QString& family, int pixel_size, bool bold, int stretch = 100,
                QFont::HintingPreference hinting = QFont::PreferFullHinting);

// The ink of text in font: an image exactly as large as the ink's bounding box, black
// (0xff000000) where there is ink and white elsewhere.
QImage TextInk(const QString& text, const QFont& font);

// The ink turned a quarter turn anticlockwise, so that the text reads upwards.
QImage ReadingUpwards(const QImage& ink);

// Paints the ink pixels of ink into image, the ink box's top-left pixel at `at`.
void Stamp(QImage& image, const QImage& ink, QPoint at, QRgb colour);

// Paints a pattern of rows, '#' for a pixel, any other character for none.
void StampPattern(QImage& image, QPoint at, const std::vector<std::string_view>& rows, QRgb colour);

}  // namespace quembrel::pictures
