/*
 * Works out what a front end shows for one request: texts become numbers or reasons, the rectifier
 * fills in the values it gives, the design is evaluated, and figures, warnings, parts list and
 * chart follow from its row. Update runs these steps in order and keeps the request, the answer
 * and the options. The export methods work from that kept state, so they describe the last Update.
 * A DesignError from reading a text is caught next to the read and kept as a reason, so one bad
 * field does not hide the problems of the others.
 */
#include "design/session/session.h"

#include <cmath>
#include <limits>
#include <variant>

#include "calc/decimal_separator.h"
#include "design/chart/sweep_chart.h"
#include "design/model/rectifier.h"
#include "design/session/window_line.h"
#include "design/sweep/sweep_table.h"
#include "design/text/design_number.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

// Marks an input without a value. NaN compares unequal even to itself, so it has to be tested with
// std::isnan.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The damping target's number above 0, or none and why not in reason;
// worded as the inputs' rules are ("q must be greater than 1").
std::optional<double> ReadDampingPeak(const std::string& text, std::string& reason) {
  // Cleared at the start, so that an empty reason on return means a value was read.
  reason.clear();
  const std::string name = "the damping peak target";
  try {
    const double value = ReadDesignNumber(name, "dB", text);
    if (value > 0) return value;
    reason = name + " must be greater than 0";
  } catch (const DesignError& e) {
    reason = e.what();
  }
  return std::nullopt;
}

// What a field shows for a value the rectifier gives.
std::string DerivedText(double value, char separator) {
  return std::isnan(value) ? "\u2014" : ShortestText(value, separator);
}

// Decides which typed texts are ignored: none for kGiven, fc and Em1 for kIdeal, and m as well for
// a real kind. ReadAll skips these inputs, Derive fills them, and ResolveSweep asks here whether a
// real source gives the chart's input.
bool Derived(const SessionRequest& request, Input input) {
  if (request.rectifier == RectifierChoice::kGiven) return false;
  return input == Input::kFc || input == Input::kEm1 ||
         (input == Input::kM && SourceKind(request.rectifier));
}

// The choke's resistance and the capacitor's ESR, read with every rectifier:
// the design and the simulated circuit have them with every kind.
void ReadLosses(const SessionRequest& request, SessionAnswer& a) {
  const auto choke = static_cast<std::size_t>(SourceField::kChokeResistance);
  try {
    // When the read throws, nothing is assigned and the resistance keeps its default of 0.
    a.choke_resistance = ReadSourceField(SourceField::kChokeResistance, request.source[choke],
                                         Naming::kField, request.separator);
  } catch (const DesignError& e) {
    a.source_reasons[choke] = e.what();
  }
  const std::string name = "the capacitor's ESR";
  try {
    a.esr = ReadDesignNumber(name, "Ohm", request.esr);
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (!(a.esr >= 0)) a.esr_reason = name + " must be at least 0";
  } catch (const DesignError& e) {
    a.esr_reason = e.what();
  }
  // A negative number has been stored by now, so it is put back to 0: a value with a reason
  // against it must not reach the options.
  if (!a.esr_reason.empty()) a.esr = 0;
}

// The mains and, with a real kind, the source's numbers; each reason into
// the answer. The source is none while any of its numbers has no value.
std::optional<double> ReadSourceTexts(const SessionRequest& request, SessionAnswer& a,
                                      std::optional<SourceParameters>& source,
                                      double& choke_resistance) {
  std::optional<double> mains_hz;
  // With kGiven the mains text is not even read, so an unusable one gives no reason and does not
  // stop the design.
  if (request.rectifier == RectifierChoice::kGiven) return mains_hz;
  try {
    mains_hz = ReadMainsFrequency(request.mains, Naming::kField, request.separator);
  } catch (const DesignError& e) {
    a.mains_reason = e.what();
  }
  const std::optional<RectifierKind> kind = SourceKind(request.rectifier);
  // The ideal rectifier needs the mains alone, so the source's texts stay unread.
  if (!kind) return mains_hz;
  std::array<double, kSourceFieldCount> values{};
  bool all = true;
  for (std::size_t i = 0; i < kSourceFieldCount; ++i) {
    // ReadLosses has read this field already and must run first; its value and reason are reused
    // here, so a bad text still keeps the source from being made.
    if (static_cast<SourceField>(i) == SourceField::kChokeResistance) {
      values[i] = a.choke_resistance;
      all = all && a.source_reasons[i].empty();
      continue;
    }
    try {
      values[i] = ReadSourceField(static_cast<SourceField>(i), request.source[i], Naming::kField,
                                  request.separator);
    } catch (const DesignError& e) {
      a.source_reasons[i] = e.what();
      // The loop goes on after a failure, so that each bad field gets its own reason in one pass.
      all = false;
    }
  }
  if (!all || !mains_hz) return mains_hz;
  const auto at = [&values](SourceField field) { return values[static_cast<std::size_t>(field)]; };
  // The values are given by position, so their order must follow the members of SourceParameters.
  source = SourceParameters{*kind,
                            *mains_hz,
                            at(SourceField::kWindingResistance),
                            at(SourceField::kLeakageInductance),
                            at(SourceField::kDiodeDrop),
                            at(SourceField::kDiodeResistance)};
  choke_resistance = at(SourceField::kChokeResistance);
  return mains_hz;
}

// What the rectifier gives, into the values and the fields that show them:
// fc = m·mains and the ideal rectifier's Em1 for Eo, and a real kind's m.
void Derive(const SessionRequest& request, std::optional<double> mains_hz, SessionAnswer& a) {
  // Needs the typed inputs read first: a real kind's Em1 follows from Eo, and the ideal rectifier
  // works on the values read so far.
  if (request.rectifier == RectifierChoice::kGiven) return;
  if (const auto kind = SourceKind(request.rectifier)) {
    const double m = PulseCount(*kind), eo = At(a.values, Input::kEo);
    At(a.values, Input::kM) = m;
    // For a bridge on 50 Hz mains m is 2, so fc becomes 100. Without usable mains m is still
    // known, but fc has no value.
    At(a.values, Input::kFc) = mains_hz ? m * *mains_hz : kNoValue;
    // Eo may be NaN or break its own rule at this point, so it is checked before Em1 is worked out
    // from it.
    At(a.values, Input::kEm1) = CheckInput(Input::kEo, eo) ? kNoValue : IdealEm1(m, eo);
  } else if (mains_hz) {
    SetIdealRectifier(a.values, *mains_hz);
  }
  // Comes last because the texts are made from the values set above; one still without a value
  // shows as a dash.
  for (std::size_t i = 0; i < kInputCount; ++i)
    if (Derived(request, static_cast<Input>(i)))
      a.derived[i] = DerivedText(a.values[i], request.separator);
}

// Reads the inputs and the options into the answer and options; returns the
// first reason there is no design, or none.
std::string ReadAll(const SessionRequest& request, SessionAnswer& a, DesignOptions& options) {
  // Holds the first problem in a fixed order: inputs, mains, source fields, damping target, ESR.
  // The other reasons stay beside their own fields.
  std::string reason;
  for (std::size_t i = 0; i < kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    std::string& problem = a.input_reasons[i];
    // Set before reading, so that a text that is no number, or an input the rectifier gives, does
    // not show the 0 the answer starts with.
    a.values[i] = kNoValue;
    if (Derived(request, input)) continue;
    // A number that breaks its rule stays in values next to its reason, so later code must look at
    // the reason and not just for NaN.
    if (const auto error = ReadInputText(input, request.texts[i], a.values[i]))
      problem = error->what();
    if (reason.empty()) reason = problem;
  }
  // Before ReadSourceTexts, which reuses the choke's resistance and its reason.
  ReadLosses(request, a);
  options.choke_resistance = a.choke_resistance;
  options.esr = a.esr;
  const std::optional<double> mains_hz =
      ReadSourceTexts(request, a, options.source, options.choke_resistance);
  // After the inputs and the mains, as it works from both.
  Derive(request, mains_hz, a);
  const std::optional<double> damping_dB = ReadDampingPeak(request.damping_peak, a.damping_reason);
  options.series = request.series;
  // Without a usable target the default stays in options, but the reason collected below then
  // stops the design.
  if (damping_dB) options.damping_target_dB = *damping_dB;
  if (reason.empty()) reason = a.mains_reason;
  // The choke's reason is among these with every rectifier, so an unreadable choke resistance
  // stops a design even for kGiven.
  for (const std::string& problem : a.source_reasons)
    if (reason.empty()) reason = problem;
  if (reason.empty()) reason = a.damping_reason;
  if (reason.empty()) reason = a.esr_reason;
  return reason;
}

// Sorts the row's cells into the groups a front end shows. It needs a.row and a.cells, so Update
// calls it only after DesignCells.
void GroupFigures(const SessionRequest& request, SessionAnswer& a) {
  const bool source = a.row->source.has_value(), losses = LossFigures(*a.row);
  // Columns, groups, labels and cells are matched by index alone. All the calls must therefore get
  // the same series and flags, or figures would land under the wrong key.
  const std::vector<TableColumn> columns =
      DesignColumns(request.series, false, source, false, losses);
  const std::vector<FigureGroup> groups =
      ColumnGroups(request.series, false, source, false, losses);
  for (std::size_t i = 0; i < columns.size() && i < a.cells.size(); ++i) {
    Figure figure{columns[i].key,
                  std::string(ColumnLabel(i, request.series, false, source, false, losses)),
                  a.cells[i]};
    // There is no default case, so a figure of a group added later would be dropped until it gets
    // a case here.
    switch (groups[i]) {
      case FigureGroup::kDesign:
        a.figures.design.push_back(std::move(figure));
        break;
      case FigureGroup::kParts:
        a.figures.parts.push_back(std::move(figure));
        break;
      case FigureGroup::kSource:
        a.figures.source.push_back(std::move(figure));
        break;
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
  // A real source's design takes no fc or Em1 of its own: its curves would be flat.
  if (SourceKind(request.rectifier) && Derived(request, request.sweep_input))
    return "the chart cannot run along " + std::string(InputName(request.sweep_input)) +
           ", which the source gives";
  // Worked out even when the range is typed; from and to are then replaced below.
  const Sweep around = DefaultSweep(request.sweep_input, At(values, request.sweep_input));
  double from = around.from, to = around.to;
  if (!request.around_design) {
    const std::string_view unit = InputUnit(request.sweep_input);
    try {
      // The start is read first, so when both ends are bad only the start's reason is reported.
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
  // ChartSweep may throw its own refusal; the range it returns is checked once more before the
  // chart or the CSV uses it.
  if (const auto problem = SweepRangeProblem(sweep.from, sweep.to, sweep.logarithmic))
    return std::string(problem->what());
  return sweep;
}

// Called only with a row. It sets either the chart or chart_reason, and separately either the
// sweep or sweep_reason.
void Chart(const SessionRequest& request, const DesignOptions& options, SessionAnswer& a) {
  auto resolved = ResolveSweep(request, a.values);
  // The sweep stays at hand for the CSV export whichever chart is shown.
  if (auto* sweep = std::get_if<Sweep>(&resolved))
    a.sweep = *sweep;
  else
    a.sweep_reason = std::get<std::string>(resolved);
  // The gain chart comes from the row alone, so an unusable sweep range does not stop it; that
  // range's reason still stands in sweep_reason.
  if (request.chart == ChartKind::kGain) {
    a.chart = SessionChart{GainChartData(*a.row), GainChartGuides(*a.row), "The resonance peaks"};
    return;
  }
  if (!a.sweep) {
    a.chart_reason = a.sweep_reason;
    return;
  }
  // Takes the options the row was evaluated with, so that the curves and the marked design rest on
  // the same source, losses and series.
  ChartData data = SweepChartData(a.values, *a.sweep, a.row->design, nullptr, options);
  // Empty panels on made-up axes would say nothing; the reason does.
  if (!HasPoint(data))
    a.chart_reason = "no point of the range has a design: " + data.no_point_reason;
  else
    a.chart = SessionChart{std::move(data), {}, "The design"};
}

}  // namespace

// The real kinds follow kIdeal in RectifierKind's order.
static_assert(static_cast<int>(RectifierChoice::kBridge6) -
                  static_cast<int>(RectifierChoice::kHalfWave) ==
              static_cast<int>(RectifierKind::kBridge6));
// RectifierChoiceByKey tries the choices up to this count, so one added after kBridge6 without
// raising it would never be found.
static_assert(kRectifierChoiceCount == static_cast<std::size_t>(RectifierChoice::kBridge6) + 1);

// Shifts the choice down by kHalfWave's position: kBridge is 4 and kHalfWave 2, which gives the
// kind with value 2. The assertion above compares only the last kind, so those between must be
// kept in the same order by hand.
std::optional<RectifierKind> SourceKind(RectifierChoice choice) {
  if (choice == RectifierChoice::kGiven || choice == RectifierChoice::kIdeal) return std::nullopt;
  return static_cast<RectifierKind>(static_cast<int>(choice) -
                                    static_cast<int>(RectifierChoice::kHalfWave));
}

// Design files store these keys, so a renamed one would make files already saved fail to read.
std::string_view RectifierChoiceKey(RectifierChoice choice) {
  if (const auto kind = SourceKind(choice)) return RectifierKindName(*kind);
  return choice == RectifierChoice::kIdeal ? "ideal" : "given";
}

// Compares with what RectifierChoiceKey gives, so the two directions cannot drift apart. The match
// is exact, and an unknown key gives none.
std::optional<RectifierChoice> RectifierChoiceByKey(std::string_view key) {
  for (std::size_t i = 0; i < kRectifierChoiceCount; ++i) {
    const auto choice = static_cast<RectifierChoice>(i);
    if (RectifierChoiceKey(choice) == key) return choice;
  }
  return std::nullopt;
}

// Without a default case, a compiler that warns about unhandled enumerators can point out a choice
// that has no title.
std::string_view RectifierChoiceTitle(RectifierChoice choice) {
  switch (choice) {
    case RectifierChoice::kGiven:
      return "given fc and Em1";
    case RectifierChoice::kIdeal:
      return "ideal rectifier";
    case RectifierChoice::kHalfWave:
      return "half-wave with freewheeling diode";
    case RectifierChoice::kCentreTap:
      return "centre-tap";
    case RectifierChoice::kBridge:
      return "bridge";
    case RectifierChoice::kStar3:
      return "three-phase star";
    case RectifierChoice::kBridge6:
      return "three-phase bridge";
  }
  return {};
}

// Sets value before the rule is checked: "0.5" for q leaves 0.5 in value and still returns the
// error. A text that is no number leaves value as it was.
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
  // Kept for the export methods, which need the texts, the series and the separator after this
  // call.
  request_ = request;
  // Starts from an empty answer, so nothing of the previous design survives a failed one.
  // References handed out by earlier calls show the new answer from here on.
  SessionAnswer& a = answer_ = {};
  options_ = {};
  a.reason = ReadAll(request, a, options_);
  // The design is tried only when every text was usable; EvaluateDesign can still refuse the
  // combination, and its reason then takes the empty place.
  if (a.reason.empty()) {
    try {
      a.row = EvaluateDesign(a.values, options_);
    } catch (const DesignError& e) {
      a.reason = e.what();
    }
  }

  // The window takes the same six texts the fields show.
  std::array<std::string_view, kInputCount> shown;
  // These are views into the answer and the request, both of which outlive the WindowLine call.
  for (std::size_t i = 0; i < kInputCount; ++i)
    shown[i] = a.derived[i] ? std::string_view(*a.derived[i]) : std::string_view(request.texts[i]);
  a.window_line = WindowLine(shown);

  // Without a row the sweep is not resolved at all, so the sweep and its reason both stay empty.
  if (!a.row) {
    a.chart_reason = a.reason;
    return a;
  }
  // Fills a.cells, which GroupFigures reads next.
  DesignCells(*a.row, request.series, request.separator, a.cells);
  GroupFigures(request, a);
  a.warnings = DesignWarnings(*a.row, request.separator);
  a.parts_list = MakePartsList(*a.row, request.series, request.separator, a.choke_resistance);
  Chart(request, options_, a);
  return a;
}

// Works whichever chart is shown, because the sweep is resolved for the gain chart too.
std::optional<std::string> DesignSession::SweepCsv() const {
  if (!answer_.row || !answer_.sweep) return std::nullopt;
  // The namespace is spelled out because the member of the same name hides the free function.
  return design::SweepCsv(answer_.values, *answer_.sweep, options_);
}

std::optional<std::string> DesignSession::GainCsv() const {
  if (!answer_.row) return std::nullopt;
  return design::GainCsv(*answer_.row);
}

std::string DesignSession::DesignText() const {
  if (!answer_.row) return {};
  return design::DesignText(*answer_.row, request_.series, answer_.cells, request_.separator);
}

std::string DesignSession::InputsLine() const {
  if (!answer_.row) return {};
  // Passed to each call below, since the separator scope opened by Update has ended by now.
  const char separator = request_.separator;
  std::string line;
  const auto add = [&line](std::string_view text) {
    if (!line.empty()) line += ", ";
    line += text;
  };
  const auto named = [&add, separator](std::string_view name, double value, std::string_view unit) {
    add(std::string(name) + " = " + FormatEngineeringShortest(value, unit, separator));
  };
  for (std::size_t i = 0; i < kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    // Written from the values rather than the texts, so that inputs the rectifier gives are listed
    // too.
    add(std::string(InputName(input)) + " = " +
        InputCell(input, answer_.values[i], separator).human);
  }
  if (request_.rectifier != RectifierChoice::kGiven) {
    // Read before, or there would be no design.
    const double mains = ReadMainsFrequency(request_.mains, Naming::kField, separator);
    add(std::string(RectifierChoiceTitle(request_.rectifier)) + " on " +
        FormatEngineeringShortest(mains, "Hz", separator) + " mains");
  }
  if (SourceKind(request_.rectifier)) {
    for (std::size_t i = 0; i < kSourceFieldCount; ++i) {
      const auto field = static_cast<SourceField>(i);
      // Left out here because it is named further down, with every rectifier, when it is not 0.
      if (field == SourceField::kChokeResistance) continue;
      // Read again from the same text in the same separator as in Update, where a failure would
      // have left no design.
      named(SourceFieldKey(field),
            ReadSourceField(field, request_.source[i], Naming::kField, separator),
            SourceFieldUnit(field));
    }
  }
  if (request_.series) add(std::string(ESeriesName(*request_.series)) + " parts");
  if (answer_.choke_resistance != 0) named("R_choke", answer_.choke_resistance, "Ohm");
  if (answer_.esr != 0) named("ESR", answer_.esr, "Ohm");
  // Compares with freshly made options, so typing the default target names nothing.
  if (options_.damping_target_dB != DesignOptions{}.damping_target_dB)
    named("damping target", options_.damping_target_dB, "dB");
  return line;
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
  // The inputs still go out, followed by the reason, so that a failed design can be told apart by
  // what was typed.
  if (!answer_.row) {
    TableWriter writer(TableFormat::kTsv, columns, separator, table);
    writer.Begin();
    writer.ErrorRow(cells, answer_.reason);
    return table;
  }
  // Everything the design states, in the table's order; the simulation's
  // figures belong to a run, not to the design.
  const bool source = answer_.row->source.has_value(), losses = LossFigures(*answer_.row);
  // The same flags as in GroupFigures, again because columns, groups and cells are matched by
  // index.
  const std::vector<TableColumn> design_columns =
      DesignColumns(request_.series, false, source, false, losses);
  const std::vector<FigureGroup> groups =
      ColumnGroups(request_.series, false, source, false, losses);
  std::vector<TableCell> results;
  // Written anew with CellForms::kNumber, as the cells kept in the answer were made for display
  // without that choice.
  DesignCells(*answer_.row, request_.series, separator, results, CellForms::kNumber);
  for (std::size_t i = 0; i < design_columns.size(); ++i) {
    if (groups[i] == FigureGroup::kSimulated) continue;
    columns.push_back(design_columns[i]);
    cells.push_back(results[i]);
  }
  // The losses typed beside the inputs, last so that the inputs and the
  // design keep their columns.
  columns.push_back({"R_choke", "Ohm"});
  cells.push_back({"", ShortestText(answer_.choke_resistance)});
  columns.push_back({"ESR", "Ohm"});
  cells.push_back({"", ShortestText(answer_.esr)});
  TableWriter writer(TableFormat::kTsv, columns, separator, table);
  writer.Begin();
  writer.Row(cells);
  return table;
}

}  // namespace quembrel::design
