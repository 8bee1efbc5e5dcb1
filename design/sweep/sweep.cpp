/*
 * Reads the text form of a sweep into a Sweep and computes the value at each index. Parsing takes
 * the name, the bounds, the count and then the range rule, and the first failure ends it with a
 * DesignError. Point checks nothing itself: its logarithmic branch relies on bounds that
 * SweepRangeProblem accepts, and its interpolation on an index below count.
 */
#include "design/sweep/sweep.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "design/text/design_number.h"

namespace quembrel::design {
namespace {

// Empty parts are kept: "1::3" gives "1", "" and "3". For the last part colon is npos, and substr
// cuts the oversized length to what is left.
std::vector<std::string_view> SplitAtColons(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon - start));
    if (colon == std::string_view::npos) return parts;
    start = colon + 1;
  }
}

double ReadBound(Input input, std::string_view text, std::string_view what) {
  try {
    return ReadDesignNumber("the sweep's " + std::string(what), InputUnit(input), text);
  } catch (const DesignError& error) {
    // Whatever kind the number's reader threw becomes kRange, the kind ParseSweep promises.
    throw DesignError(DesignError::Kind::kRange, error.what());
  }
}

// Rounds a point to the 15 significant digits a double always holds, so that
// 10^-2 is the 0.01 it stands for and not 0.009999999999999998.
double Decimal(double value) {
  if (value == 0 || !std::isfinite(value)) return value;
  // Not printf and strtod: those follow the process locale.
  char text[32];
  // One digit before the point and 14 after make 15; with sign, point and a three-digit exponent
  // that is at most 22 characters, so text is long enough.
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
  // Stays in force when reading back fails: the largest double rounds up to 1.79769313486232e308,
  // which is out of range, and from_chars then leaves decimal untouched.
  double decimal = value;
  std::from_chars(text, written.ptr, decimal);
  return decimal;
}

}  // namespace

// The ends return early, so they stay exactly as given, and a count of 1 never reaches the
// division by count - 1.
double Sweep::Point(std::uint32_t index) const {
  if (index == 0 || count == 1) return from;
  if (index + 1 == count) return to;
  const double t = static_cast<double>(index) / static_cast<double>(count - 1);
  // Comes before the logarithmic case, so whole points are spaced linearly: from 2 to 300 in 121
  // points, index 1 is 4.48 and gives 4.
  if (whole) return std::round(from * (1 - t) + to * t);
  // Weighted forms, which neither overflow between the largest bounds nor
  // lose the ratio of the smallest.
  if (logarithmic)
    return Decimal(std::copysign(
        std::exp(std::log(std::abs(from)) * (1 - t) + std::log(std::abs(to)) * t), from));
  return Decimal(from * (1 - t) + to * t);
}

// A falling range (from above to) and an empty one (from equal to to) both pass.
std::optional<DesignError> SweepRangeProblem(double from, double to, bool logarithmic) {
  const auto problem = [](const char* why) { return DesignError(DesignError::Kind::kRange, why); };
  if (!std::isfinite(from) || !std::isfinite(to)) return problem("a sweep's range must be finite");
  if (logarithmic && !(from > 0 && to > 0))
    return problem("a logarithmic sweep needs a start and an end above 0");
  return std::nullopt;
}

Sweep ParseSweep(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    throw DesignError(DesignError::Kind::kRange,
                      "a sweep is NAME=FROM:TO:COUNT[:log], not '" + std::string(text) + "'");
  Sweep sweep;
  const std::string_view name = text.substr(0, equals);
  const std::optional<Input> input = InputByName(name);
  if (!input)
    throw DesignError(DesignError::Kind::kRange, "cannot sweep '" + std::string(name) +
                                                     "': name one of m, fc, em1, eo, q, in");
  sweep.input = *input;

  const std::vector<std::string_view> parts = SplitAtColons(text.substr(equals + 1));
  // Setting bit 32 lowers ASCII capitals; the length test comes first so that the indexing stays
  // in range.
  const auto is_log = [](std::string_view word) {
    return word.size() == 3 && (word[0] | 32) == 'l' && (word[1] | 32) == 'o' &&
           (word[2] | 32) == 'g';
  };
  if (parts.size() < 3 || parts.size() > 4 || (parts.size() == 4 && !is_log(parts[3])))
    throw DesignError(DesignError::Kind::kRange,
                      "a sweep is NAME=FROM:TO:COUNT[:log], not '" + std::string(text) + "'");
  sweep.from = ReadBound(sweep.input, parts[0], "start");
  sweep.to = ReadBound(sweep.input, parts[1], "end");
  sweep.logarithmic = parts.size() == 4;

  const std::string_view count = parts[2];
  std::uint64_t value = 0;
  // An unsigned from_chars takes no sign or leading space, and the test of end refuses trailing
  // text such as "10x".
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), value);
  if (error != std::errc{} || end != count.data() + count.size() || value < 1 ||
      value > kMaxSweepCount)
    throw DesignError(DesignError::Kind::kRange, "the sweep's point count '" + std::string(count) +
                                                     "' must be a whole number from 1 to " +
                                                     std::to_string(kMaxSweepCount));
  sweep.count = static_cast<std::uint32_t>(value);

  if (const auto problem = SweepRangeProblem(sweep.from, sweep.to, sweep.logarithmic))
    throw *problem;
  return sweep;
}

}  // namespace quembrel::design
