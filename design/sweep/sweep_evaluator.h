// The one evaluation of a sweep: each point's design with its parts and
// ratings, or the reason it has none. The designer's chart and CSV export and
// the page read their rows from here, so the table holds exactly the points
// the chart draws. The points are computed on every hardware thread; visit
// sees each one on the calling thread, in order, and its row or error only
// during the call.
#pragma once

#include <cstdint>
#include <functional>

#include "design/sweep/sweep.h"
#include "design/table/design_table.h"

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
