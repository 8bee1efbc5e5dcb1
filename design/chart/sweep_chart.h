// The chart of a sweep: L1, C1 and Ff against the swept input, with the
// current design marked.
#pragma once

#include <string>

#include "design/chart/chart.h"
#include "design/model/evaluation.h"
#include "design/model/si_design.h"
#include "design/sweep/sweep.h"

namespace quembrel::design {

// L1, C1 and Ff at each point of the sweep (NaN where the design fails), with
// the current design marked when its value lies in the swept range. The
// first failure's message goes to first_error when given. Each point is
// designed as options ask (the source, the series), without the ratings.
ChartData SweepChartData(const DesignInputs& inputs, const Sweep& sweep, const Design& current,
                         std::string* first_error = nullptr, DesignOptions options = {});

// Whether no curve of data has a single finite value, so that there is
// nothing to draw.
bool HasNoPoint(const ChartData& data);

}  // namespace quembrel::design
