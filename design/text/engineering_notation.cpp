#include "design/text/engineering_notation.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace quembrel::design {
namespace {

constexpr int kLowestPrefixExponent = -12;
constexpr int kHighestPrefixExponent = 6;
// Mega as SPICE writes it, which the design-number reader takes back: a lone
// M it refuses (SPICE's milli).
constexpr std::array<std::string_view, 7> kPrefixes = {"p", "n", "u", "m", "", "k", "Meg"};

// Significant digits beyond what a double holds add nothing but zeros.
constexpr int kMaxDigits = 17;

// A text written in place into the string it is for (a table's cell keeps
// its string from row to row: no allocation), byte by byte, as the digits
// were just written: a block copy of bytes still on their way to memory
// waits for them.
class NumberText {
 public:
  explicit NumberText(std::string& text) : text_(text) { text_.clear(); }
  void Put(char c) { text_.push_back(c); }
  void Put(std::string_view text) {
    for (const char c : text) text_.push_back(c);
  }
  void Zeros(int count) {
    for (int i = 0; i < count; ++i) Put('0');
  }
  // A blank, then prefix and unit, when either is given.
  void Unit(std::string_view prefix, std::string_view unit) {
    if (prefix.empty() && unit.empty()) return;
    text_.push_back(' ');
    text_.append(prefix);
    text_.append(unit);
  }

 private:
  std::string& text_;
};

struct Scientific {
  bool negative = false;
  std::array<char, kMaxDigits> digits{};  // exactly the significant digits, no point
  int count = 0;
  int exponent = 0;  // value = d.ddd · 10^exponent
};

// 10^k for k up to 22: each exactly a double.
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digits by one scaling, for a few significant digits: a design row writes
// nineteen figures, and the exact conversion costs more than the design's
// own arithmetic. The scaled value is off by at most half an ulp, so its
// rounding is the exact value's unless it lies that close to a half, which
// (with exact ties) is left to the exact conversion: false then. Fills s in
// place: a copy of the digits just written, byte by byte, would stall on
// reading them back whole.
bool ScaledScientific(double value, int significant_digits, Scientific& s) {
  if (significant_digits > 15) return false;
  const double magnitude = std::abs(value);
  const double low = kPowersOfTen[static_cast<std::size_t>(significant_digits - 1)];
  const double high = kPowersOfTen[static_cast<std::size_t>(significant_digits)];
  // The decimal exponent from the binary one (log10 2 ≈ 78913 / 2^18), at
  // most one too low; the loop below puts it right.
  const int binary = static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7ff);
  if (binary == 0) return false;  // subnormal
  int exponent = ((binary - 1023) * 78913) >> 18;
  double scaled = 0;
  // log10 may land one off next to a power of ten.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int k = significant_digits - 1 - exponent;
    if (k > 22 || k < -22) return false;
    scaled = k >= 0 ? magnitude * kPowersOfTen[static_cast<std::size_t>(k)]
                    : magnitude / kPowersOfTen[static_cast<std::size_t>(-k)];
    if (scaled >= high)
      ++exponent;
    else if (scaled < low)
      --exponent;
    else
      break;
  }
  if (!(scaled >= low && scaled < high)) return false;
  auto n = static_cast<std::uint64_t>(scaled);  // below 10^15: exact
  const double fraction = scaled - static_cast<double>(n);
  if (std::abs(fraction - 0.5) <= scaled * 4e-16) return false;
  n += fraction > 0.5 ? 1 : 0;
  if (static_cast<double>(n) == high) {  // 9.9996 → 10.00: one place up
    n /= 10;
    ++exponent;
  }
  s.negative = value < 0;
  s.count = significant_digits;
  s.exponent = exponent;
  for (int i = significant_digits - 1; i >= 0; --i, n /= 10)
    s.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + n % 10);
  return true;
}

// Correctly rounded significant digits, through the library's exact
// conversion where one scaling cannot tell; rounding to 9.9995 → 1.000e+01
// moves the exponent for us.
Scientific ToScientific(double value, int significant_digits) {
  Scientific s;
  if (ScaledScientific(value, significant_digits, s)) return s;
  std::array<char, 48> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific, significant_digits - 1);
  const char* p = buffer.data();
  s.negative = *p == '-';
  if (s.negative) ++p;
  for (; *p != 'e'; ++p)
    if (*p != '.') s.digits[static_cast<std::size_t>(s.count++)] = *p;
  ++p;
  const bool negative_exponent = *p == '-';
  int magnitude = 0;
  for (++p; p < result.ptr; ++p) magnitude = magnitude * 10 + (*p - '0');
  s.exponent = negative_exponent ? -magnitude : magnitude;
  return s;
}

// The fewest significant digits that read back as value (value finite, not 0).
Scientific ShortestScientific(double value) {
  std::array<char, 48> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  const char* p = buffer.data();
  Scientific s;
  s.negative = *p == '-';
  if (s.negative) ++p;
  int point = -1, position = 0, first = -1;
  for (; p < result.ptr && *p != 'e'; ++p) {
    if (*p == '.') {
      point = position;
      continue;
    }
    if (first < 0 && *p == '0') {
      ++position;
      continue;
    }
    if (first < 0) first = position;
    s.digits[static_cast<std::size_t>(s.count++)] = *p;
    ++position;
  }
  if (point < 0) point = position;
  int exponent = 0;
  if (p < result.ptr) exponent = std::atoi(p + 1);
  while (s.count > 1 && s.digits[static_cast<std::size_t>(s.count - 1)] == '0') --s.count;
  s.exponent = point - first - 1 + exponent;
  return s;
}

std::string_view DigitsOf(const Scientific& s) {
  return {s.digits.data(), static_cast<std::size_t>(s.count)};
}

// The digits with the point after `integer_digits` of them (which may exceed
// the digits held: zeros are added); leading zeros when it is zero or less.
void PlacePoint(NumberText& out, const Scientific& s, int integer_digits, char separator) {
  if (s.negative) out.Put('-');
  const std::string_view digits = DigitsOf(s);
  if (integer_digits <= 0) {
    out.Put('0');
    out.Put(separator);
    out.Zeros(-integer_digits);
    out.Put(digits);
    return;
  }
  const auto whole = static_cast<std::size_t>(integer_digits);
  if (whole >= digits.size()) {
    out.Put(digits);
    out.Zeros(integer_digits - s.count);
    return;
  }
  out.Put(digits.substr(0, whole));
  out.Put(separator);
  out.Put(digits.substr(whole));
}

// d.ddde-05: at least two exponent digits, as printf writes them.
void PutScientific(NumberText& out, const Scientific& s, char separator) {
  PlacePoint(out, s, 1, separator);
  out.Put('e');
  out.Put(s.exponent < 0 ? '-' : '+');
  const int magnitude = std::abs(s.exponent);
  if (magnitude >= 100) out.Put(static_cast<char>('0' + magnitude / 100));
  out.Put(static_cast<char>('0' + magnitude / 10 % 10));
  out.Put(static_cast<char>('0' + magnitude % 10));
}

// The digits with the prefix of their largest multiple of 3 not above the
// exponent; in scientific form beyond p ... M.
void WithPrefix(std::string& out, const Scientific& s, std::string_view unit, char separator) {
  const int group = s.exponent >= 0 ? s.exponent / 3 * 3 : -((-s.exponent + 2) / 3) * 3;
  NumberText text(out);
  if (group < kLowestPrefixExponent || group > kHighestPrefixExponent) {
    PutScientific(text, s, separator);
    text.Unit("", unit);
    return;
  }
  PlacePoint(text, s, s.exponent - group + 1, separator);
  text.Unit(kPrefixes[static_cast<std::size_t>((group - kLowestPrefixExponent) / 3)], unit);
}

void NonFinite(std::string& out, double value, std::string_view unit) {
  NumberText text(out);
  text.Put(std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
  text.Unit("", unit);
}

int ClampDigits(int significant_digits) {
  return significant_digits < 1
             ? 1
             : (significant_digits > kMaxDigits ? kMaxDigits : significant_digits);
}

void Zero(std::string& out, int significant_digits, char separator, std::string_view unit) {
  NumberText text(out);
  text.Put('0');
  if (significant_digits > 1) {
    text.Put(separator);
    text.Zeros(significant_digits - 1);
  }
  text.Unit("", unit);
}

}  // namespace

void FormatEngineeringTo(std::string& out, double value, std::string_view unit,
                         int significant_digits, char separator) {
  if (!std::isfinite(value)) return NonFinite(out, value, unit);
  significant_digits = ClampDigits(significant_digits);
  if (value == 0) return Zero(out, significant_digits, separator, unit);
  const Scientific s = ToScientific(value, significant_digits);
  WithPrefix(out, s, unit, separator);
}

std::string FormatEngineering(double value, std::string_view unit, int significant_digits,
                              char separator) {
  std::string out;
  FormatEngineeringTo(out, value, unit, significant_digits, separator);
  return out;
}

std::string FormatEngineeringShortest(double value, std::string_view unit, char separator) {
  std::string out;
  if (!std::isfinite(value))
    NonFinite(out, value, unit);
  else if (value == 0)
    Zero(out, 1, separator, unit);
  else
    WithPrefix(out, ShortestScientific(value), unit, separator);
  return out;
}

void FormatSignificantTo(std::string& out, double value, int significant_digits, char separator) {
  if (!std::isfinite(value)) return NonFinite(out, value, "");
  significant_digits = ClampDigits(significant_digits);
  if (value == 0) return Zero(out, significant_digits, separator, "");
  const Scientific s = ToScientific(value, significant_digits);
  NumberText text(out);
  if (s.exponent >= significant_digits || s.exponent < -4)
    PutScientific(text, s, separator);
  else
    PlacePoint(text, s, s.exponent + 1, separator);
}

std::string FormatSignificant(double value, int significant_digits, char separator) {
  std::string out;
  FormatSignificantTo(out, value, significant_digits, separator);
  return out;
}

std::string ShortestText(double value, char separator) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  if (separator != '.')
    for (char& c : text)
      if (c == '.') c = separator;
  return text;
}

}  // namespace quembrel::design
