// One design as a row of results: the one table of figures that quembrel-calc,
// the designer and every output format read. A new figure is a row of the
// figure table in design_table.cpp, nothing more.
//
// Columns: with the mains giving fc and Em1 (DesignRow::supply), fc (Hz)
// and Em1 (V) as it gave them; Rn (Ohm), L1 (H), C1 (F), Ff (Hz); with a
// series, also L (H),
// C (F), q_parts and Ff_parts (Hz) for the standard parts; then the ratings
// of the parts built (the standard parts, or L1 and C1): IL_peak, IL_rms,
// IL_power_on (A), W_L (J), IC_rms (A), VC_power_on, VC_power_on_no_load,
// VC_load_removed, VC_max, VC_rated (V), In_min (A), Eo_no_load (V),
// R_bleeder (Ohm), P_bleeder (W), peak_dB, f_peak (Hz), gain_supply_dB,
// f_supply_leak (Hz), ripple_unbalance (V), the damping branch Rd (Ohm),
// Cd (F), and the circuit with it: q_damped, ICd_rms (A), P_Rd (W),
// E_Rd_power_on (J), VCd_max (V), IL_power_on_damped (A), VC_power_on_damped
// (V). Numbers are in the base units; the human forms in engineering notation
// with 4 significant digits (the parts, and Rd and Cd with a series, with
// their series' digits; VC_rated, a standard rating, with its own: "25 V").
// A figure that does not apply or cannot be computed (no damping proposed,
// above the highest rated voltage) has no number, and its human form says
// why.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/model/e_series.h"
#include "design/model/evaluation.h"
#include "design/model/si_design.h"
#include "design/table/table_writer.h"

namespace quembrel::design {

// simulated adds the simulation's columns: q_sim, Eo_sim, IL_min_sim,
// IL_peak_sim, IL_rms_sim, IC_rms_sim, VC_power_on_sim, IL_power_on_sim. A
// row has those cells when it holds a simulation.
// source adds the source's columns (after the ratings): V_secondary_rms,
// I_secondary_rms, S_transformer, ID_avg, ID_rms, ID_peak, ID_power_on, V_reverse and
// overlap. A row has those cells when it holds a source.
// supply puts fc and Em1 first; a row has those cells when it holds a supply.
// losses adds, last of all, the figures of the choke's resistance and the
// capacitor's ESR behind the ideal rectifier: Eo_load and P_choke. A row has
// those cells when LossFigures says so.
std::vector<TableColumn> DesignColumns(std::optional<ESeries> series, bool simulated = false,
                                       bool source = false, bool supply = false,
                                       bool losses = false);

// Whether a row's design, or the designs asked with options, count losses
// behind the ideal rectifier (a source's design counts its own).
bool LossFigures(const DesignRow& row);
bool LossFigures(const DesignOptions& options);

// The groups a row's figures fall into, which front ends show apart.
enum class FigureGroup { kDesign, kParts, kRatings, kSource, kSimulated };

// The group of each column of DesignColumns(series, simulated, source,
// supply), in order; the supply's are the design's.
std::vector<FigureGroup> ColumnGroups(std::optional<ESeries> series, bool simulated = false,
                                      bool source = false, bool supply = false,
                                      bool losses = false);

// Which forms of a cell a writer reads: text format the human form, the
// others the number. Leaving one out saves its conversion.
enum class CellForms { kBoth, kHuman, kNumber };

CellForms FormsFor(TableFormat format);

// Replaces cells with the row. separator is the decimal separator of the
// human forms.
void DesignCells(const DesignRow& row, const std::optional<ESeries>& series, char separator,
                 std::vector<TableCell>& cells, CellForms forms = CellForms::kBoth);

// What each column is, for people: "choke current, steady-state peak".
// Empty for the four design results, which name themselves.
std::string_view ColumnLabel(std::size_t column, std::optional<ESeries> series,
                             bool simulated = false, bool source = false, bool supply = false,
                             bool losses = false);

// How far each simulated figure may be from the design's before the two
// disagree, either way: q 3 %, the DC output 2 %, the steady-state currents
// 10 %, the power-on peaks 15 % (the power-on run starts at one instant, the
// design's figure is at the worst one). A figure whose design value is small
// against its scale (In for currents, Eo for voltages) is compared in
// absolute terms, as a fraction of that scale: IL_min, zero by construction
// at L1, always is. Behind a real source the transformer's and diodes'
// currents take the currents' 10 %, the diodes' power-on current the
// power-on peaks' 15 %, and the reverse voltage 5 %; the design's reverse
// voltage and power-on current are the worst of every state and instant, so
// those two differ only when the run goes above them.
inline constexpr double kSimulatedQTolerance = 0.03;
inline constexpr double kSimulatedEoTolerance = 0.02;
inline constexpr double kSimulatedCurrentTolerance = 0.10;
inline constexpr double kSimulatedPowerOnTolerance = 0.15;
inline constexpr double kSimulatedReverseTolerance = 0.05;

// Each simulated figure's counterpart in the design, in the simulation
// columns' order (q_sim first): the design's figure as text ("20", "3.999 A",
// "0 A" for a value that is zero but for rounding against its scale) and the
// simulation's difference from it ("+1.2 %", "-0.35 %", "+0.13 % of In"),
// with the figure's tolerance. None without row.simulated.
struct SimulatedBeside {
  std::string key;         // "q_sim"
  std::string label;       // "q in ngspice"
  std::string design;      // the design's figure
  std::string difference;  // the simulation's, in percent of the design's or of the scale
  std::string tolerance;   // "15 %", "10 % of In"
  double relative;         // the difference as a fraction; NaN where it has no text
  double allowed;          // the tolerance as the same fraction
  bool within;             // the difference is within the tolerance
};
std::vector<SimulatedBeside> DesignBesideSimulated(const DesignRow& row, char separator);

// A single design as text, one figure a line, then a line for each warning
// ("warning: ..."). Names, values and descriptions stand in columns:
//   Rn              = 6.000 Ohm
//   L_rec           = 7.958 mH    recommended choke, 1.2 x L1: ...
//   VC_rated        = above 630 V: no standard rating
std::string DesignText(const DesignRow& row, const std::optional<ESeries>& series,
                       const std::vector<TableCell>& cells, char separator);

// The warnings as text, a line each: "warning: " and the sentence.
std::string WarningLines(const DesignRow& row, char separator);

// Short warnings for the row, each a sentence without a final period: the
// resonance peak above the target, Em1 beyond 1.5 times (or below 1/1.5 of)
// the ideal m-pulse rectifier's for Eo, conduction not continuous, a bleeder
// that takes the full load, a voltage above the standard ratings, and a
// design no one should build (the limits in filter_ratings.h: power-on
// current, capacitance, energy).
std::vector<std::string> DesignWarnings(const DesignRow& row, char separator = '.');

// A column and a cell for an input's value (a sweep's point).
TableColumn InputColumn(Input input);
TableCell InputCell(double value, char separator);
// A design sweep's point: for people in the notation of the other cells
// ("100 kHz", "2.5 mA"; m and q as plain numbers), with every digit it has.
TableCell InputCell(Input input, double value, char separator);

}  // namespace quembrel::design
