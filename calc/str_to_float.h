// Text to Extended.
//
// Accepted form, scanned once from the first character to the end:
//   spaces* [+|-] digits* [SEP digits*] [(E|e) [+|-] digits*] spaces*
// where SEP is DecimalSeparator(), "spaces" means the character 32 only (no
// tab, no non-breaking space), and the mantissa part holds at least one digit
// or the separator. Exponent digits are read while the running value is below
// 500, so the greatest exponent is 4999 and any digit after that is left over.
//
//   "50", " 50 ", "+50", "050"      -> 50
//   "1." -> 1    ".5" -> 0.5    "." -> 0    "-." -> -0
//   "1e", "1e+", "1e-"              -> 1 (an exponent without digits is 0)
//   "1e00000000000000005"           -> 100000
//   "16777217.0000000000001"        -> 16777217 (the last digit is absorbed)
//   "1.1e4932"                      -> accepted, beyond the Single range
//   "1.2e4932", 5000 nines          -> invalid: the Extended range overflows
//   "1e5000"                        -> invalid: its last "0" is left over
//   "1e-4999", 5000 zeros           -> 0
//   "", "  ", "+", "e5", "1,5", "1 000", "0x10", "INF", "12abc", "\t1" -> invalid
//
// Value: the digits are gathered as acc = acc·10 + digit, each step rounded to
// Extended (exact up to 19 significant digits), then scaled by 10^n with
// ScaleByPowerOfTen, n being the exponent minus the number of fraction digits;
// for n <= -5120 the value is 0. A "-" sign negates last, so "-0" is -0.
// Underflow is no error: tiny values become Extended subnormals or zero.
//
// The computation runs under ExtendedPrecisionScope, so it neither depends on
// nor changes the caller's floating-point state. A text of at most 20
// characters, 19 significant digits and a scale n within ±31 needs exactly one
// rounding (N·10^n or N/10^-n, N exact); it is done in integer arithmetic to
// the same bits, which touches no floating-point state and needs no scope.
#pragma once

#include <string_view>

#include "calc/calc_namespace.h"
#include "calc/extended.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

// Throws EConvertError "'<text>' is not a valid floating point value" with the
// whole text, unchanged, for an invalid text or one that overflows Extended.
Extended StrToFloat(std::string_view text);

QUEMBREL_CALC_NAMESPACE_END
