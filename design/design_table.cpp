/*
 * Builds the columns of a design table and the cells of its rows, each cell in a form for reading,
 * a form for programs, or both. DesignColumns and DesignCells each spell out the order of the
 * quantities, so a change to one needs the same change at the same place in the other.
 */
#include "design/design_table.h"

#include "design/engineering_notation.h"

namespace quembrel::design {
namespace {

void SetQuantity(TableCell& cell, double value, std::string_view unit, int digits, char separator,
                 CellForms forms) {
  // Each test rules out only the opposite form, so a value that is neither of the two fills both.
  if (forms != CellForms::kNumber) cell.human = FormatEngineering(value, unit, digits, separator);
  if (forms != CellForms::kHuman) cell.number = ShortestText(value);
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

CellForms FormsFor(TableFormat format) {
  return format == TableFormat::kText ? CellForms::kHuman : CellForms::kNumber;
}

void DesignCells(const Design& design, const std::optional<ESeries>& series, char separator,
                 std::vector<TableCell>& cells, CellForms forms) {
  // Four calculated values, and four more for the standard parts. Resizing keeps existing cells,
  // so in a reused vector a form not asked for still holds its earlier text.
  cells.resize(series ? 8 : 4);
  SetQuantity(cells[0], design.Rn, "Ohm", 4, separator, forms);
  SetQuantity(cells[1], design.L1, "H", 4, separator, forms);
  SetQuantity(cells[2], design.C1, "F", 4, separator, forms);
  SetQuantity(cells[3], design.Ff, "Hz", 4, separator, forms);
  if (!series) return;
  const StandardParts parts = PickStandardParts(design, *series);
  // Part values get the digits of their series, calculated ones 4.
  const int digits = SignificantDigits(*series);
  SetQuantity(cells[4], parts.L, "H", digits, separator, forms);
  SetQuantity(cells[5], parts.C, "F", digits, separator, forms);
  // A pure number without a unit, so it bypasses SetQuantity and its engineering notation.
  if (forms != CellForms::kNumber) cells[6].human = FormatSignificant(parts.q, 4, separator);
  if (forms != CellForms::kHuman) cells[6].number = ShortestText(parts.q);
  SetQuantity(cells[7], parts.Ff, "Hz", 4, separator, forms);
}

TableColumn InputColumn(Input input) {
  return {std::string(InputName(input)), std::string(InputUnit(input))};
}

TableCell InputCell(double value, char separator) {
  TableCell cell{ShortestText(value, separator), {}};
  // The number form always has a point: with a comma as separator, 0.5 reads "0,5" for people and
  // "0.5" for programs.
  cell.number = cell.human;
  if (separator != '.')
    for (char& c : cell.number)
      if (c == separator) c = '.';
  return cell;
}

}  // namespace quembrel::design
