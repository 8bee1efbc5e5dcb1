/*
 * Turns the texts typed on the page into a design session's answer and writes it out as JSON with
 * an SVG chart, or as CSV. Each entry point sets the decimal separator, makes a session of its own
 * and calls Update before it reads anything from it. PageModel then walks the answer in document
 * order through the Json writer. Beside that it tests the typed texts itself with Unread, to tell
 * a number still being typed from one the design refuses.
 */
#include "web/core/page_model.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <vector>

#include "calc/decimal_separator.h"
#include "design/chart/svg_writer.h"
#include "design/model/design_error.h"
#include "design/session/session.h"
#include "design/table/table_writer.h"
#include "design/text/design_number.h"
#include "design/text/engineering_notation.h"
#include "design/text/source_text.h"

namespace quembrel::web {
namespace {

// The page always writes numbers with ".", whatever the browser's language,
// so that a link reads the same everywhere.
constexpr char kSeparator = '.';

// Numbers pass through as typed; only names are resolved here. An unknown rectifier falls back to
// kGiven and an unknown sweep input to kQ, so a bad name from the page never stops the request.
design::SessionRequest SessionRequestFor(const PageRequest& request) {
  design::SessionRequest session;
  std::copy(request.inputs.begin(), request.inputs.end(), session.texts.begin());
  session.series = design::ESeriesByName(request.series);
  session.rectifier =
      design::RectifierChoiceByKey(request.rectifier).value_or(design::RectifierChoice::kGiven);
  session.mains = request.mains;
  // PageModel also indexes request.source up to kSourceFieldCount, so a field added to the design
  // stops the build here until PageRequest has room for it.
  static_assert(std::tuple_size_v<decltype(request.source)> == design::kSourceFieldCount);
  std::copy(request.source.begin(), request.source.end(), session.source.begin());
  session.esr = request.esr;
  session.damping_peak = request.damping_peak;
  session.chart = request.gain_chart ? design::ChartKind::kGain : design::ChartKind::kSweep;
  session.sweep_input = design::InputByName(request.sweep_input).value_or(design::Input::kQ);
  session.around_design = request.sweep_around;
  session.sweep_from = request.sweep_from;
  session.sweep_to = request.sweep_to;
  session.logarithmic = request.logarithmic;
  session.separator = kSeparator;
  return session;
}

// Appends JSON text with one flag for the commas: fresh_ is true where the next item needs none,
// at the start, after an opening bracket and after a key. Open('{'), Key("a"), Bool(true),
// Key("b"), Bool(false), Close('}') gives {"a":true,"b":false}. Nesting is not checked: the caller
// pairs the brackets and follows each key with exactly one value.
class Json {
 public:
  // The key is written unescaped, unlike String's text, so it must hold no quote, backslash or
  // control character.
  void Key(std::string_view key) {
    Comma();
    out_ += '"';
    out_ += key;
    out_ += "\":";
    // Comma() has just cleared the flag; without setting it again the value would be written as
    // "key":,value.
    fresh_ = true;
  }
  void String(std::string_view text) {
    Comma();
    out_ += '"';
    out_ += design::JsonEscaped(text);
    out_ += '"';
  }
  void Bool(bool value) {
    Comma();
    out_ += value ? "true" : "false";
  }
  void Open(char bracket) {
    Comma();
    out_ += bracket;
    fresh_ = true;
  }
  void Close(char bracket) {
    out_ += bracket;
    // After an empty array the flag is still true from Open, and the next sibling would follow
    // "[]" without a comma.
    fresh_ = false;
  }
  // Empties the writer, so it comes last.
  std::string Take() { return std::move(out_); }

 private:
  void Comma() {
    if (!fresh_) out_ += ',';
    fresh_ = false;
  }
  std::string out_;
  bool fresh_ = true;
};

// Adds one member to the object now open; an empty list still writes its key, with [].
void Figures(Json& json, std::string_view key, const std::vector<design::Figure>& figures) {
  json.Key(key);
  json.Open('[');
  for (const design::Figure& figure : figures) {
    json.Open('{');
    json.Key("key");
    json.String(figure.key);
    json.Key("label");
    json.String(figure.label);
    json.Key("text");
    json.String(figure.cell.human);
    json.Close('}');
  }
  json.Close(']');
}

// Whether text is a number at all, whatever its value: an empty field or a
// half-typed "1e" is being retyped, and the page keeps the last design
// shown; a number the design refuses (q = 0.5) is an answer of its own.
template <typename Read>
bool Unread(Read read) {
  // The number read is dropped, since only success matters. Exceptions other than DesignError pass
  // through to the caller.
  try {
    read();
    return false;
  } catch (const design::DesignError&) {
    return true;
  }
}

}  // namespace

PageAnswer PageModel(const PageRequest& request) {
  SetDecimalSeparator(kSeparator);
  design::DesignSession session;
  // The session keeps the state of this Update: DesignText() further down is asked of it without
  // the request.
  const design::SessionAnswer& a = session.Update(SessionRequestFor(request));

  Json json;
  json.Open('{');
  // Taken through SessionRequestFor again so that an unknown name falls back exactly as it did for
  // the session.
  const design::RectifierChoice choice = SessionRequestFor(request).rectifier;
  const bool source = design::SourceKind(choice).has_value();
  bool retyping = false;
  json.Key("fields");
  json.Open('[');
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    const auto input = static_cast<design::Input>(i);
    json.Open('{');
    json.Key("key");
    json.String(design::InputName(input));
    json.Key("error");
    json.String(a.input_reasons[i]);
    // Text left in a derived input is not tested, so an empty one there does not count as
    // retyping.
    if (!a.derived[i] && Unread([&] { design::ReadDesignNumber(input, request.inputs[i]); }))
      retyping = true;
    if (a.derived[i]) {
      json.Key("shown");
      json.String(*a.derived[i]);
    }
    json.Close('}');
  }
  json.Close(']');
  // What the choice reads, so that the page lets only that be typed.
  if (choice != design::RectifierChoice::kGiven &&
      Unread([&] { design::ReadDesignNumber("mains", "Hz", request.mains); }))
    retyping = true;
  json.Key("mains");
  json.Open('{');
  json.Key("error");
  json.String(a.mains_reason);
  json.Key("read");
  json.Bool(choice != design::RectifierChoice::kGiven);
  json.Close('}');
  json.Key("sourceFields");
  json.Open('[');
  for (std::size_t i = 0; i < design::kSourceFieldCount; ++i) {
    json.Open('{');
    json.Key("key");
    json.String(design::SourceFieldKey(static_cast<design::SourceField>(i)));
    json.Key("error");
    json.String(a.source_reasons[i]);
    // The choke's resistance is part of every rectifier's design.
    const auto field = static_cast<design::SourceField>(i);
    // The same flag goes to the page and guards the test below, so a half-typed number in a field
    // that is not read leaves retyping alone.
    const bool read = source || field == design::SourceField::kChokeResistance;
    json.Key("read");
    json.Bool(read);
    json.Close('}');
    if (read && Unread([&] {
          design::ReadDesignNumber(design::SourceFieldName(field), design::SourceFieldUnit(field),
                                   request.source[i]);
        }))
      retyping = true;
  }
  json.Close(']');
  json.Key("esr");
  json.Open('{');
  json.Key("error");
  json.String(a.esr_reason);
  json.Close('}');
  if (Unread([&] { design::ReadDesignNumber("the capacitor's ESR", "Ohm", request.esr); }))
    retyping = true;
  // Written only now because the inputs, mains, source fields and ESR all feed it; a test added
  // for another field must come before this line.
  json.Key("retyping");
  json.Bool(retyping);
  json.Key("reason");
  json.String(a.reason);
  json.Key("window");
  json.String(a.window_line);
  Figures(json, "results", a.figures.design);
  Figures(json, "parts", a.figures.parts);
  Figures(json, "ratings", a.figures.ratings);
  Figures(json, "source", a.figures.source);
  // The parts list to order from, a row per part and rating.
  json.Key("partsList");
  json.Open('[');
  // Without a parts list the page still gets both keys, as [] and "".
  if (a.parts_list) {
    for (const design::PartsListRow& row : a.parts_list->rows) {
      json.Open('{');
      json.Key("part");
      json.String(row.part);
      json.Key("key");
      json.String(row.key);
      json.Key("rating");
      json.String(row.rating);
      json.Key("text");
      json.String(row.cell.human);
      json.Close('}');
    }
  }
  json.Close(']');
  json.Key("partsValues");
  json.String(a.parts_list ? a.parts_list->values : std::string());
  json.Key("warnings");
  json.Open('[');
  for (const std::string& warning : a.warnings) json.String(warning);
  json.Close(']');
  json.Key("copy");
  json.String(session.DesignText());

  json.Key("sweep");
  json.Open('{');
  std::string svg;
  // Without a row "sweep" is {} and the SVG stays empty. With one, "error" is always there, but
  // "from" and "to" only when the sweep has a range.
  if (a.row) {
    if (a.sweep) {
      json.Key("from");
      json.String(design::ShortestText(a.sweep->from, kSeparator));
      json.Key("to");
      json.String(design::ShortestText(a.sweep->to, kSeparator));
    }
    json.Key("error");
    json.String(a.chart ? std::string() : a.chart_reason);
    if (a.chart) {
      design::ChartScene scene =
          design::LayoutChart(a.chart->data, request.chart_width, request.chart_height);
      // The guides go into the scene already laid out, and must be in it before ChartSvg turns it
      // into text.
      design::AddGuides(scene, a.chart->guides);
      svg = design::ChartSvg(scene);
    }
  }
  json.Close('}');
  json.Close('}');
  // Inside braces a local is not moved implicitly, so without std::move the whole SVG text would
  // be copied.
  return {json.Take(), std::move(svg)};
}

std::string PartsCsvFor(const PageRequest& request) {
  SetDecimalSeparator(kSeparator);
  design::DesignSession session;
  const design::SessionAnswer& a = session.Update(SessionRequestFor(request));
  if (!a.parts_list) return std::string();
  return design::PartsListTable(*a.parts_list, design::TableFormat::kCsv, kSeparator);
}

std::string SweepCsvFor(const PageRequest& request) {
  SetDecimalSeparator(kSeparator);
  design::DesignSession session;
  // The answer is not needed here, but SweepCsv() depends on the state this call leaves in the
  // session.
  session.Update(SessionRequestFor(request));
  return session.SweepCsv().value_or(std::string());
}

}  // namespace quembrel::web
