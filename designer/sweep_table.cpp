#include "designer/sweep_table.h"

#include <cmath>
#include <limits>
#include <vector>

#include "design/design_table.h"
#include "design/table_writer.h"

namespace quembrel::designer {

using design::At;
using design::DesignInputs;
using design::Input;
using design::Sweep;

Sweep DefaultSweep(Input input, double value) {
  return Sweep{input, value / 4, value * 4, kSweepPoints, true};
}

design::ChartData SweepChartData(const DesignInputs& inputs, const Sweep& sweep,
                                 const design::Design& current) {
  design::ChartData data;
  const std::string name(design::InputName(sweep.input));
  data.title = "Minimum L1, C1 and Ff against " + name;
  data.x_name = name;
  data.x_unit = std::string(design::InputUnit(sweep.input));
  data.x_logarithmic = sweep.logarithmic;
  data.curves = {{"L1", "H", {}}, {"C1", "F", {}}, {"Ff", "Hz", {}}};
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  DesignInputs point = inputs;
  for (std::uint32_t i = 0; i < sweep.count; ++i) {
    const double x = sweep.Point(i);
    At(point, sweep.input) = x;
    data.x.push_back(x);
    try {
      const design::Design d = design::ComputeDesign(point);
      data.curves[0].values.push_back(d.L1);
      data.curves[1].values.push_back(d.C1);
      data.curves[2].values.push_back(d.Ff);
    } catch (const design::DesignError&) {
      for (auto& curve : data.curves) curve.values.push_back(kNone);
    }
  }
  const double value = At(inputs, sweep.input);
  const double low = std::min(sweep.from, sweep.to), high = std::max(sweep.from, sweep.to);
  if (value >= low && value <= high) {
    data.mark_x = value;
    data.mark_y = {current.L1, current.C1, current.Ff};
  }
  return data;
}

std::string SweepCsv(const DesignInputs& inputs, const Sweep& sweep,
                     const std::optional<design::ESeries>& series, char decimal_separator) {
  std::vector<design::TableColumn> columns = {design::InputColumn(sweep.input)};
  for (auto& column : design::DesignColumns(series)) columns.push_back(std::move(column));
  std::string out;
  design::TableWriter writer(design::TableFormat::kCsv, std::move(columns), decimal_separator, out);
  writer.Begin();
  DesignInputs point = inputs;
  design::DesignOptions options;
  options.series = series;
  std::vector<design::TableCell> cells, row;
  for (std::uint32_t i = 0; i < sweep.count; ++i) {
    const double x = sweep.Point(i);
    At(point, sweep.input) = x;
    const design::TableCell leading = design::InputCell(x, decimal_separator);
    try {
      design::DesignCells(design::EvaluateDesign(point, options), series, decimal_separator, cells);
      row.assign(1, leading);
      row.insert(row.end(), cells.begin(), cells.end());
      writer.Row(row);
    } catch (const design::DesignError& e) {
      writer.ErrorRow({&leading, 1}, e.what());
    }
  }
  writer.End();
  return out;
}

}  // namespace quembrel::designer
