// The columns and cells of one SI design in a results table, shared by
// quembrel-calc and the design window's CSV export.
//
// Columns: Rn (Ohm), L1 (H), C1 (F), Ff (Hz); with a series, also L (H),
// C (F), q and Ff parts (Hz) for the standard parts. Numbers are in the base
// units; the human forms in engineering notation with 4 significant digits
// (the parts with their series' digits).
#pragma once

#include <optional>
#include <vector>

#include "design/e_series.h"
#include "design/si_design.h"
#include "design/table_writer.h"

namespace quembrel::design {

std::vector<TableColumn> DesignColumns(std::optional<ESeries> series);

// Which forms of a cell a writer reads: text format the human form, the
// others the number. Leaving one out saves its conversion.
enum class CellForms { kBoth, kHuman, kNumber };

CellForms FormsFor(TableFormat format);

// Replaces cells with the row of one design. separator is the decimal
// separator of the human forms.
void DesignCells(const Design& design, const std::optional<ESeries>& series, char separator,
                 std::vector<TableCell>& cells, CellForms forms = CellForms::kBoth);

// A column and a cell for an input's value (a sweep's point).
TableColumn InputColumn(Input input);
TableCell InputCell(double value, char separator);

}  // namespace quembrel::design
