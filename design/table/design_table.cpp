/*
 * Turns a computed design row into table columns, cells, aligned text, comparisons with a
 * simulation, and warnings. Static arrays of figures pair each label and unit with a function that
 * reads its number from the row. ForEachFigure walks those arrays in one fixed order, and headers,
 * cells, labels and text all go through it, so a position means the same figure in each when they
 * are given the same series and flags. DesignText expects cells that DesignCells has already
 * filled in human form for the same row and series. The module keeps no mutable state between
 * calls.
 */
#include "design/table/design_table.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "design/model/e_series.h"
#include "design/model/rectifier.h"
#include "design/text/engineering_notation.h"
#include "design/text/utf8.h"

namespace quembrel::design {
namespace {

// NaN rather than zero marks a figure without a number, since zero can be a real result. It
// compares unequal even to itself, so test for it with std::isnan, as SetCell and DesignText do.
constexpr double kNone = NAN;

// What a simulated figure is measured against when its design value is small.
enum class Scale { kNone, kIn, kEo };

// A figure of the table: its column, its label, and where its number comes
// from. A value that is NaN has no number; none_text then says why.
struct Figure {
  // The arrays below fill the leading fields by position, so inserting or moving a field here
  // shifts what the entries without field names mean. Entries that set later fields name them
  // instead.
  const char* key;
  // An empty unit marks a dimensionless figure: the text then ends at the digits, without a
  // trailing space.
  const char* unit;
  // When it is empty, as for Rn or L1, the text line ends after the value unless a design figure
  // has to be set beside it.
  const char* label;
  // Called for each visited figure whatever output form is wanted. Several of these functions
  // dereference an optional member of the row unchecked, so their array may be visited only when
  // that member is present.
  double (*value)(const DesignRow&);
  // Used for NaN alone. An infinite value gets a general message from SetCell instead.
  const char* none_text = "";
  // Applies to the human form. The machine-readable number is written the same way for plain and
  // prefixed figures.
  bool plain = false;  // a bare number (q, dB): no prefix
  bool part = false;   // a standard part: the text names its series
  // A standard part when a series is named (the damping branch), in its digits.
  bool series_part = false;
  // For a simulated figure, the design's own, which the text sets beside it.
  double (*design_value)(const DesignRow&) = nullptr;
  // A standard value (a rating): written with its own digits, "25 V", as
  // the series lists it; more would claim a precision it does not have.
  bool standard = false;
  // For a simulated figure: how far it may be from the design's, and the
  // scale a small design value is compared against.
  double tolerance = 0;
  // With kNone there is nothing to fall back on when the design value is zero: Beside then leaves
  // the difference empty and within false.
  Scale scale = Scale::kNone;
  // Compared against the scale whatever the design's value: a lowest point
  // whose meaning is its distance from zero, in units of In.
  bool absolute = false;
  // A worst case over the switch-on instant: a run switched on at one
  // instant may fall below it, and differs only when above it.
  bool at_most = false;
};

// A figure of the circuit with the damping branch, none without one.
template <double Damping::*member>
double Damped(const DesignRow& r) {
  // The member pointer is a template argument, so each instantiation is an ordinary function that
  // fits Figure::value, which has no room for a capture. Without a branch the NaN makes the cell
  // show its none_text.
  return r.ratings.damping ? (*r.ratings.damping).*member : kNone;
}

// Em1 beyond this factor of the ideal rectifier's, above or below, warns.
constexpr double kEm1Factor = 1.5;

// The ripple_unbalance label states the unbalance.
static_assert(kSupplyUnbalance == 0.02);
// And L_rec's its margin.
static_assert(kChokeMargin == 1.2);

// What the supply gave, with --mains: the inputs the design then did not read.
const Figure kSupplyFigures[] = {
    {"fc", "Hz", "ripple's fundamental from the mains: m x the mains frequency",
     [](const DesignRow& r) { return r.supply->fc; }},
    {"Em1", "V", "its amplitude from an ideal m-pulse rectifier for Eo",
     [](const DesignRow& r) { return r.supply->Em1; }},
};

// These come first in a row, unless the supply figures precede them. ColumnGroups counts both
// arrays as the design group.
const Figure kDesignFigures[] = {
    {"Rn", "Ohm", "", [](const DesignRow& r) { return r.design.Rn; }},
    {"L1", "H", "", [](const DesignRow& r) { return r.design.L1; }},
    {"C1", "F", "", [](const DesignRow& r) { return r.design.C1; }},
    {"Ff", "Hz", "", [](const DesignRow& r) { return r.design.Ff; }},
};

// The order matters: ForEachFigure gives the first two entries, L and C, the digits of the series
// and the rest four. A new standard part has to go before q_parts and raise that limit of 2. The
// functions read r.parts unchecked, so a row shown with a series must have parts.
const Figure kPartFigures[] = {
    {"L", "H", "standard choke", [](const DesignRow& r) { return r.parts->L; }, "", false, true},
    {"C", "F", "standard capacitor", [](const DesignRow& r) { return r.parts->C; }, "", false,
     true},
    {"q_parts", "", "q with these parts", [](const DesignRow& r) { return r.parts->q; }, "", true},
    {"Ff_parts", "Hz", "Ff with these parts", [](const DesignRow& r) { return r.parts->Ff; }},
};

// Visited for every row, whatever the options. A figure that does not apply returns kNone with its
// reason instead of dropping out, so the columns do not depend on whether a design has a damping
// branch, a bleeder or a resonance peak.
const Figure kRatingFigures[] = {
    {"L_rec", "H", "recommended choke, 1.2 x L1: continuous at In with margin",
     [](const DesignRow& r) { return r.design.L1 > 0 ? RecommendedChoke(r.design) : kNone; },
     "none: the source's leakage keeps the current continuous"},
    {"IL_peak", "A", "choke current, steady-state peak",
     [](const DesignRow& r) { return r.ratings.IL_peak; }},
    {"IL_rms", "A", "choke current, RMS", [](const DesignRow& r) { return r.ratings.IL_rms; }},
    {"IL_power_on", "A", "choke current, peak at power-on into discharged parts, worst instant",
     [](const DesignRow& r) { return r.ratings.IL_power_on; }},
    {"W_L", "J", "choke energy at its peak current, 1/2 L IL_peak^2",
     [](const DesignRow& r) { return r.ratings.W_L; }},
    {"IC_rms", "A", "capacitor ripple current, RMS",
     [](const DesignRow& r) { return r.ratings.IC_rms; }},
    {"VC_power_on", "V", "capacitor voltage, peak at power-on with the load, worst instant",
     [](const DesignRow& r) { return r.ratings.VC_power_on; }},
    {"VC_power_on_no_load", "V", "capacitor voltage, peak at power-on without load, worst instant",
     [](const DesignRow& r) { return r.ratings.VC_power_on_no_load; }},
    {"VC_load_removed", "V", "capacitor voltage, peak when the load is removed, worst instant",
     [](const DesignRow& r) { return r.ratings.VC_load_removed; }},
    {"VC_max", "V", "capacitor voltage, highest (power-on, load removed or no load)",
     [](const DesignRow& r) { return r.ratings.VC_max; }},
    {.key = "VC_rated",
     .unit = "V",
     .label = "capacitor rated voltage, next standard",
     .value = [](const DesignRow& r) { return r.ratings.VC_rated.value_or(kNone); },
     .none_text = "above 630 V: no standard rating",
     .standard = true},
    {"In_min", "A", "lightest load current with continuous conduction",
     [](const DesignRow& r) { return r.ratings.In_min; }},
    {"Eo_no_load", "V", "output without load (the rectifier's crest)",
     [](const DesignRow& r) { return r.ratings.Eo_no_load; }},
    {"R_bleeder", "Ohm", "bleeder that keeps conduction continuous without load",
     [](const DesignRow& r) {
       // An infinite resistance means no bleeder is needed. Passed on as it is, it would reach
       // SetCell's other branch and read "beyond the range of numbers" instead of "none needed".
       return std::isfinite(r.ratings.R_bleeder) ? r.ratings.R_bleeder : kNone;
     },
     "none needed"},
    {"P_bleeder", "W", "bleeder dissipation without load, at Eo_no_load",
     [](const DesignRow& r) { return r.ratings.P_bleeder > 0 ? r.ratings.P_bleeder : kNone; },
     "none needed"},
    {"peak_dB", "dB", "resonance peak of the gain from input to output",
     [](const DesignRow& r) { return r.ratings.peak_dB; }, "", true},
    {"f_peak", "Hz", "frequency of the resonance peak",
     [](const DesignRow& r) { return r.ratings.peak_dB > 0 ? r.ratings.f_peak : kNone; },
     "no peak"},
    {"gain_supply_dB", "dB", "gain at f_supply_leak, where an unbalanced supply leaks",
     [](const DesignRow& r) { return r.ratings.gain_supply_dB.value_or(kNone); },
     "no supply unbalance for m = 1", true},
    {"f_supply_leak", "Hz",
     "frequency an unbalanced supply leaks at: fc/m, 2 fc/m for m = 6 and 12",
     [](const DesignRow& r) { return r.ratings.f_supply_leak.value_or(kNone); },
     "no supply unbalance for m = 1"},
    {"ripple_unbalance", "V", "output ripple at f_supply_leak, one supply phase 2 % high",
     [](const DesignRow& r) { return r.ratings.ripple_unbalance.value_or(kNone); },
     "no supply unbalance for m = 1"},
    {"Rd", "Ohm", "damping resistor, in series with Cd across C", Damped<&Damping::Rd>,
     "no damping needed", false, false, true},
    {"Cd", "F", "damping capacitor", Damped<&Damping::Cd>, "no damping needed", false, false, true},
    {"q_damped", "", "q with the damping branch", Damped<&Damping::q>, "no damping needed", true},
    {"ICd_rms", "A", "damping capacitor ripple current, RMS", Damped<&Damping::ICd_rms>,
     "no damping needed"},
    {"P_Rd", "W", "damping resistor dissipation, steady state", Damped<&Damping::P_Rd>,
     "no damping needed"},
    {"E_Rd_power_on", "J", "damping resistor energy at power-on, beyond its steady dissipation",
     Damped<&Damping::E_Rd_power_on>, "no damping needed"},
    {"VCd_max", "V", "damping capacitor voltage, highest", Damped<&Damping::VCd_max>,
     "no damping needed"},
    {"IL_power_on_damped", "A", "choke current, peak at power-on with the damping branch",
     Damped<&Damping::IL_power_on>, "no damping needed"},
    {"VC_power_on_damped", "V", "capacitor voltage, highest after power-on with the damping branch",
     Damped<&Damping::VC_power_on>, "no damping needed"},
};

// Dereferences without a check: the row must have a source. ForEachFigure's source flag, taken
// from row.source for cells and text, keeps that rule.
const SourceRatings& Src(const DesignRow& r) { return *r.source; }

// The overlap is plain although it has a unit, so it is written as bare digits followed by "deg",
// without an engineering prefix.
const Figure kSourceFigures[] = {
    {"V_secondary_rms", "V", "secondary phase winding, no-load RMS voltage",
     [](const DesignRow& r) { return Src(r).V_secondary_rms; }},
    {"I_secondary_rms", "A", "secondary phase winding, RMS current",
     [](const DesignRow& r) { return Src(r).I_secondary_rms; }},
    {"S_transformer", "VA", "transformer rating, phase windings x V x I",
     [](const DesignRow& r) { return Src(r).S_transformer; }},
    {"ID_avg", "A", "diode current, average", [](const DesignRow& r) { return Src(r).ID_avg; }},
    {"ID_rms", "A", "diode current, RMS", [](const DesignRow& r) { return Src(r).ID_rms; }},
    {"ID_peak", "A", "diode current, steady-state peak",
     [](const DesignRow& r) { return Src(r).ID_peak; }},
    {"ID_power_on", "A", "diode current, peak at power-on into discharged parts, worst instant",
     [](const DesignRow& r) { return Src(r).ID_power_on; }},
    {"V_reverse", "V", "diode reverse voltage, highest in any state (no load included)",
     [](const DesignRow& r) { return Src(r).V_reverse; }},
    {"overlap", "deg", "commutation overlap, degrees of the mains",
     [](const DesignRow& r) { return Src(r).overlap_deg; }, "", true},
};

// Needs a row whose simulation has run. Here too the caller's flag is the guard, not this
// function.
const SimulatedFigures& Sim(const DesignRow& r) { return *r.simulated; }

// Each entry must set design_value, because DesignBesideSimulated hands the whole array to Beside,
// which calls it without a null check.
const Figure kSimulatedFigures[] = {
    // With standard parts the circuit is theirs, so is the q it must give.
    {.key = "q_sim",
     .unit = "",
     .label = "q in ngspice",
     .value = [](const DesignRow& r) { return Sim(r).q; },
     .plain = true,
     .design_value =
         [](const DesignRow& r) {
           // The branch is asked first because it changes q whether or not standard parts are
           // used. Only without one does the choice fall to the parts' q, and without parts to the
           // design's own.
           if (r.ratings.damping) return r.ratings.damping->q;
           return r.parts ? r.parts->q : r.design.q;
         },
     .tolerance = kSimulatedQTolerance},
    {.key = "Eo_sim",
     .unit = "V",
     .label = "DC output in ngspice",
     .value = [](const DesignRow& r) { return Sim(r).Eo; },
     // The DC at the load, less the choke resistance's drop.
     .design_value =
         [](const DesignRow& r) { return r.ratings.Eo_load > 0 ? r.ratings.Eo_load : r.design.Eo; },
     .tolerance = kSimulatedEoTolerance,
     .scale = Scale::kEo},
    {.key = "IL_min_sim",
     .unit = "A",
     .label = "lowest choke current in ngspice",
     .value = [](const DesignRow& r) { return Sim(r).IL_min; },
     .design_value = [](const DesignRow& r) { return r.ratings.IL_min; },
     .tolerance = kSimulatedCurrentTolerance,
     .scale = Scale::kIn,
     .absolute = true},
    {.key = "IL_peak_sim",
     .unit = "A",
     .label = "highest choke current in ngspice",
     .value = [](const DesignRow& r) { return Sim(r).IL_peak; },
     .design_value = [](const DesignRow& r) { return r.ratings.IL_peak; },
     .tolerance = kSimulatedCurrentTolerance,
     .scale = Scale::kIn},
    {.key = "IL_rms_sim",
     .unit = "A",
     .label = "choke RMS current in ngspice",
     .value = [](const DesignRow& r) { return Sim(r).IL_rms; },
     .design_value = [](const DesignRow& r) { return r.ratings.IL_rms; },
     .tolerance = kSimulatedCurrentTolerance,
     .scale = Scale::kIn},
    {.key = "IC_rms_sim",
     .unit = "A",
     .label = "capacitor RMS current in ngspice",
     .value = [](const DesignRow& r) { return Sim(r).IC_rms; },
     .design_value = [](const DesignRow& r) { return r.ratings.IC_rms; },
     .tolerance = kSimulatedCurrentTolerance,
     .scale = Scale::kIn},
    {.key = "VC_power_on_sim",
     .unit = "V",
     .label = "highest output at power-on in ngspice",
     .value = [](const DesignRow& r) { return Sim(r).VC_power_on; },
     .design_value =
         [](const DesignRow& r) {
           // The undamped peak would be the wrong reference once a branch is proposed. Since
           // at_most is set, a simulated peak 10 % below this value passes, while one above it
           // passes only up to the tolerance.
           return r.ratings.damping ? r.ratings.damping->VC_power_on : r.ratings.VC_power_on;
         },
     .tolerance = kSimulatedPowerOnTolerance,
     .scale = Scale::kEo,
     .at_most = true},
    {.key = "IL_power_on_sim",
     .unit = "A",
     .label = "highest choke current at power-on in ngspice",
     .value = [](const DesignRow& r) { return Sim(r).IL_power_on; },
     .design_value =
         [](const DesignRow& r) {
           // Follows the same choice as the voltage above, so both power-on comparisons refer to
           // the same circuit.
           return r.ratings.damping ? r.ratings.damping->IL_power_on : r.ratings.IL_power_on;
         },
     .tolerance = kSimulatedPowerOnTolerance,
     .scale = Scale::kIn,
     .at_most = true},
};

// What the run measured of a real source, beside the source's figures.
template <double SimulatedFigures::Source::*member>
double SimSource(const DesignRow& r) {
  // Two checks, because a run can exist without source measurements. The NaN then gives an empty
  // cell, and in Beside no difference and within false.
  return r.simulated && r.simulated->source ? (*r.simulated->source).*member : kNone;
}
template <double SourceRatings::*member>
double DesignSource(const DesignRow& r) {
  // Unlike SimSource this does not test for absence, so the entries that use it may be visited
  // only for a row with a source.
  return Src(r).*member;
}

// Visited only with both a run and a source. These entries follow the simulated figures in
// DesignBesideSimulated as they do in the columns, so both list them in the same order.
const Figure kSimulatedSourceFigures[] = {
    {.key = "I_secondary_rms_sim",
     .unit = "A",
     .label = "secondary RMS current in ngspice",
     .value = SimSource<&SimulatedFigures::Source::I_secondary_rms>,
     .design_value = DesignSource<&SourceRatings::I_secondary_rms>,
     .tolerance = kSimulatedCurrentTolerance,
     .scale = Scale::kIn},
    {.key = "ID_avg_sim",
     .unit = "A",
     .label = "diode average current in ngspice",
     .value = SimSource<&SimulatedFigures::Source::ID_avg>,
     .design_value = DesignSource<&SourceRatings::ID_avg>,
     .tolerance = kSimulatedCurrentTolerance,
     .scale = Scale::kIn},
    {.key = "ID_rms_sim",
     .unit = "A",
     .label = "diode RMS current in ngspice",
     .value = SimSource<&SimulatedFigures::Source::ID_rms>,
     .design_value = DesignSource<&SourceRatings::ID_rms>,
     .tolerance = kSimulatedCurrentTolerance,
     .scale = Scale::kIn},
    {.key = "ID_peak_sim",
     .unit = "A",
     .label = "diode peak current in ngspice",
     .value = SimSource<&SimulatedFigures::Source::ID_peak>,
     .design_value = DesignSource<&SourceRatings::ID_peak>,
     .tolerance = kSimulatedCurrentTolerance,
     .scale = Scale::kIn},
    {.key = "ID_power_on_sim",
     .unit = "A",
     .label = "highest diode current at power-on in ngspice",
     .value = SimSource<&SimulatedFigures::Source::ID_power_on>,
     .design_value = DesignSource<&SourceRatings::ID_power_on>,
     .tolerance = kSimulatedPowerOnTolerance,
     .scale = Scale::kIn,
     .at_most = true},
    {.key = "V_reverse_sim",
     .unit = "V",
     .label = "highest diode reverse voltage in ngspice, steady state",
     .value = SimSource<&SimulatedFigures::Source::V_reverse>,
     .design_value = DesignSource<&SourceRatings::V_reverse>,
     .tolerance = kSimulatedReverseTolerance,
     .scale = Scale::kEo,
     .at_most = true},
};

// Behind the ideal rectifier with the choke's resistance or the ESR.
const Figure kLossFigures[] = {
    {"Eo_load", "V", "DC at the load at In, less the choke resistance's drop",
     [](const DesignRow& r) { return r.ratings.Eo_load; }},
    {"P_choke", "W", "choke dissipation, R_choke IL_rms^2",
     [](const DesignRow& r) { return r.ratings.P_choke; }},
};

// The figures of a row in column order.
template <typename Visit>
void ForEachFigure(const std::optional<ESeries>& series, bool simulated, bool source, bool supply,
                   bool losses, Visit&& visit) {
  // The second argument of visit is the count of significant digits for the human form.
  // ColumnGroups repeats this sequence of arrays by their sizes, so a change of order or condition
  // here has to be made there too.
  if (supply)
    for (const Figure& f : kSupplyFigures) visit(f, 4);
  for (const Figure& f : kDesignFigures) visit(f, 4);
  // Indices 0 and 1 are L and C, whose values come from the series and take its digits. The q and
  // Ff that result from them are computed numbers and take four.
  if (series)
    for (std::size_t i = 0; i < std::size(kPartFigures); ++i)
      visit(kPartFigures[i], i < 2 ? SignificantDigits(*series) : 4);
  // Rd and Cd are the entries with series_part set. They are listed with or without a series, so
  // both conditions are needed before *series may be read.
  for (const Figure& f : kRatingFigures)
    visit(f, series && f.series_part ? SignificantDigits(*series) : 4);
  if (source)
    for (const Figure& f : kSourceFigures) visit(f, 4);
  if (simulated)
    for (const Figure& f : kSimulatedFigures) visit(f, 4);
  // Needs both flags, since each entry reads the run and the source. With only one of them set,
  // these columns are left out altogether.
  if (simulated && source)
    for (const Figure& f : kSimulatedSourceFigures) visit(f, 4);
  // Placed last, so turning the losses on adds columns at the end and leaves the positions of the
  // others unchanged.
  if (losses)
    for (const Figure& f : kLossFigures) visit(f, 4);
}

}  // namespace

// A row with a source has no loss figures even if it has a choke resistance or an ESR. One of the
// two losses is enough to bring in both columns, so P_choke also appears when only the ESR is set.
bool LossFigures(const DesignRow& row) {
  return !row.source && (row.design.losses.choke_resistance > 0 || row.design.losses.esr > 0);
}

// The same test on the options, for when the columns are needed before there is a row. The two
// overloads must agree, or a header would have a different number of columns from its rows.
bool LossFigures(const DesignOptions& options) {
  return !options.source && (options.choke_resistance > 0 || options.esr > 0);
}

// Gives one group per column, in ForEachFigure's order. With a supply and a series, for example,
// the result starts with 2 + 4 entries of kDesign and 4 of kParts, followed by the ratings.
std::vector<FigureGroup> ColumnGroups(std::optional<ESeries> series, bool simulated, bool source,
                                      bool supply, bool losses) {
  std::vector<FigureGroup> groups(std::size(kDesignFigures), FigureGroup::kDesign);
  // Inserted at the front because the supply's columns come first; the other groups are appended
  // in turn.
  if (supply) groups.insert(groups.begin(), std::size(kSupplyFigures), FigureGroup::kDesign);
  if (series) groups.insert(groups.end(), std::size(kPartFigures), FigureGroup::kParts);
  groups.insert(groups.end(), std::size(kRatingFigures), FigureGroup::kRatings);
  if (source) groups.insert(groups.end(), std::size(kSourceFigures), FigureGroup::kSource);
  if (simulated) groups.insert(groups.end(), std::size(kSimulatedFigures), FigureGroup::kSimulated);
  if (simulated && source)
    groups.insert(groups.end(), std::size(kSimulatedSourceFigures), FigureGroup::kSimulated);
  // The losses count as ratings but stand at the end, so with a simulation the kRatings entries
  // are not one unbroken run. Code that looks for a group's columns has to allow for that.
  if (losses) groups.insert(groups.end(), std::size(kLossFigures), FigureGroup::kRatings);
  return groups;
}

namespace {

// Fills the forms asked for. A form that was not asked for is not filled in, and in a reused cell
// may still hold an earlier row's text, so read only what was requested.
void SetCell(TableCell& cell, const Figure& figure, double value, int digits, char separator,
             CellForms forms) {
  // Has to come before the test for infinity: std::isfinite is false for NaN as well, and a figure
  // that does not apply would otherwise be reported as out of range.
  if (std::isnan(value)) {
    if (forms != CellForms::kNumber) cell.human = figure.none_text;
    cell.number.clear();
    return;
  }
  // JSON has no infinity: a figure beyond double has no number, and says so.
  if (!std::isfinite(value)) {
    if (forms != CellForms::kNumber) cell.human = "beyond the range of numbers";
    cell.number.clear();
    return;
  }
  if (forms != CellForms::kNumber) {
    // The digits argument is ignored for a rating: with four digits 25 V could come out as "25.00
    // V".
    if (figure.standard) {
      cell.human = FormatEngineeringShortest(value, figure.unit, separator);
    } else if (!figure.plain) {
      FormatEngineeringTo(cell.human, value, figure.unit, digits, separator);
    } else {
      FormatSignificantTo(cell.human, value, digits, separator);
      // For figures such as the dB ones and the overlap. q has an empty unit, and the test keeps a
      // stray space from following it.
      if (*figure.unit != '\0') cell.human.append(" ").append(figure.unit);
    }
  }
  // Not limited to the digits of the human form and not given the separator, so a program reading
  // it gets the value's own precision whatever the reader's decimal sign is.
  if (forms != CellForms::kHuman) cell.number = ShortestText(value);
}

}  // namespace

// The flags have to describe the rows that will follow. DesignCells works them out from each row
// itself, so a header made with other flags would not line up with its cells.
std::vector<TableColumn> DesignColumns(std::optional<ESeries> series, bool simulated, bool source,
                                       bool supply, bool losses) {
  std::vector<TableColumn> columns;
  ForEachFigure(series, simulated, source, supply, losses, [&columns](const Figure& f, int) {
    columns.push_back({f.key, std::string(f.unit)});
  });
  return columns;
}

// Text output reads only the human form, and the other formats only the number, so formatting the
// unused form is skipped.
CellForms FormsFor(TableFormat format) {
  return format == TableFormat::kText ? CellForms::kHuman : CellForms::kNumber;
}

// The caller's vector is resized and refilled, so one vector can serve many rows. When a series is
// given, row.parts must be present, because the part figures read it unchecked.
void DesignCells(const DesignRow& row, const std::optional<ESeries>& series, char separator,
                 std::vector<TableCell>& cells, CellForms forms) {
  std::size_t count = 0;
  const bool simulated = row.simulated.has_value(), source = row.source.has_value(),
             supply = row.supply.has_value(), losses = LossFigures(row);
  // A first walk only counts, so that the vector has its final size before the second walk writes
  // by index. Both take the same arguments and therefore visit the same figures.
  ForEachFigure(series, simulated, source, supply, losses, [&](const Figure&, int) { ++count; });
  cells.resize(count);
  std::size_t i = 0;
  ForEachFigure(series, simulated, source, supply, losses, [&](const Figure& f, int digits) {
    SetCell(cells[i++], f, f.value(row), digits, separator, forms);
  });
}

// Finds the label by walking the figures up to the position. A column past the end gives an empty
// view, and so does a figure without a label, such as Rn. The view points at a string literal and
// stays valid after the call.
std::string_view ColumnLabel(std::size_t column, std::optional<ESeries> series, bool simulated,
                             bool source, bool supply, bool losses) {
  std::string_view label;
  std::size_t i = 0;
  ForEachFigure(series, simulated, source, supply, losses, [&](const Figure& f, int) {
    if (i++ == column) label = f.label;
  });
  return label;
}

namespace {

// Below this share of its scale a design value is zero but for rounding
// (IL_min at L1 comes out near 1e-15 of In), and shown as 0.
constexpr double kZeroShare = 1e-6;

// A percentage as the difference column writes it: two significant digits
// and its sign; a share of the scale to a hundredth of a percent, 0 when less.
std::string PercentText(double percent, bool absolute, char separator) {
  // Rounding comes before the zero test, so a share of 0.004 % becomes 0 and is written "0 %"
  // without a sign. One of 0.006 % becomes 0.01 and keeps its sign.
  if (absolute) percent = std::round(percent * 100) / 100;
  if (percent == 0) return "0 %";
  // Two digits would turn 100 into 1.0e+02: whole percents from 100 on.
  const std::string digits = std::abs(percent) < 99.5
                                 ? FormatSignificant(percent, 2, separator)
                                 : ShortestText(std::round(percent), separator);
  // A negative number brings its own minus from the formatter, so only the plus has to be added.
  // The limit above is 99.5 and not 100 because 99.7 already rounds to 100 at two digits.
  return (percent > 0 ? "+" : "") + digits + " %";
}

// A tolerance as people write it: "3 %", not "3.0 %".
std::string ToleranceText(double fraction, char separator) {
  // Rounds to a hundredth of a percent to drop binary noise: 0.07 * 100 is slightly more than 7 in
  // a double, but 0.07 * 1e4 rounds to 700 and gives "7 %".
  return ShortestText(std::round(fraction * 1e4) / 100, separator) + " %";
}

// Sets a simulated figure against the design's. The difference is normally a share of the design
// value: 10.3 A against 10 A is +3 %. For a design value of zero, or a figure marked absolute, it
// is a share of In or Eo: with In = 10 A, 0.2 A against 0 is +2 % of In. The figure must have a
// design_value.
SimulatedBeside Beside(const Figure& f, const DesignRow& row, char separator) {
  double design = f.design_value(row);
  const double simulated = f.value(row);
  const double scale = f.scale == Scale::kIn   ? row.design.In
                       : f.scale == Scale::kEo ? row.design.Eo
                                               : 0;
  // Reads "Eo" for kNone too, which does no harm: the name is used only when absolute is true, and
  // that needs a scale above zero.
  const char* scale_name = f.scale == Scale::kIn ? "In" : "Eo";
  // Must run before absolute is worked out. With In = 10 A, a design value of 1e-14 A lies under
  // the limit of 1e-5 A and becomes 0; left as it was, dividing by it would turn a tiny simulated
  // current into an enormous percentage.
  if (scale > 0 && std::abs(design) < kZeroShare * scale) design = 0;
  // A percentage of zero says nothing: then the difference is the scale's.
  const bool absolute = scale > 0 && (f.absolute || design == 0);
  // Starts out as "no comparison": an empty difference, a relative of NaN and within false. These
  // stay as they are when the basis is zero or the simulated value is not finite.
  SimulatedBeside beside{f.key,
                         f.label,
                         design == 0
                             ? (*f.unit == '\0' ? std::string("0") : std::string("0 ") + f.unit)
                         : f.plain ? FormatSignificant(design, 4, separator)
                                   : FormatEngineering(design, f.unit, 4, separator),
                         "",
                         ToleranceText(f.tolerance, separator),
                         NAN,
                         f.tolerance,
                         false};
  if (absolute) beside.tolerance.append(" of ").append(scale_name);
  // The absolute value keeps the sign meaningful: a positive difference means the simulation came
  // out higher, even when the design value is negative.
  const double basis = absolute ? scale : std::abs(design);
  if (basis > 0 && std::isfinite(simulated)) {
    beside.relative = (simulated - design) / basis;
    beside.difference = PercentText(beside.relative * 100, absolute, separator);
    if (absolute) beside.difference.append(" of ").append(scale_name);
    // For at_most the sign is kept, so any shortfall passes. With a tolerance of 0.03, a relative
    // of -0.4 is within and +0.04 is not; for other figures both would fail.
    beside.within = (f.at_most ? beside.relative : std::abs(beside.relative)) <= f.tolerance;
  }
  return beside;
}

}  // namespace

// Gives the comparisons in column order, or an empty list for a row without a simulation, since
// the figures read row.simulated unchecked.
std::vector<SimulatedBeside> DesignBesideSimulated(const DesignRow& row, char separator) {
  std::vector<SimulatedBeside> beside;
  if (!row.simulated) return beside;
  for (const Figure& f : kSimulatedFigures) beside.push_back(Beside(f, row, separator));
  if (row.source)
    for (const Figure& f : kSimulatedSourceFigures) beside.push_back(Beside(f, row, separator));
  return beside;
}

namespace {

// Characters as a terminal shows them, for columns: UTF-8's.
std::size_t Width(std::string_view text) {
  // Steps over one valid UTF-8 sequence at a time and counts it as one column. The minimum of 1
  // makes a byte that starts no valid sequence count as a character, and keeps the loop moving
  // when the length is 0.
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size(); ++width)
    at += std::max<std::size_t>(ValidUtf8Length(text, at), 1);
  return width;
}

void Pad(std::string& text, std::size_t from, std::size_t width) {
  // Measures only the text from the given offset, so earlier columns and lines do not count. The
  // min matters because the sizes are unsigned: text wider than the column gets no padding instead
  // of a huge wrapped count.
  text.append(width - std::min(width, Width(std::string_view(text).substr(from))), ' ');
}

}  // namespace

// Works in two passes: the first gathers the lines and the widest name and value, the second pads
// to those widths. The cells are matched to figures by position alone and are not checked for
// size.
std::string DesignText(const DesignRow& row, const std::optional<ESeries>& series,
                       const std::vector<TableCell>& cells, char separator) {
  // Each figure's name, value and description, set in three columns.
  struct Line {
    // Views into the static keys and the caller's cells, both of which outlive the lines. The
    // description is pieced together here and therefore needs a string of its own.
    std::string_view key, value;
    std::string description;
  };
  std::vector<Line> lines;
  std::size_t i = 0, key_width = 0, value_width = 0;
  ForEachFigure(series, row.simulated.has_value(), row.source.has_value(), row.supply.has_value(),
                LossFigures(row), [&](const Figure& f, int) {
                  Line line{f.key, cells[i++].human, {}};
                  // A NaN figure's value text is already its reason, so the label is left out. An
                  // infinite one keeps its label, because the message about the range does not say
                  // what the figure is.
                  if (*f.label != '\0' && !std::isnan(f.value(row))) {
                    line.description = f.label;
                    // Part figures are visited only with a series, so *series is safe for them. Rd
                    // and Cd are visited without one as well and need the extra test.
                    if (f.part || (f.series_part && series))
                      line.description.append(" (").append(ESeriesName(*series)).append(")");
                  }
                  if (f.design_value != nullptr) {
                    // Beside the design's own figure, with the difference in percent.
                    const SimulatedBeside beside = Beside(f, row, separator);
                    line.description.append(", design ").append(beside.design);
                    if (!beside.difference.empty())
                      line.description.append(", ").append(beside.difference);
                  }
                  key_width = std::max(key_width, Width(line.key));
                  // A value without a description says why it is none, at length.
                  if (!line.description.empty())
                    value_width = std::max(value_width, Width(line.value));
                  lines.push_back(std::move(line));
                });
  std::string text;
  for (const Line& line : lines) {
    const std::size_t start = text.size();
    text.append(line.key);
    Pad(text, start, key_width);
    text.append(" = ");
    const std::size_t value_start = text.size();
    text.append(line.value);
    // A line without a description is not padded, which avoids trailing spaces and lets a long
    // reason run past the value column.
    if (!line.description.empty()) {
      Pad(text, value_start, value_width);
      text.append("   ").append(line.description);
    }
    text.push_back('\n');
  }
  return text + WarningLines(row, separator);
}

// One "warning: " line for each, ending in a newline, or an empty string when there are none, so
// it can be appended to the table as it is.
std::string WarningLines(const DesignRow& row, char separator) {
  std::string text;
  for (const std::string& warning : DesignWarnings(row, separator))
    text.append("warning: ").append(warning).append("\n");
  return text;
}

namespace {

// A ratio as people say it: "67.6", "34841" (not "3.48e+04").
std::string Times(double ratio, char separator) {
  return ratio < 1000 ? FormatSignificant(ratio, 3, separator)
                      : ShortestText(std::round(ratio), separator);
}

}  // namespace

// Each check stands on its own, so several warnings can appear together, in the order written
// here. The ratings are judged as computed, and nothing in the row is changed.
std::vector<std::string> DesignWarnings(const DesignRow& row, char separator) {
  std::vector<std::string> warnings;
  const FilterRatings& r = row.ratings;
  const auto db = [separator](double value) {
    return FormatSignificant(value, 3, separator) + " dB";
  };
  if (!r.continuous)
    warnings.push_back("the choke current falls to zero: conduction is not continuous at In");
  // Compares the peak without the branch, so the warning also appears when a branch cures it; the
  // text then adds the peak that remains. The branch's n is printed as Cd's multiple of C.
  if (r.peak_dB > r.damping_target_dB) {
    std::string w = "resonance peak of " + db(r.peak_dB) + " at " +
                    FormatEngineering(r.f_peak, "Hz", 4, separator) + ", above the target of " +
                    db(r.damping_target_dB);
    if (r.damping)
      w += "; the damping branch Rd-Cd (Cd = " + FormatSignificant(r.damping->n, 3, separator) +
           " x C) brings it to " + db(r.damping->peak_dB);
    warnings.push_back(std::move(w));
  }
  // The ideal rectifier's Em1 for Eo is π/2·Eo for m = 1 and 2/3·Eo for m = 2:
  // an Em1 far from it, either way, is worth a second look.
  const double ideal = IdealEm1(row.design.m, row.design.Eo), ratio = row.design.Em1 / ideal;
  // For m = 2 and Eo = 300 V the ideal is 200 V, so Em1 warns above 300 V or below about 133 V.
  // The lower bound is the reciprocal, which treats too small and too large alike as ratios.
  if (ratio > kEm1Factor || ratio < 1 / kEm1Factor)
    warnings.push_back("Em1 is " + FormatSignificant(ratio, 3, separator) +
                       " times what an ideal " + ShortestText(row.design.m) +
                       "-pulse rectifier gives for Eo (" +
                       FormatEngineering(ideal, "V", 4, separator) + ")");
  if (r.bleeder_takes_full_load)
    warnings.push_back(
        "the bleeder takes the full load (In_min = In): with these parts "
        "conduction is continuous only at full load; a choke larger than L1 "
        "lowers the bleeder's load");
  if (row.source && row.source->leakage_suffices)
    warnings.push_back(
        "the source's leakage inductance alone keeps the choke current continuous at In: L1 is 0, "
        "and C1 gives q with the leakage as the filter's inductance");
  // An empty VC_rated means no standard rating is high enough. The 630 V is written out here and
  // in the VC_rated figure's none_text, so both have to follow if the list of ratings changes.
  if (!r.VC_rated)
    warnings.push_back("the capacitor sees " + FormatEngineering(r.VC_max, "V", 4, separator) +
                       ", above the highest standard rating of 630 V");
  // What the circuit as built does at power-on: with the branch when one is proposed.
  const double power_on = r.damping ? r.damping->IL_power_on : r.IL_power_on;
  // The limit is relative to the load current, so it scales with the size of the design. The
  // message gives both the current itself and its multiple of In.
  if (power_on > kPowerOnCurrentLimit * row.design.In)
    warnings.push_back("the choke current at power-on reaches " +
                       FormatEngineering(power_on, "A", 4, separator) + ", " +
                       Times(power_on / row.design.In, separator) + " x In (above " +
                       ShortestText(kPowerOnCurrentLimit, separator) +
                       " x In): limit it with a soft-start resistor or an NTC thermistor");
  // The branch lies across C, so its capacitor adds to the total: 100 uF with a Cd of 400 uF
  // counts as 500 uF.
  const double capacitance = r.C + (r.damping ? r.damping->Cd : 0);
  if (capacitance > kCapacitanceLimit)
    warnings.push_back("the filter needs " + FormatEngineering(capacitance, "F", 4, separator) +
                       " of capacitance, above " +
                       FormatEngineeringShortest(kCapacitanceLimit, "F", separator) +
                       ": a design no one should build; a lower q or a higher fc needs less");
  // Each capacitor is taken at its own highest voltage, though the two need not peak together, so
  // the sum is an upper bound. For example, 100 uF at 400 V is 8 J and 400 uF at 300 V is 18 J, 26
  // J in all.
  const double stored =
      r.C * r.VC_max * r.VC_max / 2 +
      (r.damping ? r.damping->Cd * r.damping->VCd_max * r.damping->VCd_max / 2 : 0);
  if (stored > kStoredEnergyLimit)
    warnings.push_back("the capacitors store " + FormatEngineering(stored, "J", 4, separator) +
                       " at their highest voltage (1/2 C VC_max^2), above " +
                       FormatEngineeringShortest(kStoredEnergyLimit, "J", separator) +
                       ": a design no one should build");
  return warnings;
}

TableColumn InputColumn(Input input) {
  return {std::string(InputName(input)), std::string(InputUnit(input))};
}

// For a value without a unit. The number is made from the human text, so both show the same
// digits: with a comma as separator, 0.5 gives "0,5" and "0.5".
TableCell InputCell(double value, char separator) {
  TableCell cell{ShortestText(value, separator), {}};
  cell.number = cell.human;
  if (separator != '.')
    for (char& c : cell.number)
      if (c == separator) c = '.';
  return cell;
}

// With a unit the two forms differ: the human one may carry a prefix, while the number stays in
// the base unit. 0.002 H, for example, reads as 2 mH beside the number 0.002.
TableCell InputCell(Input input, double value, char separator) {
  const std::string_view unit = InputUnit(input);
  if (unit.empty()) return InputCell(value, separator);
  return {FormatEngineeringShortest(value, unit, separator), ShortestText(value)};
}

}  // namespace quembrel::design
