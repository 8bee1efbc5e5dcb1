// Numbers for people: a mantissa in [1, 1000) with an SI prefix, rounded to a
// number of significant digits (half to even on the exact binary value, as
// printf rounds).
//
//   FormatEngineering(6.366197723e-3, "H", 4)  -> "6.366 mH"
//   FormatEngineering(21.8217890, "Hz", 4)     -> "21.82 Hz"
//   FormatEngineering(6, "Ohm", 4)             -> "6.000 Ohm"
//   FormatEngineering(999.96, "Hz", 4)         -> "1.000 kHz" (rounding moves the prefix)
//   FormatEngineering(10e-3, "F", 2)           -> "10 mF"
//   FormatEngineering(105.6e6, "A", 4)         -> "105.6 MegA"
//   FormatEngineering(0.5e-15, "F", 4)         -> "5.000e-16 F" (beyond p ... Meg)
//
// The prefixes are p, n, u (ASCII for micro), m, none, k and Meg: each reads
// back as the same through design_number.h, which refuses a lone M (milli in
// SPICE, mega elsewhere). Zero is
// "0.000 F" (with digits − 1 zeros); infinities and NaN are "inf" and "nan"
// with the unit. separator replaces the decimal point. An empty unit leaves
// the number alone: ("25.85", no trailing blank).
#pragma once

#include <string>
#include <string_view>

namespace quembrel::design {

std::string FormatEngineering(double value, std::string_view unit, int significant_digits = 4,
                              char separator = '.');
// The same into out, replacing what it held: a table's cells keep their
// strings from row to row.
void FormatEngineeringTo(std::string& out, double value, std::string_view unit,
                         int significant_digits = 4, char separator = '.');

// The same with as few significant digits as read back as the same double,
// for a value someone gave (a swept input's points): 0.0025 A -> "2.5 mA",
// 1e5 Hz -> "100 kHz", 1.25 A -> "1.25 A".
std::string FormatEngineeringShortest(double value, std::string_view unit, char separator = '.');

// A number with the given significant digits and no prefix, in fixed form
// while it has at most that many integer digits (25.85, 0.001234), else in
// scientific form (1.235e+04). For the smoothing factor, which has no unit.
std::string FormatSignificant(double value, int significant_digits = 4, char separator = '.');
void FormatSignificantTo(std::string& out, double value, int significant_digits = 4,
                         char separator = '.');

// The shortest text that reads back as the same double, for machine-readable
// output: 0.1 -> "0.1", 2π -> "6.283185307179586", 1e-20 -> "1e-20".
std::string ShortestText(double value, char separator = '.');

}  // namespace quembrel::design
