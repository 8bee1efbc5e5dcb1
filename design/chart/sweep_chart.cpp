#include "design/chart/sweep_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "design/model/evaluation.h"
#include "design/sweep/sweep_evaluator.h"

namespace quembrel::design {

ChartData SweepChartData(const DesignInputs& inputs, const Sweep& sweep, const Design& current,
                         std::string* first_error, DesignOptions options) {
  ChartData data;
  const std::string name(InputName(sweep.input));
  data.title = "Minimum L1, C1 and Ff against " + name;
  data.x_name = name;
  data.x_unit = std::string(InputUnit(sweep.input));
  data.x_logarithmic = sweep.logarithmic;
  data.curves = {{"L1", "H", {}}, {"C1", "F", {}}, {"Ff", "Hz", {}}};
  options.ratings = false;
  EvaluateSweep(inputs, sweep, options, [&data, first_error](const SweepPoint& p) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (p.row == nullptr && first_error != nullptr && first_error->empty())
      *first_error = p.error->what();
    data.x.push_back(p.value);
    data.curves[0].values.push_back(p.row ? p.row->design.L1 : kNone);
    data.curves[1].values.push_back(p.row ? p.row->design.C1 : kNone);
    data.curves[2].values.push_back(p.row ? p.row->design.Ff : kNone);
  });
  const double value = At(inputs, sweep.input);
  const double low = std::min(sweep.from, sweep.to), high = std::max(sweep.from, sweep.to);
  if (value >= low && value <= high) {
    data.mark_x = value;
    data.mark_y = {current.L1, current.C1, current.Ff};
  }
  return data;
}

bool HasNoPoint(const ChartData& data) {
  return std::none_of(data.curves.begin(), data.curves.end(), [](const ChartCurve& c) {
    return std::any_of(c.values.begin(), c.values.end(), [](double v) { return std::isfinite(v); });
  });
}

}  // namespace quembrel::design
