#include "calc/float_to_str.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "calc/calc_namespace.h"
#include "calc/decimal_separator.h"
#include "calc/fp_environment.h"
#include "calc/internal/power_of_ten.h"
#include "calc/internal/unscoped_conversions.h"
#include "calc/soft_extended.h"

QUEMBREL_CALC_NAMESPACE_BEGIN
namespace {

constexpr int kDigitCount = 18;
constexpr Extended kDigitLimit = 1e18;  // exact in a double
constexpr int kExponentBias = 16383;

// The decimal form ±0.d1…dn·10^exponent of a nonzero finite value.
struct DecimalDigits {
  char digits[kDigitCount];
  int count;  // digits kept, trailing zeros dropped; 0 means the value is zero
  int exponent;
};

// Rounds a nonnegative value to an integer, ties to even, under the scope's
// 64-bit precision and rounding to nearest: below 2^63, adding 2^63 leaves no
// bit below the units, and subtracting it again is exact; from 2^63 on every
// Extended is an integer. (The C library's nearbyint would save and restore the
// whole x87 environment around a slow frndint.)
Extended RoundToInteger(Extended x) {
  constexpr Extended kTwo63 = 0x1p63;
  if (x >= kTwo63) return x;
  const Extended shifted = x + kTwo63;
  return shifted - kTwo63;
}

// The value of a nonnegative integral Extended below 2^64, read from its bits.
std::uint64_t IntegerBits(Extended integral) {
  const ExtendedBits bits = BitsOf(integral);
  if (bits.sign_exponent == 0) return 0;
  return bits.significand >> (63 - (bits.sign_exponent - kExponentBias));
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `value` (below 10^9) as exactly nine digits, two at a time.
void WriteNineDigits(char* out, std::uint32_t value) {
  for (int i = 7; i >= 1; i -= 2) {
    const std::uint32_t pair = value % 100;
    value /= 100;
    out[i] = kDigitPairs[2 * pair];
    out[i + 1] = kDigitPairs[2 * pair + 1];
  }
  out[0] = static_cast<char>('0' + value);
}

DecimalDigits EighteenDigits(Extended magnitude) {
  DecimalDigits d;
  const int binary_exponent = static_cast<int>(BitsOf(magnitude).sign_exponent) - kExponentBias;
  // Arithmetic shift: the division by 65536 is taken toward minus infinity.
  d.exponent = ((binary_exponent * 19728) >> 16) + 1;
  Extended scaled = RoundToInteger(ScaleByPowerOfTen(magnitude, kDigitCount - d.exponent));
  if (scaled >= kDigitLimit) {
    scaled = RoundToInteger(scaled / 10);
    ++d.exponent;
  }
  const std::uint64_t integer = IntegerBits(scaled);
  WriteNineDigits(d.digits, static_cast<std::uint32_t>(integer / 1000000000u));
  WriteNineDigits(d.digits + 9, static_cast<std::uint32_t>(integer % 1000000000u));
  d.count = kDigitCount;
  return d;
}

// Keeps `keep` digits, rounding half away from zero on the next one.
void KeepDigits(DecimalDigits& d, int keep) {
  if (keep < 0) {
    d.count = 0;
    return;
  }
  const bool round_up = keep < kDigitCount && d.digits[keep] >= '5';
  d.count = keep;
  if (round_up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') --i;
    if (i < 0) {
      d.digits[0] = '1';
      d.count = 1;
      ++d.exponent;
    } else {
      ++d.digits[i];
      d.count = i + 1;
    }
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

// "0", then the separator and `digits` zeros when digits > 0.
char* WriteZero(char* out, int digits, char separator) {
  *out++ = '0';
  if (digits > 0) {
    *out++ = separator;
    out = std::fill_n(out, digits, '0');
  }
  return out;
}

char* WriteDecimal(char* out, int value) {
  char reversed[12];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = reversed[--n];
  return out;
}

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000};

int DecimalLength(std::uint64_t value) {
  int length = 1;
  while (length < 19 && value >= kPowersOfTen[length]) ++length;
  return length;
}

// Writes `value` in decimal, from its last two digits towards its first.
char* WriteUnsigned(char* out, std::uint64_t value) {
  char* const end = out + DecimalLength(value);
  char* p = end;
  while (value >= 100) {
    const auto pair = static_cast<std::size_t>(value % 100);
    value /= 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * pair, 2);
  }
  if (value >= 10)
    std::memcpy(p - 2, kDigitPairs + 2 * value, 2);
  else
    p[-1] = static_cast<char>('0' + value);
  return end;
}

// ffFixed with precision 9 and 2 digits, the program's one format, for a
// Single value below 2^59 in magnitude, in exact integer arithmetic. Below
// 10^18 the digit algorithm gives exactly the exact value rounded half away
// from zero at the last digit kept (the tests compare the two on every Single),
// and exact rounding needs no floating-point state. Returns nullptr when the
// value is not such a Single.
char* WriteSingleFixed92(char* out, const ExtendedBits& bits, char separator) {
  constexpr std::uint64_t kBelowSingle = (std::uint64_t{1} << 40) - 1;
  const int binary_exponent = (bits.sign_exponent & 0x7FFF) - kExponentBias;
  if ((bits.sign_exponent & 0x7FFF) == 0)
    return bits.significand == 0 ? WriteZero(out, 2, separator) : nullptr;
  if ((bits.significand & kBelowSingle) != 0 || binary_exponent > 58) return nullptr;
  const bool negative = (bits.sign_exponent & 0x8000) != 0;
  const std::uint64_t mantissa = bits.significand >> 40;  // |x| = mantissa·2^(e-23)
  const int shift = binary_exponent - 23;

  if (shift < 0) {  // below 2^23: round |x|·100 half away from zero
    const int right = -shift;
    const std::uint64_t hundredfold = mantissa * 100;  // below 2^31
    const std::uint64_t cents =
        right > 40 ? 0 : (hundredfold + (std::uint64_t{1} << (right - 1))) >> right;
    if (cents == 0) return WriteZero(out, 2, separator);
    if (negative) *out++ = '-';
    out = WriteUnsigned(out, cents / 100);
    *out++ = separator;
    const auto two = static_cast<std::size_t>(cents % 100);
    *out++ = kDigitPairs[2 * two];
    *out++ = kDigitPairs[2 * two + 1];
    return out;
  }

  // From 2^23 on every Single is an integer.
  const std::uint64_t integer = mantissa << shift;
  const int length = DecimalLength(integer);
  if (negative) *out++ = '-';
  if (length <= 9) {
    out = WriteUnsigned(out, integer);
    *out++ = separator;
    *out++ = '0';
    *out++ = '0';
    return out;
  }
  // Nine significant digits, then the scientific form.
  const std::uint64_t unit = kPowersOfTen[length - 9];
  std::uint64_t kept = integer / unit;
  const std::uint64_t rest = integer % unit;
  int exponent = length;
  if (rest >= unit - rest) ++kept;
  if (kept == kPowersOfTen[9]) {
    kept = 1;
    ++exponent;
  }
  while (kept % 10 == 0) kept /= 10;
  char digits[10];
  const int count = static_cast<int>(WriteUnsigned(digits, kept) - digits);
  *out++ = digits[0];
  if (count > 1) {
    *out++ = separator;
    out = std::copy(digits + 1, digits + count, out);
  }
  *out++ = 'E';
  return WriteDecimal(out, exponent - 1);
}

}  // namespace

[[gnu::noinline]] std::string FloatToStrFByDigitString(Extended value, int precision, int digits,
                                                       char separator) {
  precision = std::clamp(precision, 1, kDigitCount);
  digits = std::clamp(digits, 0, kDigitCount);
  const ExtendedBits bits = BitsOf(value);
  const bool negative = (bits.sign_exponent & 0x8000) != 0;
  if (IsNaNOrInfinite(value)) {
    // An explicit integer bit with an empty fraction is infinity; anything else is NaN.
    if ((bits.significand << 1) != 0) return "NAN";
    return negative ? "-INF" : "INF";
  }

  // Longest text: sign, 18 digits, separator, 18 digits, or a scientific form.
  char buffer[64];
  char* out = buffer;
  const bool normal = (bits.sign_exponent & 0x7FFF) != 0;
  DecimalDigits d{};
  if (normal) {
    const Extended magnitude = negative ? -value : value;
    d = EighteenDigits(magnitude);
    KeepDigits(d, std::min(d.exponent + digits, precision));
  }
  if (d.count == 0) {  // zero, subnormal, or nothing kept: no sign
    out = WriteZero(out, digits, separator);
    return std::string(buffer, out);
  }
  if (negative) *out++ = '-';
  if (d.exponent > precision) {
    *out++ = d.digits[0];
    if (d.count > 1) {
      *out++ = separator;
      out = std::copy(d.digits + 1, d.digits + d.count, out);
    }
    *out++ = 'E';
    out = WriteDecimal(out, d.exponent - 1);
    return std::string(buffer, out);
  }
  auto digit_at = [&d](int position) {  // 1-based; '0' outside the kept digits
    return position >= 1 && position <= d.count ? d.digits[position - 1] : '0';
  };
  if (d.exponent <= 0) {
    *out++ = '0';
  } else {
    for (int position = 1; position <= d.exponent; ++position) *out++ = digit_at(position);
  }
  if (digits > 0) {
    *out++ = separator;
    for (int position = d.exponent + 1; position <= d.exponent + digits; ++position)
      *out++ = digit_at(position);
  }
  return std::string(buffer, out);
}

namespace {

// The exact integer path needs no floating-point state at all.
bool TryExactPath(Extended value, int precision, int digits, char separator, std::string& text) {
  if (precision != 9 || digits != 2) return false;
  char buffer[32];
  char* end = WriteSingleFixed92(buffer, BitsOf(value), separator);
  if (end == nullptr) return false;
  text.assign(buffer, end);
  return true;
}

}  // namespace

char* WriteFixed92(char* out, Single value, char separator) {
  // A Single's Extended bits, made in integers: no trip through the x87.
  if (char* end = WriteSingleFixed92(out, SoftExtended(value).Bits(), separator)) return end;
  ExtendedPrecisionScope scope;
  const std::string text = FloatToStrFByDigitString(value, 9, 2, separator);
  return std::copy(text.begin(), text.end(), out);
}

std::string FloatToStrFUnscoped(Extended value, int precision, int digits, char separator) {
  std::string text;
  if (TryExactPath(value, precision, digits, separator, text)) return text;
  return FloatToStrFByDigitString(value, precision, digits, separator);
}

char* WriteFixed92(char* out, Single value) { return WriteFixed92(out, value, DecimalSeparator()); }

std::string FloatToStrF(Extended value, TFloatFormat /*format*/, int precision, int digits) {
  const char separator = DecimalSeparator();
  std::string text;
  if (TryExactPath(value, precision, digits, separator, text)) return text;
  ExtendedPrecisionScope scope;
  return FloatToStrFByDigitString(value, precision, digits, separator);
}

QUEMBREL_CALC_NAMESPACE_END
