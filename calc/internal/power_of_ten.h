// Scaling by a power of ten, shared by both number conversions. Internal to
// calc/: its sources and tests include this, nothing else.
//
// Three tables of Extended constants, each entry the exact power of ten rounded
// to the nearest Extended (entries up to 10^27 are exact):
//   small   10^0 … 10^31
//   middle  10^32, 10^64, … 10^480        (10^(32·k), k = 1 … 15)
//   large   10^512, 10^1024, … 10^4608    (10^(512·k), k = 1 … 9)
//
// ScaleByPowerOfTen(x, n) applies, for m = |n|, the factors 10^(m mod 32),
// 10^(32·((m div 32) mod 16)) and 10^(512·(m div 512)) in that order,
// multiplying for n > 0 and dividing for n < 0, each step rounded to Extended.
// The factors of 1 are skipped, which changes nothing. Example: n = -600 divides
// by 10^24, then by 10^64, then by 10^512.
#pragma once

#include "calc/extended.h"
#include "calc/calc_namespace.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

inline constexpr int kLargestScale = 5119;  // 15·32 + 31 + 9·512

// Requires |n| <= kLargestScale. Runs under the caller's floating-point settings.
Extended ScaleByPowerOfTen(Extended x, int n);

// The table entries themselves, for tests: 10^k for k in the tables above.
Extended SmallPowerOfTen(int k);         // k = 0 … 31
Extended MiddlePowerOfTen(int k);        // 10^(32·k), k = 1 … 15
Extended LargePowerOfTen(int k);         // 10^(512·k), k = 1 … 9

QUEMBREL_CALC_NAMESPACE_END
