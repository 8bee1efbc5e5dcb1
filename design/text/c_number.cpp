#include "design/text/c_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace quembrel::design {
namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// Whether a number from_chars found out of range is too large rather than too
// small: where its first significant digit sits, plus its exponent.
bool Overflows(std::string_view text, bool hex) {
  long place = 0;
  bool point = false, significant = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(text[i], hex)) break;
    significant = significant || text[i] != '0';
    if (significant && !point) ++place;
    if (!significant && point) --place;
  }
  if (hex) place *= 4;
  long exponent = 0;
  if (i + 1 < text.size()) {
    const char* digits = text.data() + i + 1;
    if (*digits == '+') ++digits;
    // A saturated exponent still says which way the number went.
    if (std::from_chars(digits, text.data() + text.size(), exponent).ec ==
        std::errc::result_out_of_range)
      exponent = *digits == '-' ? std::numeric_limits<long>::min() / 2
                                : std::numeric_limits<long>::max() / 2;
  }
  return place + exponent > 0;
}

}  // namespace

const char* ReadCNumber(const char* first, const char* last, double& value) {
  const char* p = first;
  while (p != last && IsCSpace(*p)) ++p;
  bool negative = false;
  if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // from_chars reads no sign of its own here, and no "0x": hexadecimal is a
  // format of its own to it.
  const bool hex = last - p > 2 && p[0] == '0' && (p[1] | 32) == 'x' &&
                   (IsDigit(p[2], true) || (p[2] == '.' && last - p > 3 && IsDigit(p[3], true)));
  const char* digits = hex ? p + 2 : p;
  if (digits != last && *digits == '-') return first;  // "+-1" is no number
  double magnitude = 0;
  const auto [end, error] = std::from_chars(
      digits, last, magnitude, hex ? std::chars_format::hex : std::chars_format::general);
  if (end == digits) return first;
  if (error == std::errc::result_out_of_range)
    magnitude = Overflows(std::string_view(digits, static_cast<std::size_t>(end - digits)), hex)
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
  value = negative ? -magnitude : magnitude;
  return end;
}

}  // namespace quembrel::design
