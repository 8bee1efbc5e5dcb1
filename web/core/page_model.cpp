#include "web/core/page_model.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/str_to_float.h"
#include "design/chart.h"
#include "design/design_number.h"
#include "design/design_table.h"
#include "design/engineering_notation.h"
#include "design/si_design.h"
#include "design/svg_writer.h"
#include "design/sweep.h"
#include "design/sweep_table.h"
#include "design/table_writer.h"
#include "design/window_line.h"

namespace quembrel::web {
namespace {

using design::DesignInputs;
using design::Input;

// The page always writes numbers with ".", whatever the browser's language,
// so that a link reads the same everywhere.
constexpr char kSeparator = '.';

struct ReadInputs {
  DesignInputs values{};
  std::array<std::string, design::kInputCount> errors;
  std::string reason;  // the first error
};

ReadInputs Read(const PageRequest& request) {
  ReadInputs read;
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    std::string problem;
    try {
      read.values[i] = design::ReadDesignNumber(input, request.inputs[i]);
      if (const auto error = design::CheckInput(input, read.values[i])) problem = error->what();
    } catch (const design::DesignError& e) {
      problem = e.what();
    }
    if (!problem.empty() && read.reason.empty()) read.reason = problem;
    read.errors[i] = std::move(problem);
  }
  return read;
}

std::optional<design::ESeries> Series(const PageRequest& request) {
  return design::ESeriesByName(request.series);
}

// The chart's range, or why it cannot be drawn: the designer's rules.
std::variant<design::Sweep, std::string> ResolveSweep(const PageRequest& request,
                                                      const DesignInputs& values) {
  const Input input = design::InputByName(request.sweep_input).value_or(Input::kQ);
  design::Sweep sweep = design::DefaultSweep(input, design::At(values, input));
  sweep.logarithmic = request.logarithmic;
  if (request.sweep_around) return sweep;
  const std::string_view unit = design::InputUnit(input);
  try {
    sweep.from = design::ReadDesignNumber("the sweep's start", unit, request.sweep_from);
    sweep.to = design::ReadDesignNumber("the sweep's end", unit, request.sweep_to);
  } catch (const design::DesignError& e) {
    return std::string(e.what());
  }
  if (const auto problem = design::SweepRangeProblem(sweep.from, sweep.to, sweep.logarithmic))
    return *problem;
  return sweep;
}

class Json {
 public:
  void Key(std::string_view key) {
    Comma();
    out_ += '"';
    out_ += key;
    out_ += "\":";
    fresh_ = true;
  }
  void String(std::string_view text) {
    Comma();
    out_ += '"';
    out_ += design::JsonEscaped(text);
    out_ += '"';
  }
  void Open(char bracket) {
    Comma();
    out_ += bracket;
    fresh_ = true;
  }
  void Close(char bracket) {
    out_ += bracket;
    fresh_ = false;
  }
  std::string Take() { return std::move(out_); }

 private:
  void Comma() {
    if (!fresh_) out_ += ',';
    fresh_ = false;
  }
  std::string out_;
  bool fresh_ = true;
};

void Cells(Json& json, std::string_view key, std::size_t from, std::size_t to,
           const std::vector<design::TableColumn>& columns,
           const std::vector<design::TableCell>& cells,
           const std::optional<design::ESeries>& series) {
  json.Key(key);
  json.Open('[');
  for (std::size_t i = from; i < to && i < cells.size(); ++i) {
    json.Open('{');
    json.Key("key");
    json.String(columns[i].key);
    json.Key("label");
    json.String(design::ColumnLabel(i, series));
    json.Key("text");
    json.String(cells[i].human);
    json.Close('}');
  }
  json.Close(']');
}

}  // namespace

PageAnswer PageModel(const PageRequest& request) {
  SetDecimalSeparator(kSeparator);
  const ReadInputs read = Read(request);
  const auto series = Series(request);
  std::string reason = read.reason;
  std::optional<design::DesignRow> row;
  if (reason.empty()) {
    try {
      row = design::EvaluateDesign(read.values,
                                   {series, design::kDefaultDampingPeakDb, true, std::nullopt});
    } catch (const design::DesignError& e) {
      reason = e.what();
    }
  }

  Json json;
  json.Open('{');
  json.Key("fields");
  json.Open('[');
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    json.Open('{');
    json.Key("key");
    json.String(design::InputName(static_cast<Input>(i)));
    json.Key("error");
    json.String(read.errors[i]);
    json.Close('}');
  }
  json.Close(']');
  json.Key("reason");
  json.String(reason);

  const std::array<std::string_view, 6> texts = {request.inputs[0], request.inputs[1],
                                                 request.inputs[2], request.inputs[3],
                                                 request.inputs[4], request.inputs[5]};
  json.Key("window");
  json.String(design::WindowLine(texts));

  std::vector<design::TableCell> cells;
  const std::vector<design::TableColumn> columns = design::DesignColumns(series);
  if (row) design::DesignCells(*row, series, kSeparator, cells, design::CellForms::kHuman);
  const std::size_t parts_end = series ? 8 : 4;
  Cells(json, "results", 0, 4, columns, cells, series);
  Cells(json, "parts", 4, series ? parts_end : 4, columns, cells, series);
  Cells(json, "ratings", parts_end, cells.size(), columns, cells, series);
  json.Key("warnings");
  json.Open('[');
  if (row)
    for (const std::string& warning : design::DesignWarnings(*row, kSeparator))
      json.String(warning);
  json.Close(']');
  json.Key("copy");
  json.String(row ? design::DesignText(*row, series, cells, kSeparator) : std::string());

  json.Key("sweep");
  json.Open('{');
  std::string svg;
  if (row) {
    const auto sweep = ResolveSweep(request, read.values);
    if (const auto* s = std::get_if<design::Sweep>(&sweep)) {
      json.Key("from");
      json.String(design::ShortestText(s->from, kSeparator));
      json.Key("to");
      json.String(design::ShortestText(s->to, kSeparator));
      json.Key("error");
      json.String("");
      const design::ChartData data = design::SweepChartData(read.values, *s, row->design);
      svg = design::ChartSvg(design::LayoutChart(data, request.chart_width, request.chart_height));
    } else {
      json.Key("error");
      json.String(std::get<std::string>(sweep));
    }
  }
  json.Close('}');
  json.Close('}');
  return {json.Take(), std::move(svg)};
}

std::string SweepCsvFor(const PageRequest& request) {
  SetDecimalSeparator(kSeparator);
  const ReadInputs read = Read(request);
  if (!read.reason.empty()) return {};
  const auto sweep = ResolveSweep(request, read.values);
  const auto* s = std::get_if<design::Sweep>(&sweep);
  if (s == nullptr) return {};
  return design::SweepCsv(read.values, *s, Series(request));
}

}  // namespace quembrel::web
