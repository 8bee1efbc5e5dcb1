// The sweep behind the chart and the CSV export: one input varied over a
// range while the other five keep their current values. One sweep, two uses,
// so that the exported table holds exactly the points the chart draws.
#pragma once

#include <optional>
#include <string>

#include "design/model/e_series.h"
#include "design/model/si_design.h"
#include "design/sweep/sweep.h"
#include "design/sweep/sweep_evaluator.h"
#include "design/table/design_table.h"
#include "design/table/table_writer.h"

namespace quembrel::design {

// The points charted: enough for smooth curves at any window size, few enough
// to lay out well within a frame.
inline constexpr std::uint32_t kSweepPoints = 121;

// The default range around a value: value ÷ 4 to value × 4, logarithmic.
design::Sweep DefaultSweep(design::Input input, double value);

// The sweep a chart draws from `from` to `to`: kSweepPoints points, one when
// from = to. m, a whole number, takes the whole numbers in the range (its
// ends rounded inwards), every one while there are at most kSweepPoints,
// linear whatever was asked: 0.5 to 8 -> 1, 2 .. 8. Throws DesignError of
// kind kRange when the range holds no whole number of m ("the range from 2.2
// to 2.8 holds no whole number of m", its numbers in separator); the range's
// own rule is the caller's (SweepRangeProblem).
design::Sweep ChartSweep(design::Input input, double from, double to, bool logarithmic,
                         char separator = '.');

// The columns of a sweep's table: the swept input, then the design's (and the
// standard parts' with a series) and the ratings, and the source's with one.
std::vector<TableColumn> SweepColumns(Input input, const std::optional<ESeries>& series,
                                      bool source = false, bool losses = false);

// Evaluates the sweep and writes one row per point into writer, whose columns
// are SweepColumns: the swept input, then the design's cells, or for a point
// whose design fails its input, "error" and the message as quembrel-calc's
// error rows give it (ending in "."), and the design's warnings when the
// writer takes them. visit then sees the
// point, for a chart or a count of failures.
void WriteSweepRows(TableWriter& writer, const DesignInputs& inputs, const Sweep& sweep,
                    const DesignOptions& options, char separator, CellForms forms,
                    const std::function<void(const SweepPoint&)>& visit = {});

// The sweep as CSV with the columns of quembrel-calc's sweep table: the swept
// input, then the design's (and the standard parts' with a series), the
// ratings (and the source's, when options hold one) and the warnings. A
// point whose design fails keeps its input and holds "error" and the
// message. Numbers are written with a point in every locale, as CSV readers
// expect beside the comma that separates fields.
std::string SweepCsv(const design::DesignInputs& inputs, const design::Sweep& sweep,
                     const design::DesignOptions& options);

}  // namespace quembrel::design
