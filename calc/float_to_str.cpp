#include "calc/float_to_str.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "calc/decimal_separator.h"
#include "calc/fp_environment.h"
#include "calc/power_of_ten.h"

namespace quembrel {
namespace {

constexpr int kDigitCount = 18;
constexpr Extended kDigitLimit = 1e18L;

// The decimal form ±0.d1…dn·10^exponent of a nonzero finite value.
struct DecimalDigits {
  char digits[kDigitCount];
  int count;  // digits kept, trailing zeros dropped; 0 means the value is zero
  int exponent;
};

int BinaryExponent(Extended magnitude) {
  return static_cast<int>(BitsOf(magnitude).sign_exponent & 0x7FFF) - 16383;
}

DecimalDigits EighteenDigits(Extended magnitude) {
  DecimalDigits d{};
  // Arithmetic shift: the division by 65536 is taken toward minus infinity.
  d.exponent = ((BinaryExponent(magnitude) * 19728) >> 16) + 1;
  Extended scaled = std::nearbyint(ScaleByPowerOfTen(magnitude, kDigitCount - d.exponent));
  if (scaled >= kDigitLimit) {
    scaled = std::nearbyint(scaled / 10);
    ++d.exponent;
  }
  auto integer = static_cast<std::uint64_t>(scaled);
  for (int i = kDigitCount - 1; i >= 0; --i) {
    d.digits[i] = static_cast<char>('0' + integer % 10);
    integer /= 10;
  }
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

void AppendZero(std::string& out, int digits, char separator) {
  out += '0';
  if (digits > 0) {
    out += separator;
    out.append(static_cast<std::size_t>(digits), '0');
  }
}

}  // namespace

[[gnu::noinline]] std::string FloatToStrFUnscoped(Extended value, int precision, int digits,
                                                  char separator) {
  precision = std::clamp(precision, 1, kDigitCount);
  digits = std::clamp(digits, 0, kDigitCount);
  std::string out;
  out.reserve(32);
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  const bool negative = std::signbit(value);
  const Extended magnitude = std::fabs(value);
  if (std::fpclassify(magnitude) != FP_NORMAL) {
    AppendZero(out, digits, separator);
    return out;
  }

  DecimalDigits d = EighteenDigits(magnitude);
  KeepDigits(d, std::min(d.exponent + digits, precision));
  if (d.count == 0) {
    AppendZero(out, digits, separator);
    return out;
  }
  if (negative) out += '-';
  auto digit_at = [&d](int position) {  // 1-based; '0' outside the kept digits
    return position >= 1 && position <= d.count ? d.digits[position - 1] : '0';
  };
  if (d.exponent > precision) {
    out += d.digits[0];
    if (d.count > 1) {
      out += separator;
      out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    out += 'E';
    out += std::to_string(d.exponent - 1);
    return out;
  }
  if (d.exponent <= 0) {
    out += '0';
  } else {
    for (int position = 1; position <= d.exponent; ++position) out += digit_at(position);
  }
  if (digits > 0) {
    out += separator;
    for (int position = d.exponent + 1; position <= d.exponent + digits; ++position)
      out += digit_at(position);
  }
  return out;
}

std::string FloatToStrF(Extended value, TFloatFormat /*format*/, int precision, int digits) {
  ExtendedPrecisionScope scope;
  return FloatToStrFUnscoped(value, precision, digits, DecimalSeparator());
}

}  // namespace quembrel
