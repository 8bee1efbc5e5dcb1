/*
 * Runs a sweep of one input through design::EvaluateSweep and collects the points as chart curves
 * or as CSV text. Both callbacks handle a point without a design in place: the chart gets a gap,
 * the table an error row. HasNoPoint tells afterwards whether a chart has anything to draw.
 */
#include "designer/sweep_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "design/design_table.h"
#include "design/sweep_evaluator.h"
#include "design/table_writer.h"

namespace quembrel::designer {

using design::At;
using design::DesignInputs;
using design::Input;
using design::Sweep;

// A value of 100 gives 25 to 400, with 100 in the middle of a logarithmic axis: 100 / 25 and 400 /
// 100 are both 4.
Sweep DefaultSweep(Input input, double value) {
  return Sweep{input, value / 4, value * 4, kSweepPoints, true};
}

design::ChartData SweepChartData(const DesignInputs& inputs, const Sweep& sweep,
                                 const design::Design& current, std::string* first_error) {
  design::ChartData data;
  const std::string name(design::InputName(sweep.input));
  data.title = "Minimum L1, C1 and Ff against " + name;
  data.x_name = name;
  data.x_unit = std::string(design::InputUnit(sweep.input));
  data.x_logarithmic = sweep.logarithmic;
  // The callback and mark_y below rely on this order: L1, C1, Ff.
  data.curves = {{"L1", "H", {}}, {"C1", "F", {}}, {"Ff", "Hz", {}}};
  design::DesignOptions options;
  options.ratings = false;
  design::EvaluateSweep(inputs, sweep, options, [&data, first_error](const design::SweepPoint& p) {
    // NaN keeps each curve as long as data.x, and HasNoPoint does not count it as a value.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (p.row == nullptr && first_error != nullptr && first_error->empty())
      *first_error = p.error->what();
    data.x.push_back(p.value);
    data.curves[0].values.push_back(p.row ? p.row->design.L1 : kNone);
    data.curves[1].values.push_back(p.row ? p.row->design.C1 : kNone);
    data.curves[2].values.push_back(p.row ? p.row->design.Ff : kNone);
  });
  const double value = At(inputs, sweep.input);
  // The bounds may run downwards, so they are ordered before the test; a design outside them gets
  // no mark.
  const double low = std::min(sweep.from, sweep.to), high = std::max(sweep.from, sweep.to);
  if (value >= low && value <= high) {
    data.mark_x = value;
    data.mark_y = {current.L1, current.C1, current.Ff};
  }
  return data;
}

bool HasNoPoint(const design::ChartData& data) {
  return std::none_of(data.curves.begin(), data.curves.end(), [](const design::ChartCurve& c) {
    return std::any_of(c.values.begin(), c.values.end(), [](double v) { return std::isfinite(v); });
  });
}

std::string SweepCsv(const DesignInputs& inputs, const Sweep& sweep,
                     const std::optional<design::ESeries>& series) {
  // The headings follow the order of the cells in a row: the swept input first, then the design's
  // columns.
  std::vector<design::TableColumn> columns = {design::InputColumn(sweep.input)};
  for (auto& column : design::DesignColumns(series)) columns.push_back(std::move(column));
  std::string out;
  design::TableWriter writer(design::TableFormat::kCsv, std::move(columns), '.', out);
  writer.Begin();
  design::DesignOptions options;
  options.series = series;
  std::vector<design::TableCell> cells, row;
  design::EvaluateSweep(inputs, sweep, options, [&](const design::SweepPoint& p) {
    const design::TableCell leading = design::InputCell(p.value, '.');
    if (p.row == nullptr) {
      writer.ErrorRow({&leading, 1}, p.error->what());
      return;
    }
    design::DesignCells(*p.row, series, '.', cells);
    // assign discards the previous point's cells, as row is reused.
    row.assign(1, leading);
    row.insert(row.end(), cells.begin(), cells.end());
    writer.Row(row);
  });
  writer.End();
  return out;
}

}  // namespace quembrel::designer
