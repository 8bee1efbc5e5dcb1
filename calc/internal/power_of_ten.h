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

#include <array>
#include <cstddef>
#include <cstdint>

#include "calc/calc_namespace.h"
#include "calc/extended.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

inline constexpr int kLargestScale = 5119;  // 15·32 + 31 + 9·512

// Requires |n| <= kLargestScale. Runs under the caller's floating-point settings.
Extended ScaleByPowerOfTen(Extended x, int n);

// The small table's entries as integers: 10^k = significand·2^(exponent - 63),
// the significand's top bit set. For conversions done in exact integer
// arithmetic; the tests check every entry against the table itself.
struct PowerOfTenBits {
  std::uint64_t significand;
  int exponent;
};

// 10^k for k = 0 … 31, rounded to 64 significant bits, to nearest with ties
// to even, as GCC rounds the table's literals (only 10^28 … 10^31 round).
constexpr PowerOfTenBits SmallPowerOfTenBits(int k) {
  __extension__ typedef unsigned __int128 Wide;
  Wide power = 1;
  for (int i = 0; i < k; ++i) power *= 10;  // 10^31 < 2^104
  int length = 0;
  for (Wide rest = power; rest != 0; rest >>= 1) ++length;
  if (length <= 64) return {static_cast<std::uint64_t>(power << (64 - length)), length - 1};
  const int shift = length - 64;
  auto significand = static_cast<std::uint64_t>(power >> shift);
  const Wide dropped = power & ((Wide{1} << shift) - 1);
  const Wide half = Wide{1} << (shift - 1);
  if (dropped > half || (dropped == half && (significand & 1) != 0)) {
    if (++significand == 0) return {std::uint64_t{1} << 63, length};
  }
  return {significand, length - 1};
}

// The same for every k, worked out by the compiler.
inline constexpr auto kSmallPowerOfTenBits = [] {
  std::array<PowerOfTenBits, 32> table{};
  for (int k = 0; k < 32; ++k) table[static_cast<std::size_t>(k)] = SmallPowerOfTenBits(k);
  return table;
}();

// The table entries themselves, for tests: 10^k for k in the tables above.
Extended SmallPowerOfTen(int k);   // k = 0 … 31
Extended MiddlePowerOfTen(int k);  // 10^(32·k), k = 1 … 15
Extended LargePowerOfTen(int k);   // 10^(512·k), k = 1 … 9

QUEMBREL_CALC_NAMESPACE_END
