// The parts one orders from: each part of the filter (and of the source, when
// one is given) with its value and every rating that sizes it, taken from
// the design table's figures by their keys, so that a number here is the
// figure's own, formatted once.
//
// The list is long: one row per part and rating (part, key, rating, value,
// unit), the part's value first. Parts differ in how many ratings they have,
// so a wide row per part would give each format ragged columns that no
// spreadsheet or script reads by name; a long row is the same five columns
// for every part, which tsv, csv and JSON write as a plain table and a
// script filters by part or key. For people, the text form groups the rows
// under their part and sets them as the figures' text does ("key = value",
// then the words), each column as wide as its longest entry; for
// --series E12 --damping-peak 20 2 100 8 12 20 2:
//
//   Parts list: standard E12 values, and the ratings for them
//   Choke       L = 6.8 mH              inductance, standard (E12)
//               In = 2 A                DC current, the load's
//               IL_peak = 3.945 A       peak current, steady state
//               ...
//   Capacitor   C = 8.2 mF              capacitance, standard (E12)
//               VC_rated = 25.00 V      rated voltage, next standard
//               ...
//   Bleeder     R_bleeder = 6.167 Ohm   resistance, at most: keeps conduction continuous ...
//
// The parts, in the order of the circuit: Transformer and Diodes (with a
// source), Choke (none when the source's leakage alone suffices: L = 0),
// Capacitor, Damping resistor Rd and Damping capacitor Cd (when a branch is
// proposed), Bleeder (when one is needed). The values are the standard parts
// with a series (L, C, and Rd, Cd), else the design's minimums L1 and C1,
// and the rating says which. The choke's power-on current is the circuit's
// as built: with the damping branch when there is one. Cd's rated voltage is
// the capacitor's rule (RatedVoltage) applied to VCd_max. Keys that are not
// figures of the design table: In (the choke's DC, the load current),
// R_choke (its resistance, when given), phase_windings and diodes (counts),
// VCd_rated. A figure the design table adds later under a key the list
// names (the diodes' ID_power_on) appears without more work.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/model/e_series.h"
#include "design/model/evaluation.h"
#include "design/table/table_writer.h"

namespace quembrel::design {

struct PartsListRow {
  std::string part;    // "Choke"
  std::string key;     // "IL_peak"
  std::string rating;  // "peak current, steady state"
  std::string unit;    // "A"; empty for a count
  TableCell cell;      // "3.945 A" and "3.9450..."; no number where the figure has none
};

struct PartsList {
  // What the values are: "standard E12 values, and the ratings for them".
  std::string values;
  std::vector<PartsListRow> rows;  // each part's rows together, its value first
};

// The list for the row (as EvaluateDesign gave it, with series), its texts
// in separator. choke_resistance is the choke's, ohm, listed when above 0.
PartsList MakePartsList(const DesignRow& row, const std::optional<ESeries>& series, char separator,
                        double choke_resistance = 0);

// part, key, rating (words), value (the number, in base units), unit.
std::vector<TableColumn> PartsListColumns();

// The list in a format: text as above, the others through TableWriter with
// PartsListColumns (numbers in separator in tsv and csv, as the figures').
std::string PartsListTable(const PartsList& list, TableFormat format, char separator);

}  // namespace quembrel::design
