/*
 * Converts decimal text and a power of ten to a double by joining them into one string, such as
 * "2.2e-6", for a single from_chars call. Zeros are answered before that, and LeadingPower is
 * consulted only when the result is out of range.
 */
#include "design/text/decimal_reading.h"

#include <charconv>
#include <string>
#include <system_error>

namespace quembrel::design {
namespace {

// The power of ten of the first nonzero digit: 0 for "4.7", -3 for "0.0012",
// 2 for "120". Only asked of text that is not all zeros.
long long LeadingPower(std::string_view digits) {
  const std::size_t point = digits.find('.');
  const std::size_t units = point == std::string_view::npos ? digits.size() : point;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (digits[i] < '1' || digits[i] > '9') continue;
    const auto index = static_cast<long long>(i);
    // The point takes up an index of its own, hence no -1 behind it: "0.0012" has units 1 and
    // index 4, giving -3.
    return i < units ? static_cast<long long>(units) - index - 1
                     : static_cast<long long>(units) - index;
  }
  return 0;
}

bool AllZero(std::string_view digits) {
  return digits.find_first_of("123456789") == std::string_view::npos;
}

}  // namespace

DecimalReading ReadDecimal(std::string_view digits, long long exponent) {
  if (AllZero(digits)) return {digits.starts_with('-') ? -0.0 : 0.0, DecimalRange::kInRange};
  std::string text(digits);
  text += 'e';
  text += std::to_string(exponent);
  double value = 0;
  const bool out_of_range = std::from_chars(text.data(), text.data() + text.size(), value).ec ==
                            std::errc::result_out_of_range;
  if (!out_of_range) return {value, DecimalRange::kInRange};
  // from_chars reports both directions with the same error, so the sign of the leading digit's
  // final power decides: "1" with -400 is too small.
  return {0,
          LeadingPower(digits) + exponent < 0 ? DecimalRange::kTooSmall : DecimalRange::kTooLarge};
}

}  // namespace quembrel::design
