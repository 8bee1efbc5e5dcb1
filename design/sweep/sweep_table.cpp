/*
 * Builds the sweep for a chart and writes a sweep's evaluated points as table rows. SweepColumns
 * and WriteSweepRows both put the swept input first and the design's columns after it, so a writer
 * must be made with the columns for the same input and options. SweepCsv does this, and brackets
 * the rows with the writer's Begin and End.
 */
#include "design/sweep/sweep_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "calc/error_box_text.h"
#include "design/sweep/sweep_evaluator.h"
#include "design/table/design_table.h"
#include "design/table/table_writer.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {

// The value sits at the middle index, the geometric mean of the ends: 100 gives 25 to 400, and
// index 60 of 0 to 120 is 100 again.
Sweep DefaultSweep(Input input, double value) {
  return Sweep{input, value / 4, value * 4, kSweepPoints, true};
}

Sweep ChartSweep(Input input, double from, double to, bool logarithmic, char separator) {
  Sweep sweep{input, from, to, from == to ? 1 : kSweepPoints, logarithmic};
  if (input != Input::kM) return sweep;
  // A falling range rounds inwards too: 8.4 to 2.2 becomes 8 to 3, six points.
  const bool rising = from <= to;
  sweep.from = rising ? std::ceil(from) : std::floor(from);
  sweep.to = rising ? std::floor(to) : std::ceil(to);
  if (rising ? sweep.from > sweep.to : sweep.from < sweep.to)
    throw DesignError(DesignError::Kind::kRange, "the range from " + ShortestText(from, separator) +
                                                     " to " + ShortestText(to, separator) +
                                                     " holds no whole number of m");
  const double whole_numbers = std::abs(sweep.to - sweep.from) + 1;
  // The minimum is taken in double, before the cast, so a huge range cannot overflow the 32-bit
  // count. Capping at the number of whole values keeps the step at least 1, so no value repeats.
  sweep.count = static_cast<std::uint32_t>(std::min<double>(whole_numbers, kSweepPoints));
  sweep.logarithmic = false;
  sweep.whole = true;
  return sweep;
}

std::vector<TableColumn> SweepColumns(Input input, const std::optional<ESeries>& series,
                                      bool source, bool losses) {
  std::vector<TableColumn> columns = {InputColumn(input)};
  for (auto& column : DesignColumns(series, false, source, false, losses))
    columns.push_back(std::move(column));
  return columns;
}

void WriteSweepRows(TableWriter& writer, const DesignInputs& inputs, const Sweep& sweep,
                    const DesignOptions& options, char separator, CellForms forms,
                    const std::function<void(const SweepPoint&)>& visit) {
  // Declared outside the callback so that their storage is reused from point to point; visits come
  // one at a time on the calling thread.
  std::vector<TableCell> cells, row;
  std::vector<std::string> warnings;
  EvaluateSweep(inputs, sweep, options, [&](const SweepPoint& p) {
    const TableCell leading = InputCell(sweep.input, p.value, separator);
    // A point without a row carries an error, so p.error can be dereferenced here.
    if (p.row == nullptr) {
      writer.ErrorRow({&leading, 1}, ErrorBoxText(p.error->what()));
    } else {
      DesignCells(*p.row, options.series, separator, cells, forms);
      row.assign(1, leading);
      row.insert(row.end(), cells.begin(), cells.end());
      if (writer.Warnings()) warnings = DesignWarnings(*p.row, writer.SentenceSeparator());
      writer.Row(row, warnings);
    }
    // Runs after the point's row is written, for failed points too; the default visit is empty,
    // and calling it would throw.
    if (visit) visit(p);
  });
}

std::string SweepCsv(const DesignInputs& inputs, const Sweep& sweep, const DesignOptions& options) {
  std::string out;
  TableWriter writer(
      TableFormat::kCsv,
      SweepColumns(sweep.input, options.series, options.source.has_value(), LossFigures(options)),
      '.', out, {.warnings = true});
  writer.Begin();
  WriteSweepRows(writer, inputs, sweep, options, '.', CellForms::kBoth);
  writer.End();
  return out;
}

}  // namespace quembrel::design
