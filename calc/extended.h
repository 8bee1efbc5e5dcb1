// The three floating-point formats of the calculation.
//
// Extended is the x87 80-bit format (sign, 15-bit exponent, 64-bit significand
// with explicit integer bit). On x86 that is exactly `long double`, computed by
// the x87 unit; elsewhere (or with QUEMBREL_SOFT_EXTENDED=1) it is
// SoftExtended, which gives the same bits in software. calc/ uses only what
// both provide: + - * / and comparisons, widening from int, float and double,
// static_cast to float and double (each rounded once), and the functions
// below. The assertions make a platform whose long double is not the x87
// format take the software path instead of silently computing other digits.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "calc/calc_namespace.h"
#include "calc/extended_bits.h"
#if QUEMBREL_EXTENDED_IS_SOFT
#include "calc/soft_extended.h"
#endif

QUEMBREL_CALC_NAMESPACE_BEGIN

#if QUEMBREL_EXTENDED_IS_SOFT
using Extended = SoftExtended;
#else
using Extended = long double;
#endif
using Single = float;

static_assert(std::numeric_limits<Extended>::digits == 64, "Extended needs a 64-bit significand");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384,
              "Extended needs a 15-bit exponent");
static_assert(std::numeric_limits<Single>::digits == 24 && std::numeric_limits<Single>::is_iec559);
static_assert(std::numeric_limits<double>::digits == 53 && std::numeric_limits<double>::is_iec559);

// Bit patterns, for tests and for the formats' special cases.
inline std::uint32_t SingleBits(Single value) { return std::bit_cast<std::uint32_t>(value); }
inline Single SingleFromBits(std::uint32_t bits) { return std::bit_cast<Single>(bits); }
inline std::uint64_t DoubleBits(double value) { return std::bit_cast<std::uint64_t>(value); }
inline double DoubleFromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

#if QUEMBREL_EXTENDED_IS_SOFT
inline constexpr ExtendedBits BitsOf(Extended value) { return value.Bits(); }
inline constexpr Extended ExtendedFromBits(ExtendedBits bits) { return Extended::FromBits(bits); }
// The square root, rounded once to Extended.
inline Extended SquareRoot(Extended value) { return Sqrt(value); }
#else
// long double as it lies in memory: ten bytes of value, six of padding.
struct X87Bytes {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::uint16_t padding[(sizeof(long double) - 10) / 2];
};
inline ExtendedBits BitsOf(Extended value) {
  ExtendedBits bits{};
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return bits;
}
inline constexpr Extended ExtendedFromBits(ExtendedBits bits) {
  return std::bit_cast<Extended>(X87Bytes{bits.significand, bits.sign_exponent, {}});
}
inline Extended SquareRoot(Extended value) { return std::sqrt(value); }
#endif

// Classification by bits, so that no floating-point instruction (and no flag it
// might raise) is involved.
inline bool IsInfiniteSingle(Single value) {
  return (SingleBits(value) & 0x7FFFFFFFu) == 0x7F800000u;
}
inline bool IsNaNOrInfinite(Extended value) {
  return (BitsOf(value).sign_exponent & 0x7FFF) == 0x7FFF;
}
// An explicit integer bit with an empty fraction is infinity; anything else is NaN.
inline bool IsInfinite(Extended value) {
  return IsNaNOrInfinite(value) && (BitsOf(value).significand << 1) == 0;
}
inline bool IsNaN(Extended value) {
  return IsNaNOrInfinite(value) && (BitsOf(value).significand << 1) != 0;
}

QUEMBREL_CALC_NAMESPACE_END
