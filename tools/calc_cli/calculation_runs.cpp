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
#include "design/chart.h"
#include "design/design_table.h"
#include "design/engineering_notation.h"
#include "design/file_output.h"
#include "design/svg_writer.h"
#include "design/sweep.h"
#include "design/verification.h"
#include "tools/calc_cli/result_rows.h"

namespace quembrel::cli {
namespace {

constexpr std::size_t kFieldCount = 6;
constexpr double kPlotWidth = 900;
constexpr double kPlotHeight = 720;
constexpr std::uint32_t kMaxPlotPoints = 4000;

using design::TableCell;
using design::TableFormat;
using design::TableWriter;

// Splits a batch line at its tabs. Returns the number of fields, which may be
// more than the six it stores.
std::size_t SplitFields(std::string_view line, FilterInputTexts& fields) {
  std::size_t count = 0;
  const char* start = line.data();
  const char* const end = start + line.size();
  for (;;) {
    const auto* tab = start == end ? nullptr
                                   : static_cast<const char*>(std::memchr(
                                         start, '\t', static_cast<std::size_t>(end - start)));
    const char* const field_end = tab != nullptr ? tab : end;
    if (count < kFieldCount)
      fields[count] = std::string_view(start, static_cast<std::size_t>(field_end - start));
    ++count;
    if (tab == nullptr) return count;
    start = tab + 1;
  }
}

std::string WrongFieldCountMessage(std::size_t count) {
  return "Expected 6 tab-separated fields, found " + std::to_string(count);
}

bool IsSkipped(std::string_view line) {
  if (!line.empty() && line.front() == '#') return true;
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

FilterInputTexts InputTexts(std::span<const std::string_view> inputs) {
  FilterInputTexts texts{};
  for (std::size_t i = 0; i < kFieldCount && i < inputs.size(); ++i) texts[i] = inputs[i];
  return texts;
}

void AppendToStandardError(const std::string& text, const std::string& /*caption*/) {
  WriteStandardError(text + '\n');
}

// The window's command writing its text rows straight into the buffer: the
// batch's common case, kept free of per-row allocations.
int RunWindowTextBatch(LineReader& in, BufferedWriter& out, bool skip_header) {
  std::uint64_t line_number = 0;
  MathErrorBoxScope box([&line_number](const std::string& text, const std::string& /*caption*/) {
    WriteStandardError("line " + std::to_string(line_number) + ": " + text + '\n');
  });

  bool any_failed = false;
  FilterInputTexts fields{};
  std::string_view line;
  while (in.Next(line)) {
    ++line_number;
    if ((skip_header && line_number == 1) || IsSkipped(line)) continue;
    const std::size_t count = SplitFields(line, fields);
    if (count != kFieldCount) {
      out.Append("error\t");
      out.Append(ErrorBoxText(WrongFieldCountMessage(count)));
      out.Append('\n');
      any_failed = true;
      continue;
    }
    try {
      // Calculate's two halves, its texts written straight into the output.
      const FilterQuantities q = ComputeFilter(fields);
      char* text = out.Reserve(4 * (kFixed92Capacity + 1));
      for (const Single value : {q.Rn, q.L1, q.C1, q.Ff}) {
        text = WriteFixed92(text, value);
        *text++ = '\t';
      }
      text[-1] = '\n';
      out.Commit(text);
      if (std::isnan(q.Ff)) any_failed = true;
    } catch (const Exception& error) {
      out.Append("error\t");
      out.Append(ErrorBoxText(error.Message()));
      out.Append('\n');
      any_failed = true;
    }
  }
  out.Flush();
  return any_failed ? kExitCalculationFailed : kExitSuccess;
}

// Moves what the table writer produced into the output buffer.
void Drain(std::string& table, BufferedWriter& out) {
  out.Append(table);
  table.clear();
}

void WritePlot(std::string_view file, design::ChartData& data) {
  const design::ChartScene scene = design::LayoutChart(data, kPlotWidth, kPlotHeight);
  const std::string svg = design::ChartSvg(scene);
  if (const auto failure = design::WriteFileWhole(std::string(file), svg))
    throw IoError(failure->message);
}

// The design's circuit as a netlist file, written whole or not at all.
void WriteNetlist(std::string_view file, const ResultRows& rows, const CommandLine& command_line) {
  const auto* design_rows = rows.Design();
  if (design_rows == nullptr) return;
  std::string netlist;
  try {
    netlist = design::DesignNetlist(
        *design_rows, design::CircuitOptions{command_line.choke_resistance, command_line.esr});
  } catch (const design::DesignError& error) {
    throw IoError(std::string("cannot write the netlist: ") + error.what());
  }
  if (const auto failure = design::WriteFileWhole(std::string(file), netlist))
    throw IoError(failure->message);
}

}  // namespace

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

int RunSingle(const CommandLine& command_line, BufferedWriter& out) {
  const std::unique_ptr<ResultRows> rows = MakeResultRows(command_line);
  MathErrorBoxScope box(AppendToStandardError);
  std::vector<TableCell> cells;
  std::array<double, 3> plotted{};
  std::string error;
  const RowOutcome outcome = rows->Compute(InputTexts(command_line.inputs), cells, plotted, error);

  if (outcome == RowOutcome::kFailed) {
    if (command_line.format == TableFormat::kText) {
      // The window's messages stand alone, as its error box shows them; the
      // design's say whose they are.
      WriteStandardError((command_line.si ? "quembrel-calc: " : "") + error + '\n');
      return kExitCalculationFailed;
    }
  } else if (command_line.netlist_file) {
    WriteNetlist(*command_line.netlist_file, *rows, command_line);
  }
  if (command_line.format == TableFormat::kText) {
    out.Append(rows->NamedLines(cells));
  } else {
    std::string table;
    TableWriter writer(command_line.format, rows->Columns(), DecimalSeparator(), table);
    writer.Begin();
    if (outcome == RowOutcome::kFailed)
      writer.ErrorRow({}, error);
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
  std::uint64_t line_number = 0;
  MathErrorBoxScope box([&line_number](const std::string& text, const std::string& /*caption*/) {
    WriteStandardError("line " + std::to_string(line_number) + ": " + text + '\n');
  });

  std::string table;
  TableWriter writer(command_line.format, rows->Columns(), DecimalSeparator(), table);
  writer.Begin();
  bool any_failed = false;
  FilterInputTexts fields{};
  std::vector<TableCell> cells;
  std::array<double, 3> plotted{};
  std::string error;
  std::string_view line;
  while (in.Next(line)) {
    ++line_number;
    if ((command_line.header && line_number == 1) || IsSkipped(line)) continue;
    const std::size_t count = SplitFields(line, fields);
    RowOutcome outcome = RowOutcome::kFailed;
    if (count != kFieldCount)
      error = ErrorBoxText(WrongFieldCountMessage(count));
    else
      outcome = rows->Compute(fields, cells, plotted, error);
    if (outcome == RowOutcome::kFailed)
      writer.ErrorRow({}, error);
    else
      writer.Row(cells);
    if (outcome != RowOutcome::kComputed) any_failed = true;
    Drain(table, out);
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
  TableWriter writer(command_line.format, std::move(columns), separator, table);

  design::ChartData chart;
  if (command_line.plot_file) {
    chart.x_name = std::string(design::InputName(sweep.input));
    chart.x_unit = std::string(design::InputUnit(sweep.input));
    chart.x_logarithmic = sweep.logarithmic;
    chart.curves = rows->Curves();
    chart.title = std::string(command_line.si ? "Filter design" : "Quembrel window's results") +
                  " against " + chart.x_name;
  }
  // A chart shows no more points than it has pixels: keep every stride-th
  // point (and the last), so that a long sweep plots in bounded memory.
  const std::uint32_t stride = std::max<std::uint32_t>(1, sweep.count / kMaxPlotPoints);

  FilterInputTexts texts = InputTexts(command_line.inputs);
  const auto swept = static_cast<std::size_t>(sweep.input);
  writer.Begin();
  bool any_failed = false;
  std::vector<TableCell> row(1);
  std::vector<TableCell> cells;
  std::array<double, 3> plotted{};
  std::string error;
  for (std::uint32_t i = 0; i < sweep.count; ++i) {
    const double point = sweep.Point(i);
    row.resize(1);
    row[0] = design::InputCell(point, separator);
    texts[swept] = row[0].human;
    const RowOutcome outcome = rows->ComputePoint(texts, swept, point, cells, plotted, error);
    if (outcome == RowOutcome::kFailed) {
      writer.ErrorRow(row, error);
      plotted.fill(std::numeric_limits<double>::quiet_NaN());
    } else {
      row.insert(row.end(), cells.begin(), cells.end());
      writer.Row(row);
    }
    if (outcome != RowOutcome::kComputed) any_failed = true;
    if (command_line.plot_file && (i % stride == 0 || i + 1 == sweep.count)) {
      chart.x.push_back(point);
      for (std::size_t k = 0; k < plotted.size(); ++k) chart.curves[k].values.push_back(plotted[k]);
    }
    if (table.size() >= 1 << 16) Drain(table, out);
  }
  writer.End();
  Drain(table, out);
  out.Flush();
  if (command_line.plot_file) WritePlot(*command_line.plot_file, chart);
  return any_failed ? kExitCalculationFailed : kExitSuccess;
}

}  // namespace quembrel::cli
