/*
 * Turns a sweep into chart data: SweepChartFrame sets the title and the x axis, and SweepChartData
 * adds one value per curve for each point that EvaluateSweep hands to its callback, then marks the
 * current design. The curves' order, L1, C1, Ff, is shared by the callback's indices and the
 * marks.
 */
#include "design/chart/sweep_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "design/model/evaluation.h"
#include "design/sweep/sweep_evaluator.h"

namespace quembrel::design {

ChartData SweepChartFrame(const Sweep& sweep, std::string_view whose) {
  ChartData data;
  const std::string name(InputName(sweep.input));
  // L1 is the critical choke, C1 what gives q with it, Ff their resonance:
  // named, not called minima.
  data.title = "L1, C1 and Ff";
  if (!whose.empty()) data.title += " of " + std::string(whose);
  data.title += " against " + name;
  data.x_name = name;
  data.x_unit = std::string(InputUnit(sweep.input));
  // m counts pulses: nothing lies between its values, and no sweep of it is
  // logarithmic.
  data.x_whole = sweep.input == Input::kM;
  data.x_logarithmic = sweep.logarithmic && !data.x_whole;
  return data;
}

ChartData SweepChartData(const DesignInputs& inputs, const Sweep& sweep, const Design& current,
                         std::string* first_error, DesignOptions options) {
  ChartData data = SweepChartFrame(sweep);
  data.curves = {{"L1", "H", {}}, {"C1", "F", {}}, {"Ff", "Hz", {}}};
  options.ratings = false;
  EvaluateSweep(inputs, sweep, options, [&data](const SweepPoint& p) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (p.row == nullptr && data.no_point_reason.empty()) data.no_point_reason = p.error->what();
    // x grows for failed points too, with NaN in each curve, so that the four lists stay the same
    // length.
    data.x.push_back(p.value);
    data.curves[0].values.push_back(p.row ? p.row->design.L1 : kNone);
    data.curves[1].values.push_back(p.row ? p.row->design.C1 : kNone);
    data.curves[2].values.push_back(p.row ? p.row->design.Ff : kNone);
  });
  if (first_error != nullptr) *first_error = data.no_point_reason;
  const double value = At(inputs, sweep.input);
  // A sweep may run downwards: from 10 to 1 gives low 1 and high 10. Both ends count as inside,
  // and a NaN value fails the test and gets no marks.
  const double low = std::min(sweep.from, sweep.to), high = std::max(sweep.from, sweep.to);
  if (value >= low && value <= high)
    data.marks = {{0, value, current.L1}, {1, value, current.C1}, {2, value, current.Ff}};
  return data;
}

}  // namespace quembrel::design
