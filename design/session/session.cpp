#include "design/session/session.h"

#include <cmath>
#include <limits>
#include <variant>

#include "calc/decimal_separator.h"
#include "design/chart/sweep_chart.h"
#include "design/session/window_line.h"
#include "design/sweep/sweep_table.h"
#include "design/text/design_number.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// An option's number above 0, or none and why not in reason; worded as the
// inputs' rules are ("fc must be greater than 0").
std::optional<double> ReadOption(const std::string& text, const std::string& name,
                                 std::string_view unit, std::string& reason) {
  reason.clear();
  try {
    const double value = ReadDesignNumber(name, unit, text);
    if (value > 0) return value;
    reason = name + " must be greater than 0";
  } catch (const DesignError& e) {
    reason = e.what();
  }
  return std::nullopt;
}

bool Derived(const SessionRequest& request, Input input) {
  return request.ideal_rectifier && (input == Input::kFc || input == Input::kEm1);
}

// Reads the inputs and the options into the answer; returns the first
// reason there is no design, or none.
std::string ReadAll(const SessionRequest& request, SessionAnswer& a,
                    std::optional<double>& damping_dB) {
  std::string reason;
  for (std::size_t i = 0; i < kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    std::string& problem = a.input_reasons[i];
    a.values[i] = kNoValue;
    if (Derived(request, input)) continue;
    if (const auto error = ReadInputText(input, request.texts[i], a.values[i]))
      problem = error->what();
    if (reason.empty()) reason = problem;
  }
  std::optional<double> mains_hz;
  if (request.ideal_rectifier)
    mains_hz = ReadOption(request.mains, "the mains frequency", "Hz", a.mains_reason);
  damping_dB = ReadOption(request.damping_peak, "the damping peak target", "dB", a.damping_reason);
  if (mains_hz) SetIdealRectifier(a.values, *mains_hz);
  if (request.ideal_rectifier)
    for (const Input input : {Input::kFc, Input::kEm1}) {
      const double value = At(a.values, input);
      a.derived[static_cast<std::size_t>(input)] =
          std::isnan(value) ? "\u2014" : ShortestText(value, request.separator);
    }
  if (reason.empty()) reason = a.mains_reason;
  if (reason.empty()) reason = a.damping_reason;
  return reason;
}

void GroupFigures(const SessionRequest& request, SessionAnswer& a) {
  const std::vector<TableColumn> columns = DesignColumns(request.series);
  const std::vector<FigureGroup> groups = ColumnGroups(request.series);
  for (std::size_t i = 0; i < columns.size() && i < a.cells.size(); ++i) {
    Figure figure{columns[i].key, std::string(ColumnLabel(i, request.series)), a.cells[i]};
    switch (groups[i]) {
      case FigureGroup::kDesign:
        a.figures.design.push_back(std::move(figure));
        break;
      case FigureGroup::kParts:
        a.figures.parts.push_back(std::move(figure));
        break;
      case FigureGroup::kSource:
      case FigureGroup::kRatings:
      case FigureGroup::kSimulated:
        a.figures.ratings.push_back(std::move(figure));
        break;
    }
  }
}

// The chart's range: around the design's value or as typed, and usable.
std::variant<Sweep, std::string> ResolveSweep(const SessionRequest& request,
                                              const DesignInputs& values) {
  const Sweep around = DefaultSweep(request.sweep_input, At(values, request.sweep_input));
  double from = around.from, to = around.to;
  if (!request.around_design) {
    const std::string_view unit = InputUnit(request.sweep_input);
    try {
      from = ReadDesignNumber("the sweep's start", unit, request.sweep_from);
      to = ReadDesignNumber("the sweep's end", unit, request.sweep_to);
    } catch (const DesignError& e) {
      return std::string(e.what());
    }
  }
  Sweep sweep;
  try {
    sweep = ChartSweep(request.sweep_input, from, to, request.logarithmic, request.separator);
  } catch (const DesignError& e) {
    return std::string(e.what());
  }
  if (const auto problem = SweepRangeProblem(sweep.from, sweep.to, sweep.logarithmic))
    return std::string(problem->what());
  return sweep;
}

void Chart(const SessionRequest& request, SessionAnswer& a) {
  auto resolved = ResolveSweep(request, a.values);
  // The sweep stays at hand for the CSV export whichever chart is shown.
  if (auto* sweep = std::get_if<Sweep>(&resolved))
    a.sweep = *sweep;
  else
    a.sweep_reason = std::get<std::string>(resolved);
  if (request.chart == ChartKind::kGain) {
    a.chart = SessionChart{GainChartData(*a.row), GainChartGuides(*a.row), "The resonance peaks"};
    return;
  }
  if (!a.sweep) {
    a.chart_reason = a.sweep_reason;
    return;
  }
  ChartData data = SweepChartData(a.values, *a.sweep, a.row->design);
  // Empty panels on made-up axes would say nothing; the reason does.
  if (!HasPoint(data))
    a.chart_reason = "no point of the range has a design: " + data.no_point_reason;
  else
    a.chart = SessionChart{std::move(data), {}, "The design"};
}

}  // namespace

std::optional<DesignError> ReadInputText(Input input, std::string_view text, double& value) {
  try {
    value = ReadDesignNumber(input, text);
  } catch (const DesignError& e) {
    return e;
  }
  return CheckInput(input, value);
}

const SessionAnswer& DesignSession::Update(const SessionRequest& request) {
  // The texts, the window's own among them, are read in the request's separator.
  const DecimalSeparatorScope separator(request.separator);
  request_ = request;
  SessionAnswer& a = answer_ = {};
  std::optional<double> damping_dB;
  a.reason = ReadAll(request, a, damping_dB);
  if (a.reason.empty()) {
    try {
      DesignOptions options;
      options.series = request.series;
      options.damping_target_dB = *damping_dB;
      a.row = EvaluateDesign(a.values, options);
    } catch (const DesignError& e) {
      a.reason = e.what();
    }
  }

  // The window takes the same six texts the fields show.
  std::array<std::string_view, kInputCount> shown;
  for (std::size_t i = 0; i < kInputCount; ++i)
    shown[i] = a.derived[i] ? std::string_view(*a.derived[i]) : std::string_view(request.texts[i]);
  a.window_line = WindowLine(shown);

  if (!a.row) {
    a.chart_reason = a.reason;
    return a;
  }
  DesignCells(*a.row, request.series, request.separator, a.cells);
  GroupFigures(request, a);
  a.warnings = DesignWarnings(*a.row, request.separator);
  Chart(request, a);
  return a;
}

std::optional<std::string> DesignSession::SweepCsv() const {
  if (!answer_.row || !answer_.sweep) return std::nullopt;
  return design::SweepCsv(answer_.values, *answer_.sweep, request_.series);
}

std::optional<std::string> DesignSession::GainCsv() const {
  if (!answer_.row) return std::nullopt;
  return design::GainCsv(*answer_.row);
}

std::string DesignSession::DesignText() const {
  if (!answer_.row) return {};
  return design::DesignText(*answer_.row, request_.series, answer_.cells, request_.separator);
}

std::string DesignSession::CopyTable() const {
  const char separator = request_.separator;
  std::vector<TableColumn> columns;
  std::vector<TableCell> cells;
  for (std::size_t i = 0; i < kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    columns.push_back(InputColumn(input));
    // An input without a value goes as typed, beside the reason.
    if (answer_.input_reasons[i].empty() && !std::isnan(answer_.values[i]))
      cells.push_back(InputCell(answer_.values[i], separator));
    else
      cells.push_back({request_.texts[i], request_.texts[i]});
  }
  std::string table;
  if (!answer_.row) {
    TableWriter writer(TableFormat::kTsv, columns, separator, table);
    writer.Begin();
    writer.ErrorRow(cells, answer_.reason);
    return table;
  }
  // What a front end shows: the design's figures and the parts', which lead
  // the table; the ratings after them are for the exports.
  const std::vector<TableColumn> design_columns = DesignColumns(request_.series);
  const std::vector<FigureGroup> groups = ColumnGroups(request_.series);
  std::vector<TableCell> results;
  DesignCells(*answer_.row, request_.series, separator, results, CellForms::kNumber);
  for (std::size_t i = 0; i < design_columns.size(); ++i) {
    if (groups[i] != FigureGroup::kDesign && groups[i] != FigureGroup::kParts) continue;
    columns.push_back(design_columns[i]);
    cells.push_back(results[i]);
  }
  TableWriter writer(TableFormat::kTsv, columns, separator, table);
  writer.Begin();
  writer.Row(cells);
  return table;
}

}  // namespace quembrel::design
