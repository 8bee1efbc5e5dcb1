/*
 * Reads a sweep written as NAME=FROM:TO:COUNT[:log] and gives its points by index. ParseSweep
 * checks name, shape, bounds, count and sign in that order, throwing SweepError at the first
 * fault, so Point can compute without checks of its own.
 */
#include "design/sweep.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "calc/exceptions.h"
#include "calc/str_to_float.h"

namespace quembrel::design {
namespace {

// Empty parts are kept, so "1::5" gives three parts, the middle one empty, and the result has at
// least one part.
std::vector<std::string_view> SplitAtColons(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    // At the last part colon is npos; the oversized length that results is cut by substr to what
    // remains.
    parts.push_back(text.substr(start, colon - start));
    if (colon == std::string_view::npos) return parts;
    start = colon + 1;
  }
}

double ReadBound(std::string_view text, std::string_view what) {
  double value = 0;
  try {
    value = static_cast<double>(StrToFloat(text));
  } catch (const Exception&) {
    throw SweepError("the sweep's " + std::string(what) + " '" + std::string(text) +
                     "' is not a number");
  }
  if (!std::isfinite(value))
    throw SweepError("the sweep's " + std::string(what) + " '" + std::string(text) +
                     "' is too large");
  return value;
}

}  // namespace

// Both ends are returned exactly as given, free of rounding, and a count of 1 never reaches the
// division by count - 1. From 0 to 10 in 5 points, index 1 gives 2.5; from 1 to 100 in 3
// logarithmic points, it gives 10.
double Sweep::Point(std::uint32_t index) const {
  if (index == 0 || count == 1) return from;
  if (index + 1 == count) return to;
  const double t = static_cast<double>(index) / static_cast<double>(count - 1);
  if (logarithmic) return from * std::pow(to / from, t);
  return from + (to - from) * t;
}

Sweep ParseSweep(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    throw SweepError("a sweep is NAME=FROM:TO:COUNT[:log], not '" + std::string(text) + "'");
  Sweep sweep;
  const std::string_view name = text.substr(0, equals);
  const std::optional<Input> input = InputByName(name);
  if (!input)
    throw SweepError("cannot sweep '" + std::string(name) + "': name one of m, fc, em1, eo, q, in");
  sweep.input = *input;

  const std::vector<std::string_view> parts = SplitAtColons(text.substr(equals + 1));
  if (parts.size() < 3 || parts.size() > 4 || (parts.size() == 4 && parts[3] != "log"))
    throw SweepError("a sweep is NAME=FROM:TO:COUNT[:log], not '" + std::string(text) + "'");
  sweep.from = ReadBound(parts[0], "start");
  sweep.to = ReadBound(parts[1], "end");
  sweep.logarithmic = parts.size() == 4;

  const std::string_view count = parts[2];
  std::uint64_t value = 0;
  // from_chars skips no spaces and takes no plus sign, and the end check refuses trailing
  // characters such as "10x". Reading 64 bits lets a count too big for 32 be refused instead of
  // wrapping.
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), value);
  if (error != std::errc{} || end != count.data() + count.size() || value < 1 ||
      value > kMaxSweepCount)
    throw SweepError("the sweep's point count '" + std::string(count) +
                     "' must be a whole number from 1 to " + std::to_string(kMaxSweepCount));
  sweep.count = static_cast<std::uint32_t>(value);

  // The logarithmic formula needs a positive ratio. Two negative bounds have one, so -1 to -100
  // passes through -10.
  const bool same_sign = (sweep.from > 0 && sweep.to > 0) || (sweep.from < 0 && sweep.to < 0);
  if (sweep.logarithmic && !same_sign)
    throw SweepError("a logarithmic sweep needs a start and an end of the same sign, not 0");
  return sweep;
}

}  // namespace quembrel::design
