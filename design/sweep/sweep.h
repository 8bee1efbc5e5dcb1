// A sweep of one input: COUNT points from FROM to TO inclusive, evenly or
// logarithmically spaced.
//
//   ParseSweep("q=1:100:3:log") -> q at 1, 10, 100
//   ParseSweep("fc=50:150:5")   -> fc at 50, 75, 100, 125, 150
//
// The first point is FROM and the last is TO exactly; between them a point is
// FROM + (TO − FROM)·i/(COUNT − 1), or FROM·(TO/FROM)^(i/(COUNT − 1)). FROM
// and TO are design numbers (design_number.h: the current decimal separator,
// SI prefixes, the input's unit). Points between are rounded to 15
// significant digits, so that a decade's steps are the decimals they stand
// for. A logarithmic sweep needs FROM and TO above 0 ("log" in any case).
// COUNT is a whole number from 1 to 100000000; with 1 the only point is FROM.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "design/model/si_design.h"

namespace quembrel::design {

struct Sweep {
  Input input = Input::kQ;
  double from = 0;
  double to = 0;
  std::uint32_t count = 1;
  bool logarithmic = false;
  // Each point rounded to the nearest whole number (m counts pulses); with
  // FROM and TO whole and COUNT at most TO − FROM + 1, no two alike.
  bool whole = false;

  double Point(std::uint32_t index) const;
};

inline constexpr std::uint32_t kMaxSweepCount = 100'000'000;

// The one check of a sweep's range, for every program: none when it can be
// swept, else why not ("a logarithmic sweep needs a start and an end above
// 0"), of kind kRange.
std::optional<DesignError> SweepRangeProblem(double from, double to, bool logarithmic);

// NAME=FROM:TO:COUNT[:log], NAME one of m, fc, em1, eo, q, in in any case.
// Throws DesignError of kind kRange, which quembrel-calc refuses as a usage
// error, before any row.
Sweep ParseSweep(std::string_view text);

}  // namespace quembrel::design
