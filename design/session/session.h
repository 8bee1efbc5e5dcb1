// The one place that turns what a user typed and chose into everything a
// front end shows: the designer wires its widgets to a session, the page
// converts its answer to JSON, and neither decides anything about the design
// itself. Options in, results and messages out.
//
//   DesignSession session;
//   SessionRequest request;
//   request.texts = {"2", "100", "8", "12", "20", "2"};
//   const SessionAnswer& a = session.Update(request);
//   a.figures.design[1].cell.human   -> "6.632 mH"
//   a.sweep->from, a.sweep->to       -> 5, 80 (q ÷ 4 to × 4)
//
//   request.rectifier = RectifierChoice::kBridge;   a real bridge on 50 Hz mains:
//   request.source = {"0.12", "0.3m", "0.8", "0", "0"};
//   a.derived[0], a.derived[1]       -> "2", "100": m and fc = m·mains
//   a.figures.source[0].key          -> "V_secondary_rms"
//
//   request.texts[4] = "0.5";
//   session.Update(request).reason   -> "q must be greater than 1: a filter with q ≤ 1 does not
//                                       smooth", and input_reasons[4] the same
//
// The texts are read in request.separator (design_number.h), and the texts
// of the answer are written with it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "design/chart/chart.h"
#include "design/chart/gain_chart.h"
#include "design/model/e_series.h"
#include "design/model/si_design.h"
#include "design/model/source.h"
#include "design/sweep/sweep.h"
#include "design/table/design_table.h"
#include "design/table/parts_list.h"
#include "design/text/source_text.h"

namespace quembrel::design {

enum class ChartKind { kSweep, kGain };

// Where the ripple comes from: fc and Em1 as typed, an ideal rectifier on the
// mains (which gives fc and Em1), or a real source of one kind on the mains
// (which gives m, fc and Em1, and has windings and diodes: source.h).
enum class RectifierChoice { kGiven, kIdeal, kHalfWave, kCentreTap, kBridge, kStar3, kBridge6 };
inline constexpr std::size_t kRectifierChoiceCount = 7;

// The real kind a choice stands for; none for kGiven and kIdeal.
std::optional<RectifierKind> SourceKind(RectifierChoice choice);
// "given", "ideal", and the kinds' names ("bridge"): in settings and links.
std::string_view RectifierChoiceKey(RectifierChoice choice);
std::optional<RectifierChoice> RectifierChoiceByKey(std::string_view key);
// What a list of choices shows: "given fc and Em1", "ideal rectifier",
// "half-wave with freewheeling diode", "centre-tap", "bridge",
// "three-phase star", "three-phase bridge".
std::string_view RectifierChoiceTitle(RectifierChoice choice);

// What the user typed and chose, as a front end holds it.
struct SessionRequest {
  std::array<std::string, kInputCount> texts;  // m, fc, Em1, Eo, q, In as typed
  std::optional<ESeries> series;
  // The texts of what the rectifier gives are not read: fc and Em1 of an
  // ideal one, m too of a real one.
  RectifierChoice rectifier = RectifierChoice::kGiven;
  std::string mains = "50";  // Hz
  // The real source's numbers as typed, in SourceField's order; read only
  // with a real kind, but for the choke's resistance, which is always read:
  // the design and the simulated circuit count it with every rectifier.
  std::array<std::string, kSourceFieldCount> source = {"0", "0", "0", "0", "0"};
  // Ohm, the capacitor's series resistance: in the ideal rectifier's design
  // and in every simulated circuit.
  std::string esr = "0";
  std::string damping_peak = "6";  // dB: above it a damping branch is proposed
  ChartKind chart = ChartKind::kSweep;
  Input sweep_input = Input::kQ;
  bool around_design = true;  // the input's value ÷ 4 to × 4, else from and to
  std::string sweep_from, sweep_to;
  bool logarithmic = true;
  char separator = '.';
};

// One figure of the design row as a front end shows it.
struct Figure {
  std::string key;    // "IL_peak"
  std::string label;  // "choke current, steady-state peak"; empty for the design's four
  TableCell cell;
};

struct FigureGroups {
  std::vector<Figure> design;   // Rn, L1, C1, Ff
  std::vector<Figure> parts;    // with a series: L, C, q_parts, Ff_parts
  std::vector<Figure> ratings;  // the ratings and the damping branch
  std::vector<Figure> source;   // with a real source: the transformer and diodes
};

struct SessionChart {
  ChartData data;
  std::vector<ChartGuide> guides;  // drawn over the laid-out chart
  std::string mark_what;           // what the marked points are: "The design"
};

struct SessionAnswer {
  // Why each input has no value ("" when it has one), in input order.
  std::array<std::string, kInputCount> input_reasons;
  // What the fields of the inputs the rectifier gives show (fc and Em1 of an
  // ideal one, m too of a real one; "—" while what they follow has no value);
  // none for the inputs typed.
  std::array<std::optional<std::string>, kInputCount> derived;
  std::string mains_reason, damping_reason;  // "" when usable or not asked for
  std::string esr_reason;                    // "" when usable
  // Why each of the source's numbers has no value, in SourceField's order;
  // "" for one that has or is not asked for.
  std::array<std::string, kSourceFieldCount> source_reasons;
  DesignInputs values{};  // NaN where derived values have none

  // The choke's resistance, ohm: the design counts it behind a real source,
  // and the circuit simulated or exported has it with every rectifier; so
  // has it the capacitor's ESR.
  double choke_resistance = 0;
  double esr = 0;

  std::string reason;  // why there is no design; "" when there is one
  std::optional<DesignRow> row;
  std::vector<TableCell> cells;  // row's, in DesignColumns' order
  FigureGroups figures;
  std::vector<std::string> warnings;  // sentences without a final period
  std::string window_line;            // the Quembrel window's four results

  // The chart's range (the CSV export's too), or why there is none.
  std::optional<Sweep> sweep;
  std::string sweep_reason;
  std::optional<SessionChart> chart;
  std::string chart_reason;  // why there is no chart, when there is none

  // What to order, from the row's figures; none without a design.
  std::optional<PartsList> parts_list;
};

// One input's text as every front end reads it: the number in the current
// decimal separator (design_number.h), then the input's rule (CheckInput).
// Sets value and returns none, or returns why the input has no value.
std::optional<DesignError> ReadInputText(Input input, std::string_view text, double& value);

class DesignSession {
 public:
  const SessionAnswer& Update(const SessionRequest& request);
  const SessionRequest& Request() const { return request_; }
  const SessionAnswer& Answer() const { return answer_; }

  // The chart's sweep as CSV (SweepCsv's columns); none without a design
  // and a usable range.
  std::optional<std::string> SweepCsv() const;
  // The gain chart's points as CSV (gain_chart.h's GainCsv); none without a
  // design.
  std::optional<std::string> GainCsv() const;
  // What Copy puts on the clipboard for a spreadsheet: the inputs, the
  // design, the parts, every rating and the source's figures, then the
  // choke's resistance and the ESR, as a header row naming each with its
  // unit ("IL_peak (A)") and a row of numbers in the request's separator,
  // tab-separated: a row of "error" and the reason without a design.
  std::string CopyTable() const;
  // The design as text, one figure a line, then the warnings; empty without one.
  std::string DesignText() const;
  // What the design was made from, on one line, so that an exported chart
  // says what it shows: "m = 2, fc = 100 Hz, Em1 = 8 V, Eo = 12 V, q = 20,
  // In = 2 A", then the rectifier on its mains with the source's numbers,
  // the series, the choke's resistance and the ESR where not 0, and a
  // damping target other than the default. Empty without a design.
  std::string InputsLine() const;

 private:
  SessionRequest request_;
  SessionAnswer answer_;
  DesignOptions options_;  // how the answer's design was asked for
};

}  // namespace quembrel::design
