// The Quembrel window's four results for the designer's six input texts, as
// one line, so that a user of both programs sees how their numbers relate:
//
//   2 100 8 12 20 2 -> "Quembrel window: 6.00 Om, 20000.00 uH, 0.03 uF, 43.64 kHz"
//   q = -5          -> "... 0.06 uF, NAN kHz" (no math-error box comes up)
//   fc = "abc"      -> "Quembrel window: 'abc' is not a valid floating point value"
//
// The numbers are the window's own command, digit for digit, with the units of
// quembrel-calc; a failure shows the message the window's box would show.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quembrel::design {

std::string WindowLine(const std::array<std::string_view, 6>& texts);

}  // namespace quembrel::design
