// SoftExtended: the x87 80-bit Extended format computed in software, for
// machines whose long double is something else (arm64's is IEEE quadruple).
//
// Sign, 15-bit biased exponent, 64-bit significand with explicit integer bit;
// subnormals down to 2^-16445. Every operation is computed exactly and rounded
// once, to nearest with ties to even, exactly as the x87 does under 64-bit
// precision with all exceptions masked:
//
//   add, subtract, multiply, divide   x + (-x) is +0; x / 0 is ±inf; 0 / 0,
//                                     inf - inf and inf·0 give the x87's
//                                     "indefinite" NaN (FFFF C000000000000000)
//   Sqrt                              rounded once; Sqrt(-x) is indefinite
//   float(x), double(x)               rounded once from the Extended, with
//                                     subnormals; too large gives ±inf
//   from int, float, double           exact; a NaN keeps its payload, quieted
//                                     (the double 7FF8002000000000 loads as
//                                     7FFF C001000000000000 and stores to a
//                                     Single as 7FC00100)
//   compare                           IEEE: NaN unordered, -0 == +0
//
// A NaN operand comes through quieted; of two NaNs the larger significand wins.
// No flags are kept: the calculation tests the conditions it reports (a zero
// divisor, an infinite Single) explicitly. No host floating-point instruction
// is used, so the caller's rounding mode, flush-to-zero and flags neither
// change a result nor are changed by one.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "calc/extended_bits.h"

namespace quembrel {

class SoftExtended {
 public:
  constexpr SoftExtended() = default;  // +0
  template <std::integral Integer>
  constexpr SoftExtended(Integer value) : bits_(FromInteger(value)) {}  // exact
  constexpr SoftExtended(float value)
      : bits_(FromBinary(std::bit_cast<std::uint32_t>(value), 23, 8)) {}
  constexpr SoftExtended(double value)
      : bits_(FromBinary(std::bit_cast<std::uint64_t>(value), 52, 11)) {}
  // For tests that write their constants as long double literals: exact where
  // long double is the x87 format, rounded once where it is wider.
  explicit SoftExtended(long double value);

  static constexpr SoftExtended FromBits(ExtendedBits bits) {
    SoftExtended x;
    x.bits_ = bits;
    return x;
  }
  constexpr ExtendedBits Bits() const { return bits_; }

  explicit operator float() const;
  explicit operator double() const;

  friend SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b); }
  // A NaN subtrahend comes through with its own sign, as on the x87.
  friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
    return Add(a, b.IsNaN() ? b : -b);
  }
  friend SoftExtended operator*(SoftExtended a, SoftExtended b) { return Multiply(a, b); }
  friend SoftExtended operator/(SoftExtended a, SoftExtended b) { return Divide(a, b); }
  friend constexpr SoftExtended operator-(SoftExtended a) {
    a.bits_.sign_exponent ^= 0x8000;
    return a;
  }
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  friend constexpr bool operator==(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() || b.IsNaN()) return false;
    if (a.IsZero() && b.IsZero()) return true;
    return a.bits_ == b.bits_;
  }
  friend constexpr std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
    if (a.IsZero() && b.IsZero()) return std::partial_ordering::equivalent;
    const bool a_negative = a.bits_.sign_exponent >> 15, b_negative = b.bits_.sign_exponent >> 15;
    if (a_negative != b_negative)
      return a_negative ? std::partial_ordering::less : std::partial_ordering::greater;
    const auto order = a.Magnitude() <=> b.Magnitude();  // lexicographic: exponent, significand
    return a_negative ? 0 <=> order : order;
  }

  constexpr bool IsNaN() const {
    return (bits_.sign_exponent & 0x7FFF) == 0x7FFF && (bits_.significand << 1) != 0;
  }
  constexpr bool IsInfinite() const {
    return (bits_.sign_exponent & 0x7FFF) == 0x7FFF && (bits_.significand << 1) == 0;
  }
  constexpr bool IsZero() const {
    return (bits_.sign_exponent & 0x7FFF) == 0 && bits_.significand == 0;
  }

  friend SoftExtended Sqrt(SoftExtended x);

 private:
  static SoftExtended Add(SoftExtended a, SoftExtended b);
  static SoftExtended Multiply(SoftExtended a, SoftExtended b);
  static SoftExtended Divide(SoftExtended a, SoftExtended b);

  // Ordered like the magnitudes of canonical encodings.
  struct MagnitudeKey {
    int exponent;
    std::uint64_t significand;
    friend constexpr auto operator<=>(const MagnitudeKey&, const MagnitudeKey&) = default;
  };
  constexpr MagnitudeKey Magnitude() const {
    return {bits_.sign_exponent & 0x7FFF, bits_.significand};
  }

  template <typename Integer>
  static constexpr ExtendedBits FromInteger(Integer value) {
    bool negative = false;
    if constexpr (std::is_signed_v<Integer>) negative = value < 0;
    // The magnitude in unsigned arithmetic, so that the most negative value is no overflow.
    const auto as_unsigned = static_cast<std::uint64_t>(value);
    const std::uint64_t magnitude = negative ? 0 - as_unsigned : as_unsigned;
    if (magnitude == 0) return {0, 0};
    const int leading = std::countl_zero(magnitude);
    return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (16383 + 63 - leading)),
            magnitude << leading};
  }

  // An IEEE binary format with `fraction_bits` and `exponent_bits`, widened exactly.
  static constexpr ExtendedBits FromBinary(std::uint64_t bits, int fraction_bits,
                                           int exponent_bits) {
    const auto sign =
        static_cast<std::uint16_t>((bits >> (fraction_bits + exponent_bits)) & 1 ? 0x8000 : 0);
    const int exponent_mask = (1 << exponent_bits) - 1;
    const int bias = exponent_mask >> 1;
    const int biased = static_cast<int>(bits >> fraction_bits) & exponent_mask;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
    const std::uint64_t aligned = fraction
                                  << (63 - fraction_bits);  // fraction below the integer bit
    if (biased == exponent_mask) {  // infinity, or a NaN with its payload, quieted
      const std::uint64_t quiet = fraction != 0 ? std::uint64_t{1} << 62 : 0;
      return {static_cast<std::uint16_t>(sign | 0x7FFF),
              (std::uint64_t{1} << 63) | aligned | quiet};
    }
    if (biased == 0) {
      if (fraction == 0) return {sign, 0};
      const int leading = std::countl_zero(aligned);  // subnormal: normalise
      return {static_cast<std::uint16_t>(sign | (16383 + 1 - bias - leading)), aligned << leading};
    }
    return {static_cast<std::uint16_t>(sign | (16383 + biased - bias)),
            (std::uint64_t{1} << 63) | aligned};
  }

  ExtendedBits bits_{0, 0};
};

SoftExtended Sqrt(SoftExtended x);

}  // namespace quembrel

template <>
class std::numeric_limits<quembrel::SoftExtended> {
  using T = quembrel::SoftExtended;
  static constexpr T Of(std::uint16_t sign_exponent, std::uint64_t significand) {
    return T::FromBits({sign_exponent, significand});
  }

 public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr bool has_signaling_NaN = true;
  static constexpr bool is_iec559 = false;
  static constexpr bool is_bounded = true;
  static constexpr float_round_style round_style = round_to_nearest;
  static constexpr int radix = 2;
  static constexpr int digits = 64;
  static constexpr int digits10 = 18;
  static constexpr int max_digits10 = 21;
  static constexpr int min_exponent = -16381;
  static constexpr int max_exponent = 16384;
  static constexpr int min_exponent10 = -4931;
  static constexpr int max_exponent10 = 4932;
  static constexpr T min() { return Of(0x0001, 0x8000000000000000u); }
  static constexpr T max() { return Of(0x7FFE, 0xFFFFFFFFFFFFFFFFu); }
  static constexpr T lowest() { return Of(0xFFFE, 0xFFFFFFFFFFFFFFFFu); }
  static constexpr T epsilon() { return Of(0x3FFF - 63, 0x8000000000000000u); }
  static constexpr T denorm_min() { return Of(0x0000, 1); }
  static constexpr T infinity() { return Of(0x7FFF, 0x8000000000000000u); }
  static constexpr T quiet_NaN() { return Of(0x7FFF, 0xC000000000000000u); }
  static constexpr T signaling_NaN() { return Of(0x7FFF, 0xA000000000000000u); }
};
