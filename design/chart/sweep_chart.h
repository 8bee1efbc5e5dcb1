// The chart of a sweep: L1, C1 and Ff against the swept input, with the
// current design marked.
#pragma once

#include <string>
#include <string_view>

#include "design/chart/chart.h"
#include "design/model/evaluation.h"
#include "design/model/si_design.h"
#include "design/sweep/sweep.h"

namespace quembrel::design {

// The chart of sweep without its points: its title, "L1, C1 and Ff against
// q" ("L1, C1 and Ff of the Quembrel window against q" with whose), and its
// x axis (m, a whole number, on whole-number ticks as dots). quembrel-calc
// --plot fills in the curves as its rows come.
ChartData SweepChartFrame(const Sweep& sweep, std::string_view whose = {});

// L1, C1 and Ff at each point of the sweep (NaN where the design fails), with
// the current design marked when its value lies in the swept range. The
// first failure's message goes to first_error when given, and to the chart's
// no_point_reason. Each point is designed as options ask (the source, the
// series), without the ratings.
ChartData SweepChartData(const DesignInputs& inputs, const Sweep& sweep, const Design& current,
                         std::string* first_error = nullptr, DesignOptions options = {});

}  // namespace quembrel::design
