#include "calc/soft_extended.h"

#include <array>
#include <cstring>
#include <utility>

namespace quembrel {
namespace {

__extension__ typedef unsigned __int128 u128;  // GCC and Clang on every 64-bit target

constexpr int kBias = 16383;
constexpr int kMinQuantum = -16445;  // the last bit of the smallest subnormal
constexpr std::uint16_t kSign = 0x8000;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// A finite value as significand·2^exponent.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Unpacked Unpack(ExtendedBits bits) {
  const int biased = bits.sign_exponent & 0x7FFF;
  // A subnormal has the quantum of the smallest normal exponent.
  return {(bits.sign_exponent & kSign) != 0, biased == 0 ? kMinQuantum : biased - kBias - 63,
          bits.significand};
}

// The same value with the significand's top bit set (the significand is not 0).
Unpacked Normalised(Unpacked x) {
  const int leading = std::countl_zero(x.significand);
  return {x.negative, x.exponent - leading, x.significand << leading};
}

int BitLength(u128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

struct Rounded {
  std::uint64_t significand;  // `precision` bits; fewer only at min_quantum
  int exponent;
};

// Rounds (magnitude + a fraction of its last bit when `sticky`)·2^exponent to
// `precision` bits whose last bit is no finer than 2^min_quantum, to nearest
// with ties to even: one rounding, subnormals included. A sticky fraction
// needs at least one bit of magnitude below the rounding point, which every
// caller gives.
Rounded RoundTo(u128 magnitude, int exponent, bool sticky, int precision, int min_quantum) {
  int shift = BitLength(magnitude) - precision;
  if (exponent + shift < min_quantum) shift = min_quantum - exponent;
  if (shift <= 0) return {static_cast<std::uint64_t>(magnitude << -shift), exponent + shift};
  u128 kept = 0;
  if (shift < 128) {
    const u128 rest = magnitude & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    kept = magnitude >> shift;
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
  } else if (shift == 128) {
    const u128 half = u128{1} << 127;
    kept = magnitude > half || (magnitude == half && sticky) ? 1 : 0;
  }
  exponent += shift;
  if (kept == u128{1} << precision) {  // rounded up into the next binade
    kept >>= 1;
    ++exponent;
  }
  return {static_cast<std::uint64_t>(kept), exponent};
}

SoftExtended Pack(std::uint16_t sign_exponent, std::uint64_t significand) {
  return SoftExtended::FromBits({sign_exponent, significand});
}
SoftExtended Zero(bool negative) { return Pack(negative ? kSign : 0, 0); }
SoftExtended Infinity(bool negative) {
  return Pack(static_cast<std::uint16_t>((negative ? kSign : 0) | 0x7FFF), kIntegerBit);
}
// What the x87 gives for an invalid operation with masked exceptions.
SoftExtended Indefinite() { return Pack(0xFFFF, kIntegerBit | kQuietBit); }

// (magnitude + sticky fraction)·2^exponent rounded to Extended; ±inf beyond its range.
SoftExtended Make(bool negative, u128 magnitude, int exponent, bool sticky) {
  if (magnitude == 0) return Zero(negative);
  const Rounded r = RoundTo(magnitude, exponent, sticky, 64, kMinQuantum);
  const std::uint16_t sign = negative ? kSign : 0;
  if ((r.significand & kIntegerBit) == 0) return Pack(sign, r.significand);  // subnormal or zero
  const int biased = r.exponent + 63 + kBias;
  if (biased >= 0x7FFF) return Infinity(negative);
  return Pack(static_cast<std::uint16_t>(sign | biased), r.significand);
}

bool IsSpecial(ExtendedBits bits) { return (bits.sign_exponent & 0x7FFF) == 0x7FFF; }

// The x87's choice among NaN operands: the one NaN, or the larger
// significand, or of equal significands the positive one; quieted.
SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
  ExtendedBits chosen = a.Bits();
  if (!a.IsNaN() || (b.IsNaN() && b.Bits().significand > a.Bits().significand)) chosen = b.Bits();
  if (a.IsNaN() && b.IsNaN() && a.Bits().significand == b.Bits().significand &&
      ((a.Bits().sign_exponent & b.Bits().sign_exponent) & kSign) == 0) {
    chosen.sign_exponent &= static_cast<std::uint16_t>(~kSign);
  }
  chosen.significand |= kQuietBit;
  return SoftExtended::FromBits(chosen);
}

// An IEEE binary format's bits from a rounded Extended value.
std::uint64_t ToBinary(ExtendedBits bits, int fraction_bits, int exponent_bits) {
  const std::uint64_t sign = static_cast<std::uint64_t>(bits.sign_exponent >> 15)
                             << (fraction_bits + exponent_bits);
  const int exponent_mask = (1 << exponent_bits) - 1;
  const int bias = exponent_mask >> 1;
  const auto infinity = static_cast<std::uint64_t>(exponent_mask) << fraction_bits;
  if (IsSpecial(bits)) {
    // A NaN keeps the top of its payload and is quieted, as the x87 stores it.
    const std::uint64_t fraction = (bits.significand << 1) >> (64 - fraction_bits);
    if ((bits.significand << 1) == 0) return sign | infinity;
    return sign | infinity | fraction | (std::uint64_t{1} << (fraction_bits - 1));
  }
  const Unpacked x = Unpack(bits);
  if (x.significand == 0) return sign;
  const int min_quantum = 1 - bias - fraction_bits;
  const Rounded r = RoundTo(x.significand, x.exponent, false, fraction_bits + 1, min_quantum);
  const std::uint64_t integer_bit = std::uint64_t{1} << fraction_bits;
  if ((r.significand & integer_bit) == 0) return sign | r.significand;  // subnormal or zero
  const int biased = r.exponent + fraction_bits + bias;
  if (biased >= exponent_mask) return sign | infinity;
  return sign | (static_cast<std::uint64_t>(biased) << fraction_bits) |
         (r.significand & (integer_bit - 1));
}

// ceil(16·sqrt(t + 1)) for the top eight bits t = 64 … 255 of a number in [2^126, 2^128).
constexpr std::array<std::uint16_t, 192> kRootEstimates = [] {
  std::array<std::uint16_t, 192> table{};
  std::uint16_t estimate = 16;
  for (unsigned t = 64; t < 256; ++t) {
    while (unsigned{estimate} * estimate < 256 * (t + 1)) ++estimate;
    table[t - 64] = estimate;
  }
  return table;
}();

// floor(sqrt(n)) for n in [2^126, 2^128): Newton's iteration from above,
// started within 1/16 of the root.
std::uint64_t IntegerSquareRoot(u128 n) {
  const auto top = static_cast<std::size_t>(n >> 120);
  u128 x = u128{kRootEstimates[top - 64]} << 56;  // at least sqrt(n), at most 2^64
  for (;;) {
    const u128 next = (x + n / x) >> 1;
    if (next >= x) break;
    x = next;
  }
  return static_cast<std::uint64_t>(x);
}

}  // namespace

SoftExtended::SoftExtended(long double value) {
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    std::memcpy(&bits_.significand, &value, 8);
    std::memcpy(&bits_.sign_exponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  } else if constexpr (std::numeric_limits<long double>::digits == 113) {
    static_assert(sizeof(long double) == 16);
    u128 raw;
    std::memcpy(&raw, &value, 16);
    const bool negative = (raw >> 127) != 0;
    const int biased = static_cast<int>(raw >> 112) & 0x7FFF;
    const u128 fraction = raw & ((u128{1} << 112) - 1);
    if (biased == 0x7FFF) {
      *this = fraction == 0
                  ? Infinity(negative)
                  : Pack(static_cast<std::uint16_t>((negative ? kSign : 0) | 0x7FFF),
                         kIntegerBit | kQuietBit | static_cast<std::uint64_t>(fraction >> 49));
    } else if (biased == 0) {
      *this = Make(negative, fraction, -16494, false);
    } else {
      *this = Make(negative, fraction | (u128{1} << 112), biased - 16383 - 112, false);
    }
  } else {
    *this = SoftExtended(static_cast<double>(value));
  }
}

SoftExtended::operator float() const {
  // The common case, a normal Extended in the Single's normal range: round
  // the significand's top 24 bits once on the 40 below. Adding the rounded
  // significand, integer bit included, to the exponent field less one lets a
  // carry into 2^24 step the exponent, up to infinity at the top.
  const int biased = (bits_.sign_exponent & 0x7FFF) - kBias + 127;
  if ((bits_.significand & kIntegerBit) != 0 && biased >= 1 && biased <= 254) {
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 39;
    const std::uint64_t kept = bits_.significand >> 40;
    const std::uint64_t rest = bits_.significand & ((kHalf << 1) - 1);
    const std::uint64_t rounded = kept + (rest > kHalf || (rest == kHalf && (kept & 1) != 0));
    const auto sign = static_cast<std::uint32_t>(bits_.sign_exponent & kSign) << 16;
    return std::bit_cast<float>(
        sign |
        static_cast<std::uint32_t>((static_cast<std::uint64_t>(biased - 1) << 23) + rounded));
  }
  return std::bit_cast<float>(static_cast<std::uint32_t>(ToBinary(bits_, 23, 8)));
}
SoftExtended::operator double() const { return std::bit_cast<double>(ToBinary(bits_, 52, 11)); }

SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b) {
  if (IsSpecial(a.bits_) || IsSpecial(b.bits_)) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsInfinite() && b.IsInfinite() && a.bits_.sign_exponent != b.bits_.sign_exponent)
      return Indefinite();
    return a.IsInfinite() ? a : b;
  }
  Unpacked x = Unpack(a.bits_), y = Unpack(b.bits_);
  if (y.significand == 0) return x.significand == 0 ? Zero(x.negative && y.negative) : a;
  if (x.significand == 0) return b;
  if (x.exponent < y.exponent) std::swap(x, y);
  // x's significand at bits 62..125, y's aligned below it; the bits y loses
  // are jammed into bit 0, far below the rounding point.
  const u128 big = u128{x.significand} << 62;
  u128 small = u128{y.significand} << 62;
  const int distance = x.exponent - y.exponent;
  if (distance >= 126) {
    small = 1;
  } else if (distance > 0) {
    const bool lost = (small & ((u128{1} << distance) - 1)) != 0;
    small = (small >> distance) | (lost ? 1 : 0);
  }
  const int exponent = x.exponent - 62;
  if (x.negative == y.negative) return Make(x.negative, big + small, exponent, false);
  if (big == small) return Zero(false);
  return big > small ? Make(x.negative, big - small, exponent, false)
                     : Make(y.negative, small - big, exponent, false);
}

SoftExtended SoftExtended::Multiply(SoftExtended a, SoftExtended b) {
  const bool negative = ((a.bits_.sign_exponent ^ b.bits_.sign_exponent) & kSign) != 0;
  if (IsSpecial(a.bits_) || IsSpecial(b.bits_)) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsZero() || b.IsZero()) return Indefinite();
    return Infinity(negative);
  }
  const Unpacked x = Unpack(a.bits_), y = Unpack(b.bits_);
  return Make(negative, u128{x.significand} * y.significand, x.exponent + y.exponent, false);
}

SoftExtended SoftExtended::Divide(SoftExtended a, SoftExtended b) {
  const bool negative = ((a.bits_.sign_exponent ^ b.bits_.sign_exponent) & kSign) != 0;
  if (IsSpecial(a.bits_) || IsSpecial(b.bits_)) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (a.IsInfinite() && b.IsInfinite()) return Indefinite();
    return a.IsInfinite() ? Infinity(negative) : Zero(negative);
  }
  if (b.IsZero()) return a.IsZero() ? Indefinite() : Infinity(negative);
  if (a.IsZero()) return Zero(negative);
  const Unpacked x = Normalised(Unpack(a.bits_)), y = Normalised(Unpack(b.bits_));
  // 64 or 65 quotient bits, then two more, and whether anything remains.
  const u128 dividend = u128{x.significand} << 64;
  const u128 quotient = dividend / y.significand;
  u128 remainder = (dividend % y.significand) << 2;
  unsigned more = 0;
  while (remainder >= y.significand) {
    remainder -= y.significand;
    ++more;
  }
  return Make(negative, (quotient << 2) | more, x.exponent - y.exponent - 66, remainder != 0);
}

SoftExtended Sqrt(SoftExtended a) {
  const ExtendedBits bits = a.Bits();
  if (a.IsNaN()) return PropagateNaN(a, a);
  if (a.IsZero()) return a;
  if ((bits.sign_exponent & kSign) != 0) return Indefinite();
  if (a.IsInfinite()) return a;
  const Unpacked x = Normalised(Unpack(bits));
  // n = significand·2^shift in [2^126, 2^128) with an even exponent left over.
  const int shift = ((x.exponent - 63) & 1) == 0 ? 63 : 64;
  const u128 n = u128{x.significand} << shift;
  const std::uint64_t root = IntegerSquareRoot(n);
  // The root is irrational or exact, never halfway: round up when
  // n - root² > root, that is when n > (root + 1/2)².
  const u128 remainder = n - u128{root} * root;
  const u128 rounded = u128{root} + (remainder > root ? 1 : 0);
  return Make(false, rounded, (x.exponent - shift) / 2, false);
}

}  // namespace quembrel
