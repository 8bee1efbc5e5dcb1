// Reading a number an engineer types into a design: the designer's fields,
// quembrel-calc's design modes and the page all read through here, so they
// take the same texts and refuse the others in the same words. The window's
// own command keeps its reading (StrToFloat, where "1e" is 1).
//
// A number in the program's decimal separator, optionally followed by an SI
// prefix and the input's unit, with or without blanks between and around:
//   "100", "1e3", "-2.5", "4k7" (4.7 k), "2u2" (2.2 u), "1.5m", "300m",
//   "1Meg", "300 Hz", "0.3 kHz" for fc, "12 V", "500 mV" for Eo, "2 A" for In
// The prefixes are p, n, u, µ, m, k, K, Meg (any case), G. "M" alone is
// refused: SPICE reads it as milli, everyone else as mega.
//
// What is refused, with a message naming the input and quoting the text
// (cut to 40 characters, QuotedShort):
//   "", ".", "1e", "1e+", "abc"  "fc: expected a number such as 100 or 4k7, not '1e'"
//   "1,5" with "."               ... plus "(the decimal separator is '.')"
//   "1M"                         "fc: M is ambiguous (milli in SPICE, mega elsewhere):
//                                write m or Meg"
//   "12 A" for Eo                "Eo: expected V, not 'A'"
//   "1e-400"                     "fc is too small"
//   "1e400"                      "fc is too large"
// The value's rules (greater than 0, whole m) are CheckInput's.
//
// The text becomes the nearest double in one correctly rounded step, a
// prefix joining the exponent ("2u2" is the double nearest 2.2e-6, not 2.2
// rounded and then scaled): "16.000000000000001776370391927406533483235762105323374271392822265625"
// lies just above the halfway point 16 + 2^-49 and reads as 16.000000000000004,
// where a reading through the 80-bit format would land on that halfway point
// and round to even, 16. Exact halfway points round to even.
#pragma once

#include <string>
#include <string_view>

#include "design/model/si_design.h"

namespace quembrel::design {

// Throws DesignError naming input.
double ReadDesignNumber(Input input, std::string_view text);

// The same for another number of a design (a sweep's bound, the mains
// frequency): what names it in messages ("the chart's start"), unit is the
// unit it may carry ("" for none). Throws DesignError without an input.
double ReadDesignNumber(std::string_view what, std::string_view unit, std::string_view text);

// text as a message quotes it: whole up to 40 characters, else its first 40,
// "…" and how long it was, so that a field of megabytes is not echoed back
// ("'7777777777777777777777777777777777777777…' (2500001 characters)").
// Characters are UTF-8's; a byte that starts none counts as one.
std::string QuotedShort(std::string_view text);

}  // namespace quembrel::design
