#include "design/sweep/sweep_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "calc/error_box_text.h"
#include "design/sweep/sweep_evaluator.h"
#include "design/table/design_table.h"
#include "design/table/table_writer.h"

namespace quembrel::design {

Sweep DefaultSweep(Input input, double value) {
  return Sweep{input, value / 4, value * 4, kSweepPoints, true};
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
  std::vector<std::string> warnings;
  EvaluateSweep(inputs, sweep, options, [&](const SweepPoint& p) {
    const TableCell leading = InputCell(sweep.input, p.value, separator);
    if (p.row == nullptr) {
      writer.ErrorRow({&leading, 1}, ErrorBoxText(p.error->what()));
    } else {
      DesignCells(*p.row, options.series, separator, cells, forms);
      row.assign(1, leading);
      row.insert(row.end(), cells.begin(), cells.end());
      if (writer.Warnings()) warnings = DesignWarnings(*p.row, writer.SentenceSeparator());
      writer.Row(row, warnings);
    }
    if (visit) visit(p);
  });
}

std::string SweepCsv(const DesignInputs& inputs, const Sweep& sweep,
                     const std::optional<ESeries>& series) {
  std::string out;
  TableWriter writer(TableFormat::kCsv, SweepColumns(sweep.input, series), '.', out,
                     {.warnings = true});
  writer.Begin();
  DesignOptions options;
  options.series = series;
  WriteSweepRows(writer, inputs, sweep, options, '.', CellForms::kBoth);
  writer.End();
  return out;
}

}  // namespace quembrel::design
