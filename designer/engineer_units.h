// The designer's numbers as an engineer writes them: the design library's
// ASCII units ("231.9 uH", "6.000 Ohm", "996.8 mOhm") with µ and Ω, where the
// font can draw both ("231.9 µH", "6.000 Ω", "996.8 mΩ"); as they are where it
// cannot. Only units after a number or in a title's brackets change:
//
//   "L1 (uH)"          -> "L1 (µH)"
//   "Rd, in series"    -> unchanged (no unit)
//   "2 uses of 10 Ohm" -> "2 uses of 10 Ω" ("uses" is a word, not µs)
//
// quembrel-calc, the SVG it writes and the Quembrel window keep ASCII.
#pragma once

#include <QFont>
#include <QString>

namespace quembrel::designer {

// Whether font draws µ and Ω, its fallbacks included.
bool DrawsEngineerUnits(const QFont& font);

// text with µ and Ω when draws, else text.
QString EngineerUnits(const QString& text, bool draws);
inline QString EngineerUnits(const QString& text, const QFont& font) {
  return EngineerUnits(text, DrawsEngineerUnits(font));
}

}  // namespace quembrel::designer
