/*
 * Turns one evaluated design row into a list of parts to order, and writes that list as text or as
 * a table. MakePartsList has the design table's columns and cells computed once into Figures, then
 * names a part on a Builder and adds rows under it, so the order of those calls is the order of
 * the list. The row decides which parts appear: a source, an inductance above zero, a damping
 * branch, a bleeder with a number. PartsListTable aligns the text form itself and hands the other
 * formats to TableWriter.
 */
#include "design/table/parts_list.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "design/model/filter_ratings.h"
#include "design/model/source.h"
#include "design/table/design_table.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

// The design table's columns and cells of one row, found by key.
class Figures {
 public:
  // columns_ and cells_ run in parallel, so one index serves both. The flags for DesignColumns
  // must mirror what the row holds, because DesignCells takes just the row and the series; a
  // mismatch would shift the cells against their keys.
  Figures(const DesignRow& row, const std::optional<ESeries>& series, char separator)
      : columns_(DesignColumns(series, row.simulated.has_value(), row.source.has_value(),
                               row.supply.has_value(), LossFigures(row))) {
    DesignCells(row, series, separator, cells_);
  }

  // The column's index, or none where the table has no such figure.
  std::optional<std::size_t> Find(std::string_view key) const {
    const auto at = std::find_if(columns_.begin(), columns_.end(),
                                 [key](const TableColumn& c) { return c.key == key; });
    if (at == columns_.end()) return std::nullopt;
    return static_cast<std::size_t>(at - columns_.begin());
  }
  // False for a key the table lacks, and also for a figure that is there but has words in place of
  // a number.
  bool HasNumber(std::string_view key) const {
    const auto i = Find(key);
    return i && !cells_[*i].number.empty();
  }
  // There is no bounds check here or in Cell: i must come from Find on the same object.
  const TableColumn& Column(std::size_t i) const { return columns_[i]; }
  const TableCell& Cell(std::size_t i) const { return cells_[i]; }

 private:
  std::vector<TableColumn> columns_;
  std::vector<TableCell> cells_;
};

// Appends rows under the part last named, so Part has to be called before the rows it heads. Both
// members are references: the figures and the list must outlive the builder.
class Builder {
 public:
  Builder(const Figures& figures, PartsList& list) : figures_(figures), list_(list) {}

  void Part(std::string_view name) { part_ = name; }

  // A figure of the design table under its key; nothing where it has none.
  void Figure(std::string_view key, std::string rating) {
    const auto i = figures_.Find(key);
    if (!i) return;
    // A figure without a number still gets its row, since the human form of its cell says why.
    list_.rows.push_back(
        {part_, std::string(key), std::move(rating), figures_.Column(*i).unit, figures_.Cell(*i)});
  }

  // A row of the list's own.
  void Own(std::string_view key, std::string rating, std::string_view unit, TableCell cell) {
    list_.rows.push_back(
        {part_, std::string(key), std::move(rating), std::string(unit), std::move(cell)});
  }

 private:
  const Figures& figures_;
  PartsList& list_;
  std::string part_;
};

// A count has no unit or prefix, so both forms of the cell are the same digits.
TableCell Count(int count) {
  const std::string text = ShortestText(count);
  return {text, text};
}

// There is no default case, so a compiler can warn when a kind is added without its words. A value
// that matches no case gets an empty text.
std::string_view Windings(RectifierKind kind) {
  switch (kind) {
    case RectifierKind::kHalfWave:
      return "secondary windings: one, for a half-wave rectifier";
    case RectifierKind::kCentreTap:
      return "secondary windings: the two halves of a centre-tapped one";
    case RectifierKind::kBridge:
      return "secondary windings: one, for a single-phase bridge";
    case RectifierKind::kStar3:
      return "secondary windings: three in star, the neutral to the load";
    case RectifierKind::kBridge6:
      return "secondary windings: three in star, for a three-phase bridge";
  }
  return "";
}

// The words explain the number DiodeCount gives for the same kind, so the two have to change
// together.
std::string_view Arrangement(RectifierKind kind) {
  switch (kind) {
    case RectifierKind::kHalfWave:
      return "count: one rectifying, one freewheeling across the filter's input";
    case RectifierKind::kCentreTap:
      return "count: one for each half of the winding";
    case RectifierKind::kBridge:
      return "count: a single-phase bridge";
    case RectifierKind::kStar3:
      return "count: one for each phase";
    case RectifierKind::kBridge6:
      return "count: a three-phase bridge";
  }
  return "";
}

// The counts follow from the rectifier kind. The ratings are looked up in the design table, which
// has these columns because Figures asks for them when the row holds a source.
void Source(Builder& b, const SourceRatings& source) {
  const RectifierKind kind = source.parameters.kind;
  b.Part("Transformer");
  b.Own("phase_windings", std::string(Windings(kind)), "", Count(PhaseWindings(kind)));
  b.Figure("V_secondary_rms", "voltage of each winding, RMS without load");
  b.Figure("I_secondary_rms", "current of each winding, RMS");
  b.Figure("S_transformer", "rating, all windings");
  b.Part("Diodes");
  b.Own("diodes", std::string(Arrangement(kind)), "", Count(DiodeCount(kind)));
  b.Figure("V_reverse", "reverse voltage, highest (no load included)");
  b.Figure("ID_avg", "average current, the most loaded diode");
  b.Figure("ID_rms", "RMS current");
  b.Figure("ID_peak", "peak current, steady state");
  b.Figure("ID_power_on", "surge current at power-on");
}

// The highest rated voltage's text where a voltage is above them all, as the
// capacitor's figure says it.
TableCell RatedVoltageCell(double volts, char separator) {
  const std::optional<double> rated = RatedVoltage(volts);
  // The last entry of kRatedVoltages is named as the limit, which relies on the ratings being in
  // ascending order. The empty number comes out as null in JSON and as an empty field in tsv and
  // csv.
  if (!rated)
    return {"above " + FormatEngineeringShortest(std::end(kRatedVoltages)[-1], "V", separator) +
                ": no standard rating",
            ""};
  return {FormatEngineeringShortest(*rated, "V", separator), ShortestText(*rated)};
}

// Characters, not bytes: the values may hold UTF-8.
std::size_t Width(std::string_view text) {
  // Skips UTF-8 continuation bytes, whose top bits are 10. For a micro sign, bytes C2 B5, C2 & C0
  // is C0 and counts, B5 & C0 is 80 and does not: width 1.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// width must be at least Width(text): the subtraction is unsigned and would wrap to a huge count.
// Text ensures it by taking the maximum over the same strings first.
void Pad(std::string& out, std::string_view text, std::size_t width) {
  out.append(text);
  out.append(width - Width(text), ' ');
}

// The first pass finds the widest entry of two columns, the second pads to it. The 3 added keeps a
// gap after the longest entry: with "Capacitor" (9) as the longest part, the next column starts
// after 12 characters.
std::string Text(const PartsList& list) {
  std::string text = "Parts list: " + list.values + "\n";
  std::size_t part_width = 0, value_width = 0;
  std::vector<std::string> values;
  for (const PartsListRow& row : list.rows) {
    part_width = std::max(part_width, Width(row.part));
    values.push_back(row.key + " = " + row.cell.human);
    value_width = std::max(value_width, Width(values.back()));
  }
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const PartsListRow& row = list.rows[i];
    // The name is printed where it differs from the row before, so a part's rows must stay
    // adjacent or its name would appear twice.
    const bool first = i == 0 || list.rows[i - 1].part != row.part;
    Pad(text, first ? std::string_view(row.part) : std::string_view(), part_width + 3);
    Pad(text, values[i], value_width + 3);
    text.append(row.rating).push_back('\n');
  }
  return text;
}

}  // namespace

PartsList MakePartsList(const DesignRow& row, const std::optional<ESeries>& series, char separator,
                        double choke_resistance) {
  const Figures figures(row, series, separator);
  PartsList list;
  Builder b(figures, list);
  const std::string standard =
      series ? "standard (" + std::string(ESeriesName(*series)) + ")" : std::string();
  list.values =
      series ? "standard " + std::string(ESeriesName(*series)) + " values, and the ratings for them"
             : "the design's minimums L1 and C1, not standard values, and the "
               "ratings for them";
  const FilterRatings& r = row.ratings;
  if (row.source) Source(b, *row.source);

  // Where the source's leakage alone keeps the current continuous, no choke.
  if (r.L > 0) {
    // The key depends on the series: L and C are columns of the table only with one. Asking for L
    // without a series would silently drop the part's main value.
    b.Part("Choke");
    if (series)
      b.Figure("L", "inductance, " + standard);
    else
      b.Figure("L1", "inductance, the design's minimum");
    // The load current is an input of the design, not a figure of its table, so it is formatted
    // here as a sweep's point is.
    b.Own("In", "DC current, the load's", "A", InputCell(Input::kIn, row.design.In, separator));
    b.Figure("IL_peak", "peak current, steady state");
    b.Figure("IL_rms", "RMS current");
    if (r.damping)
      b.Figure("IL_power_on_damped", "peak current at power-on, with the damping branch");
    else
      b.Figure("IL_power_on", "peak current at power-on, worst instant");
    b.Figure("W_L", "energy at the peak current");
    // The default of 0 means no resistance was given, and then neither row appears. P_choke also
    // needs LossFigures, the same test by which Figures chose its columns.
    if (choke_resistance > 0)
      b.Own("R_choke", "winding resistance, as designed for", "Ohm",
            {FormatEngineeringShortest(choke_resistance, "Ohm", separator),
             ShortestText(choke_resistance)});
    // The design's own dissipation where its resistance is in the design.
    if (choke_resistance > 0 && LossFigures(row))
      b.Figure("P_choke", "dissipation, R_choke IL_rms^2");
  }

  b.Part("Capacitor");
  if (series)
    b.Figure("C", "capacitance, " + standard);
  else
    b.Figure("C1", "capacitance, the design's minimum");
  b.Figure("VC_rated", "rated voltage, next standard");
  b.Figure("VC_max", "highest voltage (power-on, load removed or no load)");
  b.Figure("IC_rms", "ripple current, RMS");

  if (r.damping) {
    b.Part("Damping resistor Rd");
    b.Figure("Rd", "resistance, " + (series ? standard + ", nearest the optimum" : "the optimum"));
    b.Figure("P_Rd", "dissipation, steady state");
    b.Figure("E_Rd_power_on", "pulse energy at power-on, beyond its steady dissipation");
    b.Part("Damping capacitor Cd");
    b.Figure("Cd", "capacitance, " + (series ? standard : "the optimum"));
    // The table has no rated voltage for this capacitor, so it is chosen here from VCd_max, which
    // the next row shows.
    b.Own("VCd_rated", "rated voltage, next standard", "V",
          RatedVoltageCell(r.damping->VCd_max, separator));
    b.Figure("VCd_max", "highest voltage");
    b.Figure("ICd_rms", "ripple current, RMS");
  }

  // Tests for a number, not for the key: the table has the R_bleeder column even where no bleeder
  // applies, and its words alone would otherwise make a part.
  if (figures.HasNumber("R_bleeder")) {
    b.Part("Bleeder");
    b.Figure("R_bleeder", "resistance, at most: keeps conduction continuous without load");
    b.Figure("P_bleeder", "dissipation without load");
  }
  return list;
}

// true marks a column of words. The order must match cells[0] to cells[4] in PartsListTable.
std::vector<TableColumn> PartsListColumns() {
  return {{"part", "", true},
          {"key", "", true},
          {"rating", "", true},
          {"value", "", false},
          {"unit", "", true}};
}

std::string PartsListTable(const PartsList& list, TableFormat format, char separator) {
  // Text leaves early because TableWriter would put tabs between fields, without grouping or
  // alignment.
  if (format == TableFormat::kText) return Text(list);
  std::string out;
  TableWriter writer(format, PartsListColumns(), separator, out);
  writer.Begin();
  std::vector<TableCell> cells(5);
  const auto words = [](const std::string& text) { return TableCell{text, text}; };
  for (const PartsListRow& row : list.rows) {
    cells[0] = words(row.part);
    cells[1] = words(row.key);
    cells[2] = words(row.rating);
    // This column is not marked as text, so the writer takes the cell's number and the unit goes
    // in its own column.
    cells[3] = row.cell;
    cells[4] = words(row.unit);
    writer.Row(cells);
  }
  writer.End();
  return out;
}

}  // namespace quembrel::design
