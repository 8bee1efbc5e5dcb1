#include "tools/calc_cli/calculation_runs.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "calc/decimal_separator.h"
#include "calc/error_box_text.h"
#include "calc/exceptions.h"
#include "calc/filter_calculation.h"
#include "calc/float_to_str.h"
#include "calc/fp_environment.h"
#include "calc/math_error.h"
#include "design/chart/chart.h"
#include "design/chart/svg_writer.h"
#include "design/chart/sweep_chart.h"
#include "design/io/file_output.h"
#include "design/spice/verification.h"
#include "design/sweep/ordered_parallel.h"
#include "design/sweep/sweep.h"
#include "design/table/design_table.h"
#include "design/table/parts_list.h"
#include "design/text/engineering_notation.h"
#include "tools/calc_cli/result_rows.h"

namespace quembrel::cli {
namespace {

constexpr double kPlotWidth = 900;
constexpr double kPlotHeight = 720;
constexpr std::uint32_t kMaxPlotPoints = 4000;

using design::TableCell;
using design::TableFormat;
using design::TableWriter;

FilterInputTexts InputTexts(std::span<const std::string_view> inputs) {
  FilterInputTexts texts{};
  for (std::size_t i = 0; i < kFieldCount && i < inputs.size(); ++i) texts[i] = inputs[i];
  return texts;
}

void AppendToStandardError(const std::string& text, const std::string& /*caption*/) {
  WriteStandardError(text + '\n');
}

// Moves what the table writer produced into the output buffer.
void Drain(std::string& table, BufferedWriter& out) {
  out.Append(table);
  table.clear();
}

// A file written whole or not at all, or to standard output.
void WriteOutputFile(std::string_view file, const std::string& text, BufferedWriter& out) {
  if (file == kStandardOutputName) {
    out.Append(text);
    out.Flush();
  } else if (const auto failure = design::WriteFileWhole(std::string(file), text)) {
    throw IoError(std::string(failure->what()));
  }
}

void WritePlot(std::string_view file, design::ChartData& data, BufferedWriter& out) {
  const design::ChartScene scene = design::LayoutChart(data, kPlotWidth, kPlotHeight);
  WriteOutputFile(file, design::ChartSvg(scene), out);
}

// The design's circuit as a netlist.
void WriteNetlist(std::string_view file, const ResultRows& rows, const CommandLine& command_line,
                  BufferedWriter& out) {
  const auto* design_rows = rows.Design();
  if (design_rows == nullptr) return;
  std::string netlist;
  try {
    netlist = design::DesignNetlist(
        *design_rows, design::CircuitOptions{command_line.choke_resistance, command_line.esr, {}});
  } catch (const design::DesignError& error) {
    throw IoError(std::string("cannot write the netlist: ") + error.what());
  }
  WriteOutputFile(file, netlist, out);
}

// A batch line on its way to a thread (a copy: the reader's view ends with
// its next line), and what the thread made of it.
struct BatchLine {
  std::string text;
  std::uint64_t number = 0;  // in the input, for its error row
};

struct BatchRow {
  RowOutcome outcome = RowOutcome::kFailed;
  std::vector<TableCell> cells;
  std::vector<std::string> warnings;
  std::string error;
};

constexpr std::size_t kLongLine = std::size_t{1} << 16;

// The batch's rows computed on every hardware thread, and handed to
// write_row(outcome, cells, warnings, error) here, in line order. Design rows raise no
// math errors (those come from the window's command), so no math-error box
// is needed. Before the reader waits for input, every line read so far gets
// its row and the output is flushed, so that a program that writes one line
// and waits gets its answer.
template <typename WriteRow>
void ComputeConcurrently(const ConcurrentRows& rows, bool skip_header, LineReader& in,
                         BufferedWriter& out, WriteRow& write_row) {
  bool output_failed = false;
  design::OrderedBlocks<BatchLine, BatchRow> blocks(
      [&rows](const BatchLine& line, BatchRow& row) {
        // A thread starts with the process's floating-point state; the
        // inputs are read in Extended, under the environment they expect.
        const ExtendedPrecisionScope environment;
        FilterInputTexts fields{};
        const std::size_t count = SplitFields(line.text, fields);
        if (count == kFieldCount) {
          row.outcome = rows.ComputeCells(fields, row.cells, row.warnings, row.error);
          if (row.outcome == RowOutcome::kFailed)
            row.error = BatchErrorText(line.number, std::move(row.error), fields);
        } else {
          row.outcome = RowOutcome::kFailed;
          row.error = BatchErrorText(line.number, WrongFieldCountText(count, line.text));
        }
      },
      [&](const BatchLine& /*line*/, BatchRow& row) {
        output_failed = true;  // until the row is written
        write_row(row.outcome, row.cells, row.warnings, row.error);
        output_failed = false;
      });
  // The reader calls back into blocks only while they exist.
  struct FlushOnlyAfterwards {
    LineReader& in;
    BufferedWriter& out;
    ~FlushOnlyAfterwards() {
      in.SetBeforeWaiting([&out = out] { out.Flush(); });
    }
  } flush_only_afterwards{in, out};
  in.SetBeforeWaiting([&] {
    blocks.Drain();
    output_failed = true;
    out.Flush();
    output_failed = false;
  });
  try {
    ForEachComputedLine(in, skip_header, [&blocks](std::uint64_t number, std::string_view text) {
      BatchLine& line = blocks.Add();
      line.number = number;
      // A slot keeps its memory for the next line, but not a very long one's.
      if (line.text.capacity() > kLongLine && text.size() <= kLongLine)
        std::string(text).swap(line.text);
      else
        line.text.assign(text);
    });
  } catch (const IoError&) {
    // A read failure: the lines before it are written, as one after another
    // they would have been. After a write failure nothing more is.
    if (!output_failed) blocks.Drain();
    throw;
  }
  blocks.Finish();
}

// The design's parts list, and in text its warnings after it, as the
// figures' text ends.
std::string PartsList(const ResultRows& rows, const CommandLine& command_line) {
  const char separator = DecimalSeparator();
  const design::DesignRow& row = *rows.Design();
  std::string text = design::PartsListTable(
      design::MakePartsList(row, command_line.series, separator, command_line.choke_resistance),
      command_line.format, separator);
  if (command_line.format == TableFormat::kText) text += design::WarningLines(row, separator);
  return text;
}

}  // namespace

int RunSingle(const CommandLine& command_line, BufferedWriter& out) {
  const std::unique_ptr<ResultRows> rows = MakeResultRows(command_line);
  MathErrorBoxScope box(AppendToStandardError);
  std::vector<TableCell> cells;
  std::array<double, 3> plotted{};
  std::string error;
  const RowOutcome outcome = rows->Compute(InputTexts(command_line.inputs), cells, plotted, error);
  // Standard output may hold the netlist alone.
  const bool netlist_out = command_line.netlist_file == kStandardOutputName;

  if (outcome == RowOutcome::kFailed) {
    if (command_line.format == TableFormat::kText || netlist_out) {
      // The window's messages stand alone, as its error box shows them; the
      // design's say whose they are.
      WriteStandardError((command_line.si ? "quembrel-calc: " : "") + error + '\n');
      return kExitCalculationFailed;
    }
  } else if (command_line.netlist_file) {
    WriteNetlist(*command_line.netlist_file, *rows, command_line, out);
  }
  if (netlist_out) {
    // The table has no room beside it.
  } else if (command_line.parts && outcome != RowOutcome::kFailed) {
    out.Append(PartsList(*rows, command_line));
  } else if (command_line.format == TableFormat::kText) {
    out.Append(rows->NamedLines(cells));
  } else {
    std::string table;
    TableWriter writer(command_line.format,
                       command_line.parts ? design::PartsListColumns() : rows->Columns(),
                       DecimalSeparator(), table,
                       command_line.parts ? design::TableOptions{} : rows->TableOptions());
    writer.Begin();
    if (outcome == RowOutcome::kFailed)
      writer.ErrorRow({}, error);
    else if (writer.Warnings() && rows->Design() != nullptr)
      writer.Row(cells, design::DesignWarnings(*rows->Design(), writer.SentenceSeparator()));
    else
      writer.Row(cells);
    writer.End();
    Drain(table, out);
  }
  out.Flush();
  switch (outcome) {
    case RowOutcome::kComputed:
      return kExitSuccess;
    case RowOutcome::kSimulationFailed:
      WriteStandardError("quembrel-calc: the simulation failed: " + error + "\n");
      return kExitSimulationFailed;
    case RowOutcome::kContradicted:
      WriteStandardError("quembrel-calc: " + error + "\n");
      return kExitCalculationFailed;
    case RowOutcome::kComputedWithNan:
    case RowOutcome::kFailed:
      break;
  }
  return kExitCalculationFailed;
}

int RunBatch(const CommandLine& command_line, LineReader& in, BufferedWriter& out) {
  // The rows' commands set the floating-point environment once, here.
  const ExtendedPrecisionScope environment;
  in.SetBeforeWaiting([&out] { out.Flush(); });
  if (!command_line.si && command_line.format == TableFormat::kText)
    return RunWindowTextBatch(in, out, command_line.header);

  const std::unique_ptr<ResultRows> rows = MakeResultRows(command_line);
  std::string table;
  TableWriter writer(command_line.format, rows->Columns(), DecimalSeparator(), table,
                     rows->TableOptions());
  writer.Begin();
  Drain(table, out);  // a header goes out before the first line is read
  bool any_failed = false;
  const auto write_row = [&](RowOutcome outcome, const std::vector<TableCell>& cells,
                             const std::vector<std::string>& warnings, const std::string& error) {
    if (outcome == RowOutcome::kFailed)
      writer.ErrorRow({}, error);
    else
      writer.Row(cells, warnings);
    if (outcome != RowOutcome::kComputed) any_failed = true;
    Drain(table, out);
  };
  if (const ConcurrentRows* concurrent = rows->Concurrent()) {
    ComputeConcurrently(*concurrent, command_line.header, in, out, write_row);
  } else {
    // The window's command: its rows have no warnings.
    std::vector<TableCell> cells;
    const std::vector<std::string> no_warnings;
    std::array<double, 3> plotted{};
    std::string error;
    ForEachBatchLine(
        in, command_line.header,
        [&](std::uint64_t number, const FilterInputTexts& fields) {
          const RowOutcome outcome = rows->Compute(fields, cells, plotted, error);
          if (outcome == RowOutcome::kFailed) error = BatchErrorText(number, error, fields);
          write_row(outcome, cells, no_warnings, error);
        },
        [&](std::uint64_t number, const std::string& text) {
          write_row(RowOutcome::kFailed, cells, no_warnings, BatchErrorText(number, text));
        });
  }
  writer.End();
  Drain(table, out);
  out.Flush();
  return any_failed ? kExitCalculationFailed : kExitSuccess;
}

int RunSweep(const CommandLine& command_line, BufferedWriter& out) {
  const design::Sweep sweep = design::ParseSweep(command_line.sweep);
  const ExtendedPrecisionScope environment;
  const std::unique_ptr<ResultRows> rows = MakeResultRows(command_line);
  const char separator = DecimalSeparator();
  MathErrorBoxScope box(AppendToStandardError);

  std::vector<design::TableColumn> columns = rows->Columns();
  columns.insert(columns.begin(), design::InputColumn(sweep.input));
  std::string table;
  TableWriter writer(command_line.format, std::move(columns), separator, table,
                     rows->TableOptions());

  design::ChartData chart;
  if (command_line.plot_file) {
    chart = design::SweepChartFrame(sweep, command_line.si ? "" : "the Quembrel window");
    chart.curves = rows->Curves();
  }
  // Standard output may hold the chart alone: the table is then not written.
  const bool table_out = command_line.plot_file != kStandardOutputName;
  const auto drain = [&] {
    if (table_out)
      Drain(table, out);
    else
      table.clear();
  };
  // A chart shows no more points than it has pixels: keep every stride-th
  // point (and the last), so that a long sweep plots in bounded memory.
  const std::uint32_t stride = std::max<std::uint32_t>(1, sweep.count / kMaxPlotPoints);

  bool any_failed = false;
  std::uint32_t index = 0;
  // Each point's values go to the chart (every stride-th), and the table to
  // the output whenever it has grown.
  const auto after_point = [&](double point, const std::array<double, 3>& plotted, bool failed,
                               std::string_view why) {
    any_failed |= failed;
    // Told on the chart if no point has a value.
    if (command_line.plot_file && chart.no_point_reason.empty()) chart.no_point_reason = why;
    if (command_line.plot_file && (index % stride == 0 || index + 1 == sweep.count)) {
      chart.x.push_back(point);
      for (std::size_t k = 0; k < plotted.size(); ++k) chart.curves[k].values.push_back(plotted[k]);
    }
    ++index;
    if (table.size() >= 1 << 16) drain();
  };
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

  writer.Begin();
  FilterInputTexts texts = InputTexts(command_line.inputs);
  const bool design_sweep =
      rows->WriteSweep(texts, sweep, writer, [&](const design::SweepPoint& p) {
        after_point(
            p.value,
            p.row ? std::array<double, 3>{p.row->design.L1, p.row->design.C1, p.row->design.Ff}
                  : std::array<double, 3>{kNone, kNone, kNone},
            p.row == nullptr, p.error ? std::string_view(p.error->what()) : std::string_view());
      });
  if (!design_sweep) {
    // The window's command reads each point's text, as its window would.
    const auto swept = static_cast<std::size_t>(sweep.input);
    std::vector<TableCell> row(1), cells;
    std::array<double, 3> plotted{};
    std::string error;
    for (std::uint32_t i = 0; i < sweep.count; ++i) {
      const double point = sweep.Point(i);
      row.resize(1);
      row[0] = design::InputCell(point, separator);
      texts[swept] = row[0].human;
      const RowOutcome outcome = rows->Compute(texts, cells, plotted, error);
      if (outcome == RowOutcome::kFailed) {
        writer.ErrorRow(row, error);
        plotted.fill(kNone);
      } else {
        row.insert(row.end(), cells.begin(), cells.end());
        writer.Row(row);
      }
      after_point(point, plotted, outcome != RowOutcome::kComputed,
                  outcome == RowOutcome::kFailed ? std::string_view(error) : std::string_view());
    }
  }
  writer.End();
  drain();
  out.Flush();
  if (command_line.plot_file) WritePlot(*command_line.plot_file, chart, out);
  return any_failed ? kExitCalculationFailed : kExitSuccess;
}

}  // namespace quembrel::cli
