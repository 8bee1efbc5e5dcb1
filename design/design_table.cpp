#include "design/design_table.h"

#include "design/engineering_notation.h"

namespace quembrel::design {
namespace {

TableCell Quantity(double value, std::string_view unit, int digits, char separator) {
  return {FormatEngineering(value, unit, digits, separator), ShortestText(value)};
}

}  // namespace

std::vector<TableColumn> DesignColumns(std::optional<ESeries> series) {
  std::vector<TableColumn> columns = {{"Rn", "Ohm"}, {"L1", "H"}, {"C1", "F"}, {"Ff", "Hz"}};
  if (series) {
    columns.push_back({"L", "H"});
    columns.push_back({"C", "F"});
    columns.push_back({"q_parts", ""});
    columns.push_back({"Ff_parts", "Hz"});
  }
  return columns;
}

void DesignCells(const Design& design, const std::optional<ESeries>& series, char separator,
                 std::vector<TableCell>& cells) {
  cells.clear();
  cells.push_back(Quantity(design.Rn, "Ohm", 4, separator));
  cells.push_back(Quantity(design.L1, "H", 4, separator));
  cells.push_back(Quantity(design.C1, "F", 4, separator));
  cells.push_back(Quantity(design.Ff, "Hz", 4, separator));
  if (!series) return;
  const StandardParts parts = PickStandardParts(design, *series);
  const int digits = SignificantDigits(*series);
  cells.push_back(Quantity(parts.L, "H", digits, separator));
  cells.push_back(Quantity(parts.C, "F", digits, separator));
  cells.push_back({FormatSignificant(parts.q, 4, separator), ShortestText(parts.q)});
  cells.push_back(Quantity(parts.Ff, "Hz", 4, separator));
}

TableColumn InputColumn(Input input) {
  return {std::string(InputName(input)), std::string(InputUnit(input))};
}

TableCell InputCell(double value, char separator) {
  return {ShortestText(value, separator), ShortestText(value)};
}

}  // namespace quembrel::design
