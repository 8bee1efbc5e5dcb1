// The one evaluation of a sweep: each point's design with its parts and
// ratings, or the reason it has none. The designer's chart and CSV export and
// the page read their rows from here, so the table holds exactly the points
// the chart draws.
#pragma once

#include <cstdint>
#include <functional>

#include "design/design_table.h"
#include "design/sweep.h"

namespace quembrel::design {

struct SweepPoint {
  std::uint32_t index;
  double value;              // the swept input's value
  const DesignRow* row;      // none when the design fails there
  const DesignError* error;  // why, when row is none
};

void EvaluateSweep(const DesignInputs& inputs, const Sweep& sweep, const DesignOptions& options,
                   const std::function<void(const SweepPoint&)>& visit);

}  // namespace quembrel::design
