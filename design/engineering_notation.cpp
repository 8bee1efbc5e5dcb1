/*
 * Turns a double into text in three ways: with an SI prefix and unit, with a fixed number of
 * significant digits, or in the shortest form that reads back as the same double. The first two
 * deal with infinities, NaN and zero themselves, then round the value once into a digit string and
 * an exponent. After that only the decimal point is moved within the string, so no arithmetic can
 * disturb the rounding.
 */
#include "design/engineering_notation.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace quembrel::design {
namespace {

// These limits and kPrefixes change together: a group's index is (group + 12) / 3, so 10^-12 is
// entry 0 and 10^6 is entry 6, the last.
constexpr int kLowestPrefixExponent = -12;
constexpr int kHighestPrefixExponent = 6;
constexpr std::array<std::string_view, 7> kPrefixes = {"p", "n", "u", "m", "", "k", "M"};

struct Scientific {
  bool negative;
  std::string digits;  // exactly the significant digits, no point
  int exponent;        // value = d.ddd · 10^exponent
};

// Correctly rounded significant digits, through the library's exact
// conversion; rounding to 9.9995 → 1.000e+01 moves the exponent for us.
Scientific ToScientific(double value, int significant_digits) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific, significant_digits - 1);
  std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  Scientific s{};
  s.negative = text.front() == '-';
  if (s.negative) text.remove_prefix(1);
  const std::size_t e = text.find('e');
  for (const char c : text.substr(0, e))
    if (c != '.') s.digits.push_back(c);
  // atoi accepts the plus sign of an exponent such as "+03", and needs the copy because a
  // string_view has no terminating zero.
  s.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return s;
}

// The digits with the point after `integer_digits` of them (which may exceed
// the digits held: zeros are added); leading zeros when it is zero or less.
std::string PlacePoint(const std::string& digits, int integer_digits, char separator) {
  // For the digits "4700", an integer_digits of -3 gives "0.0004700", 3 gives "470.0" and 4 gives
  // "4700" without a trailing separator.
  std::string out;
  if (integer_digits <= 0) {
    out = "0";
    out.push_back(separator);
    out.append(static_cast<std::size_t>(-integer_digits), '0');
    out += digits;
    return out;
  }
  const auto whole = static_cast<std::size_t>(integer_digits);
  if (whole >= digits.size()) return digits + std::string(whole - digits.size(), '0');
  out = digits.substr(0, whole);
  out.push_back(separator);
  out += digits.substr(whole);
  return out;
}

// d.ddde-05: at least two exponent digits, as printf writes them.
std::string ScientificText(const Scientific& s, char separator) {
  std::string text = PlacePoint(s.digits, 1, separator) + "e";
  text += s.exponent < 0 ? "-" : "+";
  const int magnitude = std::abs(s.exponent);
  if (magnitude < 10) text.push_back('0');
  return text + std::to_string(magnitude);
}

std::string WithUnit(std::string number, std::string_view prefix, std::string_view unit) {
  if (prefix.empty() && unit.empty()) return number;
  number.push_back(' ');
  number += prefix;
  number += unit;
  return number;
}

std::string NonFinite(double value, std::string_view unit) {
  std::string text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  return WithUnit(text, "", unit);
}

}  // namespace

std::string FormatEngineering(double value, std::string_view unit, int significant_digits,
                              char separator) {
  if (!std::isfinite(value)) return NonFinite(value, unit);
  // At least one digit is kept, since the count less one becomes a length here and a precision in
  // ToScientific.
  if (significant_digits < 1) significant_digits = 1;
  if (value == 0) {
    std::string zero = "0";
    if (significant_digits > 1) {
      zero.push_back(separator);
      zero.append(static_cast<std::size_t>(significant_digits - 1), '0');
    }
    return WithUnit(zero, "", unit);
  }
  // Grouping starts from the rounded exponent: 999.96 with 4 digits becomes 1.000e+03, so it falls
  // in group 3 and reads 1.000 k.
  const Scientific s = ToScientific(value, significant_digits);
  // The largest multiple of 3 not above the exponent.
  const int group = s.exponent >= 0 ? s.exponent / 3 * 3 : -((-s.exponent + 2) / 3) * 3;
  std::string sign = s.negative ? "-" : "";
  if (group < kLowestPrefixExponent || group > kHighestPrefixExponent) {
    return WithUnit(sign + ScientificText(s, separator), "", unit);
  }
  const std::string_view prefix =
      kPrefixes[static_cast<std::size_t>((group - kLowestPrefixExponent) / 3)];
  // The exponent less the group is 0, 1 or 2, so one to three digits precede the point: 0.00047
  // with 4 digits has exponent -4 and group -6, which gives 470.0 u.
  return WithUnit(sign + PlacePoint(s.digits, s.exponent - group + 1, separator), prefix, unit);
}

std::string FormatSignificant(double value, int significant_digits, char separator) {
  if (!std::isfinite(value)) return NonFinite(value, "");
  if (significant_digits < 1) significant_digits = 1;
  if (value == 0) return FormatEngineering(0, "", significant_digits, separator);
  const Scientific s = ToScientific(value, significant_digits);
  const std::string sign = s.negative ? "-" : "";
  // Fixed notation is kept only while the digits reach the units place, so no padding zeros pass
  // for significant ones: with 4 digits, 4700 stays 4700 and 47000 becomes 4.700e+04.
  if (s.exponent >= significant_digits || s.exponent < -4) {
    return sign + ScientificText(s, separator);
  }
  return sign + PlacePoint(s.digits, s.exponent + 1, separator);
}

std::string ShortestText(double value, char separator) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  // to_chars ignores the locale and writes a point, so replacing that one character is enough.
  if (separator != '.')
    for (char& c : text)
      if (c == '.') c = separator;
  return text;
}

}  // namespace quembrel::design
