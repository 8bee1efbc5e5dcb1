#include "calc/str_to_float.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "calc/calc_namespace.h"
#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/fp_environment.h"
#include "calc/internal/power_of_ten.h"
#include "calc/internal/unscoped_conversions.h"

QUEMBREL_CALC_NAMESPACE_BEGIN
namespace {

constexpr int kExponentStop = 500;
constexpr std::int64_t kZeroScale = -5120;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The optional exponent "E[+|-]digits" at p, and the spaces after it. Digits
// are taken only while the exponent is below kExponentStop, so that a longer
// one leaves a digit behind and the text is rejected.
[[gnu::always_inline]] inline int ReadExponentAndSpaces(const char*& p, const char* end) {
  int exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    while (p != end && IsDigit(*p) && exponent < kExponentStop)
      exponent = exponent * 10 + (*p++ - '0');
    if (negative) exponent = -exponent;
  }
  while (p != end && *p == ' ') ++p;
  return exponent;
}

// Eight ASCII digits at p, if all eight are digits.
bool EightDigitsAt(const char* p, std::uint64_t& chunk) {
  std::memcpy(&chunk, p, 8);
  return ((chunk & 0xF0F0F0F0F0F0F0F0u) |
          (((chunk + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) == 0x3333333333333333u;
}

// The value of eight ASCII digits, most significant first (little-endian load):
// pairs, then quadruples, then the whole, each step a multiply and a shift.
std::uint32_t EightDigitValue(std::uint64_t chunk) {
  chunk -= 0x3030303030303030u;
  chunk = (chunk * 10) + (chunk >> 8);
  chunk = (((chunk & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
           (((chunk >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
          32;
  return static_cast<std::uint32_t>(chunk);
}

// acc = acc·10 + digit with Extended rounding. While fewer than 20 significant
// digits have arrived the value fits a 64-bit integer exactly, so it is kept
// there (eight digits at a time where it can); Extended rounding of those steps
// would give the same exact value.
class DigitAccumulator {
 public:
  // Takes the run of digits at p and returns how many it took.
  std::int64_t TakeRun(const char*& p, const char* end) {
    const char* const start = p;
    if (!extended_ && integer_ == 0) {
      while (p != end && *p == '0') ++p;  // leading zeros leave acc at 0
    }
    std::uint64_t chunk;
    while (!extended_ && significant_ <= 11 && end - p >= 8 && EightDigitsAt(p, chunk)) {
      integer_ = integer_ * 100000000u + EightDigitValue(chunk);
      significant_ += 8;
      p += 8;
    }
    for (; p != end && IsDigit(*p); ++p) Push(*p - '0');
    return p - start;
  }

  Extended Value() const { return extended_ ? value_ : static_cast<Extended>(integer_); }

 private:
  void Push(int digit) {
    if (!extended_) {
      if (integer_ == 0 && digit == 0) return;
      if (significant_ < 19) {
        integer_ = integer_ * 10 + static_cast<std::uint64_t>(digit);
        ++significant_;
        return;
      }
      extended_ = true;
      value_ = static_cast<Extended>(integer_);
    }
    value_ = value_ * 10;
    value_ = value_ + digit;
  }

  std::uint64_t integer_ = 0;
  int significant_ = 0;
  bool extended_ = false;
  Extended value_ = 0;
};

__extension__ typedef unsigned __int128 Wide;

int BitLength(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// Rounds `wide`, whose bit length is `length` > 64, to 64 significant bits,
// to nearest with ties to even. Adds 1 to `exponent` when rounding carries.
std::uint64_t RoundWide(Wide wide, int length, int& exponent) {
  const int shift = length - 64;
  auto significand = static_cast<std::uint64_t>(wide >> shift);
  const Wide dropped = wide & ((Wide{1} << shift) - 1);
  const Wide half = Wide{1} << (shift - 1);
  if (dropped > half || (dropped == half && (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return significand;
}

// high:low divided by `divisor`, which must exceed `high` so that the
// quotient fits 64 bits: one hardware division where there is one.
std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder) {
#if defined(__x86_64__)
  std::uint64_t quotient;
  asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
  return quotient;
#else
  const Wide dividend = (Wide{high} << 64) | low;
  const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
  remainder = static_cast<std::uint64_t>(dividend - Wide{quotient} * divisor);
  return quotient;
#endif
}

constexpr int kExponentBias = 16383;
constexpr int kShortScale = 31;
constexpr std::size_t kShortTextLength = 20;

// The general path below turns a text of at most 19 significant digits, whose
// scale n lies within ±31, into the exact integer N and then into one x87
// multiplication or division by the table's 10^|n|: one rounding of an exact
// result to 64 bits, to nearest with ties to even. Here that same rounding is
// done in integer arithmetic, which needs no floating-point scope and leaves
// no flag behind, so the common short texts skip both. Returns false for any
// other text, valid or not, which the general path then reads.
[[gnu::always_inline]] inline bool ConvertShortText(std::string_view text, char separator,
                                                    ExtendedBits& bits) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  std::uint64_t integer = 0;
  int significant = 0;
  bool mantissa_seen = false;
  std::int64_t fraction_digits = 0;
  for (bool fraction = false;; ++p) {
    if (p != end && IsDigit(*p)) {
      mantissa_seen = true;
      fraction_digits += fraction;
      const auto digit = static_cast<std::uint64_t>(*p - '0');
      if (integer == 0 && digit == 0) continue;  // leading zeros leave acc at 0
      if (significant == 19) return false;       // beyond 64 bits: the general path
      integer = integer * 10 + digit;
      ++significant;
    } else if (p != end && *p == separator && !fraction) {
      mantissa_seen = true;
      fraction = true;
    } else {
      break;
    }
  }
  if (!mantissa_seen) return false;

  const int exponent = ReadExponentAndSpaces(p, end);
  if (p != end) return false;
  const std::int64_t scale = exponent - fraction_digits;
  if (scale < -kShortScale || scale > kShortScale) return false;

  bits = {static_cast<std::uint16_t>(negative ? 0x8000 : 0), 0};
  if (integer != 0) {
    const int length = 64 - std::countl_zero(integer);
    int binary_exponent;
    if (scale == 0) {
      bits.significand = integer << (64 - length);
      binary_exponent = length - 1;
    } else if (scale > 0) {
      // N·10^n: the exact product of N and the entry's significand, rounded.
      const PowerOfTenBits& power = kSmallPowerOfTenBits[static_cast<std::size_t>(scale)];
      const Wide product = Wide{integer} * power.significand;
      const int product_length = BitLength(product);
      binary_exponent = product_length - 64 + power.exponent;
      bits.significand = product_length <= 64
                             ? static_cast<std::uint64_t>(product) << (64 - product_length)
                             : RoundWide(product, product_length, binary_exponent);
    } else {
      // N/10^|n|: N·2^s divided by the entry's significand, s chosen so that
      // the quotient has exactly 64 bits; the remainder decides the rounding.
      const PowerOfTenBits& power = kSmallPowerOfTenBits[static_cast<std::size_t>(-scale)];
      const std::uint64_t top = integer << (64 - length);
      const bool wide = top >= power.significand;  // N·2^(128-length)/M would need 65 bits
      const int shift = wide ? 127 - length : 128 - length;
      std::uint64_t remainder;
      bits.significand = wide ? DivideWide(top >> 1, top << 63, power.significand, remainder)
                              : DivideWide(top, 0, power.significand, remainder);
      binary_exponent = 126 - shift - power.exponent;
      const std::uint64_t rest = power.significand - remainder;  // 2r > M  <=>  r > M - r
      if (remainder > rest || (remainder == rest && (bits.significand & 1) != 0)) {
        if (++bits.significand == 0) {
          bits.significand = std::uint64_t{1} << 63;
          ++binary_exponent;
        }
      }
    }
    bits.sign_exponent =
        static_cast<std::uint16_t>(bits.sign_exponent | (binary_exponent + kExponentBias));
  }
  return true;
}

// A longer text seldom fits the integer path, and reading it twice would
// cost more than the path saves.
[[gnu::always_inline]] inline bool ConvertIfShort(std::string_view text, char separator,
                                                  ExtendedBits& bits) {
  return text.size() <= kShortTextLength && ConvertShortText(text, separator, bits);
}

}  // namespace

bool StrToFloatShortText(std::string_view text, char separator, ExtendedBits& bits) {
  return ConvertIfShort(text, separator, bits);
}

// Kept out of line so that no Extended operation can be moved across the
// boundaries of the caller's scope.
[[gnu::noinline]] Extended StrToFloatUnscoped(std::string_view text, char separator) {
  const char* p = text.data();
  const char* const end = p + text.size();
  auto invalid = [text] { return EConvertError::InvalidFloat(text); };

  while (p != end && *p == ' ') ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  DigitAccumulator acc;
  std::int64_t fraction_digits = 0;
  bool mantissa_seen = acc.TakeRun(p, end) > 0;
  if (p != end && *p == separator) {
    ++p;
    mantissa_seen = true;
    fraction_digits = acc.TakeRun(p, end);
  }
  if (!mantissa_seen) throw invalid();

  const int exponent = ReadExponentAndSpaces(p, end);
  if (p != end) throw invalid();

  Extended value = acc.Value();
  if (IsInfinite(value)) throw invalid();
  const std::int64_t scale = exponent - fraction_digits;
  if (scale <= kZeroScale) {
    value = 0;
  } else if (scale != 0) {
    value = ScaleByPowerOfTen(value, static_cast<int>(scale));
    if (IsInfinite(value)) throw invalid();
  }
  return negative ? -value : value;
}

Extended StrToFloat(std::string_view text) {
  const char separator = DecimalSeparator();
  ExtendedBits bits;
  if (ConvertIfShort(text, separator, bits)) return ExtendedFromBits(bits);
  ExtendedPrecisionScope scope;
  return StrToFloatUnscoped(text, separator);
}

QUEMBREL_CALC_NAMESPACE_END
