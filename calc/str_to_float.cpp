#include "calc/str_to_float.h"

#include <cstdint>
#include <cstring>

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/fp_environment.h"
#include "calc/internal/power_of_ten.h"
#include "calc/internal/unscoped_conversions.h"
#include "calc/calc_namespace.h"

QUEMBREL_CALC_NAMESPACE_BEGIN
namespace {

constexpr int kExponentStop = 500;
constexpr std::int64_t kZeroScale = -5120;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Eight ASCII digits at p, if all eight are digits.
bool EightDigitsAt(const char* p, std::uint64_t& chunk) {
  std::memcpy(&chunk, p, 8);
  return ((chunk & 0xF0F0F0F0F0F0F0F0u) | (((chunk + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) ==
         0x3333333333333333u;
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

}  // namespace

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

  int exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponent_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    while (p != end && IsDigit(*p) && exponent < kExponentStop) exponent = exponent * 10 + (*p++ - '0');
    if (exponent_negative) exponent = -exponent;
  }
  while (p != end && *p == ' ') ++p;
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
  ExtendedPrecisionScope scope;
  return StrToFloatUnscoped(text, DecimalSeparator());
}

QUEMBREL_CALC_NAMESPACE_END
