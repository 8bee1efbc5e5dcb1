/*
 * Turns a sweep into chart curves or a CSV table, both filled from inside the callback of
 * EvaluateSweep. SweepChartData keeps three figures per point and a mark for the current design,
 * and HasNoPoint tells whether those curves hold anything to draw. SweepCsv opens the writer and
 * leaves the rows to WriteSweepRows, which needs the series the columns were made with.
 */
#include "design/sweep_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "calc/error_box_text.h"
#include "design/design_table.h"
#include "design/sweep_evaluator.h"
#include "design/table_writer.h"

namespace quembrel::design {

// The value falls on the middle point: 8 gives 2 to 32, and index 60 of 121 is 8 again.
Sweep DefaultSweep(Input input, double value) {
  return Sweep{input, value / 4, value * 4, kSweepPoints, true};
}

ChartData SweepChartData(const DesignInputs& inputs, const Sweep& sweep, const Design& current,
                         std::string* first_error) {
  ChartData data;
  const std::string name(InputName(sweep.input));
  data.title = "Minimum L1, C1 and Ff against " + name;
  data.x_name = name;
  data.x_unit = std::string(InputUnit(sweep.input));
  data.x_logarithmic = sweep.logarithmic;
  // The callback fills these curves by index and mark_y follows the same order, so all three must
  // change together.
  data.curves = {{"L1", "H", {}}, {"C1", "F", {}}, {"Ff", "Hz", {}}};
  DesignOptions options;
  // The chart reads only design figures, so the ratings are not asked for.
  options.ratings = false;
  EvaluateSweep(inputs, sweep, options, [&data, first_error](const SweepPoint& p) {
    // A failed point still adds a NaN to each curve, which keeps the curves as long as x.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    // Only the first failure is kept, and only if the caller's string starts out empty.
    if (p.row == nullptr && first_error != nullptr && first_error->empty())
      *first_error = p.error->what();
    data.x.push_back(p.value);
    data.curves[0].values.push_back(p.row ? p.row->design.L1 : kNone);
    data.curves[1].values.push_back(p.row ? p.row->design.C1 : kNone);
    data.curves[2].values.push_back(p.row ? p.row->design.Ff : kNone);
  });
  const double value = At(inputs, sweep.input);
  // A sweep may run downwards, as from 150 to 50, so the ends are ordered before the test.
  const double low = std::min(sweep.from, sweep.to), high = std::max(sweep.from, sweep.to);
  if (value >= low && value <= high) {
    data.mark_x = value;
    data.mark_y = {current.L1, current.C1, current.Ff};
  }
  return data;
}

bool HasNoPoint(const ChartData& data) {
  // True when no curve has a finite value, which includes data without curves.
  return std::none_of(data.curves.begin(), data.curves.end(), [](const ChartCurve& c) {
    return std::any_of(c.values.begin(), c.values.end(), [](double v) { return std::isfinite(v); });
  });
}

std::vector<TableColumn> SweepColumns(Input input, const std::optional<ESeries>& series) {
  std::vector<TableColumn> columns = {InputColumn(input)};
  for (auto& column : DesignColumns(series)) columns.push_back(std::move(column));
  return columns;
}

void WriteSweepRows(TableWriter& writer, const DesignInputs& inputs, const Sweep& sweep,
                    const DesignOptions& options, char separator, CellForms forms,
                    const std::function<void(const SweepPoint&)>& visit) {
  std::vector<TableCell> cells, row;
  EvaluateSweep(inputs, sweep, options, [&](const SweepPoint& p) {
    const TableCell leading = InputCell(sweep.input, p.value, separator);
    if (p.row == nullptr) {
      writer.ErrorRow({&leading, 1}, ErrorBoxText(p.error->what()));
    } else {
      DesignCells(*p.row, options.series, separator, cells, forms);
      row.assign(1, leading);
      row.insert(row.end(), cells.begin(), cells.end());
      writer.Row(row);
    }
    if (visit) visit(p);
  });
}

std::string SweepCsv(const DesignInputs& inputs, const Sweep& sweep,
                     const std::optional<ESeries>& series) {
  std::string out;
  TableWriter writer(TableFormat::kCsv, SweepColumns(sweep.input, series), '.', out);
  writer.Begin();
  DesignOptions options;
  options.series = series;
  WriteSweepRows(writer, inputs, sweep, options, '.', CellForms::kBoth);
  writer.End();
  return out;
}

}  // namespace quembrel::design
