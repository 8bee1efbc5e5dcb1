// The three floating-point formats of the calculation.
//
// Extended is the x87 80-bit format (sign, 15-bit exponent, 64-bit significand
// with explicit integer bit). On x86-64 Linux that is exactly `long double`; the
// assertions below make a port to a platform where it is not fail to compile
// instead of silently computing different last digits.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quembrel {

using Extended = long double;
using Single = float;

static_assert(std::numeric_limits<Extended>::digits == 64, "Extended needs a 64-bit significand");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384, "Extended needs a 15-bit exponent");
static_assert(std::numeric_limits<Single>::digits == 24 && std::numeric_limits<Single>::is_iec559);
static_assert(std::numeric_limits<double>::digits == 53 && std::numeric_limits<double>::is_iec559);

// Bit patterns, for tests and for the formats' special cases.
inline std::uint32_t SingleBits(Single value) { return std::bit_cast<std::uint32_t>(value); }
inline Single SingleFromBits(std::uint32_t bits) { return std::bit_cast<Single>(bits); }
inline std::uint64_t DoubleBits(double value) { return std::bit_cast<std::uint64_t>(value); }
inline double DoubleFromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// The 80 significant bits of an Extended: biased exponent with sign (bits 64..79)
// and the significand (bits 0..63).
struct ExtendedBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

inline ExtendedBits BitsOf(Extended value) {
  unsigned char raw[sizeof(Extended)];
  std::memcpy(raw, &value, sizeof raw);
  ExtendedBits bits{};
  std::memcpy(&bits.significand, raw, 8);
  std::memcpy(&bits.sign_exponent, raw + 8, 2);
  return bits;
}

inline Extended ExtendedFromBits(ExtendedBits bits) {
  unsigned char raw[sizeof(Extended)] = {};
  std::memcpy(raw, &bits.significand, 8);
  std::memcpy(raw + 8, &bits.sign_exponent, 2);
  Extended value;
  std::memcpy(&value, raw, sizeof raw);
  return value;
}

// Classification by bits, so that no floating-point instruction (and no flag it
// might raise) is involved.
inline bool IsInfiniteSingle(Single value) { return (SingleBits(value) & 0x7FFFFFFFu) == 0x7F800000u; }

}  // namespace quembrel
