// What one row of quembrel-calc computes: the window's exact command, or the
// physically consistent design (with standard parts when a series is named).
// Single runs, batches and sweeps all compute their rows through this.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calc/filter_calculation.h"
#include "design/chart/chart.h"
#include "design/model/e_series.h"
#include "design/sweep/sweep_evaluator.h"
#include "design/table/design_table.h"
#include "design/table/table_writer.h"
#include "tools/calc_cli/command_line.h"

namespace quembrel::cli {

enum class RowOutcome {
  kComputed,
  kContradicted,      // --verify: the simulation does not agree with the design
  kSimulationFailed,  // --verify: the simulation could not be run; error says why
  kComputedWithNan,   // the window's square root of a negative number: Ff is NAN
  kFailed,
};

// Rows that depend on their texts alone, so that several threads may compute
// them at once.
class ConcurrentRows {
 public:
  // As ResultRows::Compute, but keeping nothing for NamedLines or Design, and
  // without the chart's values; warnings are the design's, for a table whose
  // rows take them (else left empty).
  virtual RowOutcome ComputeCells(const FilterInputTexts& texts,
                                  std::vector<design::TableCell>& cells,
                                  std::vector<std::string>& warnings, std::string& error) const = 0;

 protected:
  ~ConcurrentRows() = default;
};

class ResultRows {
 public:
  virtual ~ResultRows() = default;

  virtual std::vector<design::TableColumn> Columns() const = 0;
  // How the table of these rows is written: the design's carry its warnings
  // and name their columns in text too; the window's are as they always were.
  virtual design::TableOptions TableOptions() const { return {}; }
  // The chart's three curves (L1, C1, Ff) without values.
  virtual std::vector<design::ChartCurve> Curves() const = 0;
  // Computes one row into cells and plotted (L1, C1, Ff as numbers), or sets
  // error to the message as the error box would show it.
  virtual RowOutcome Compute(const FilterInputTexts& texts, std::vector<design::TableCell>& cells,
                             std::array<double, 3>& plotted, std::string& error) = 0;
  // The design's sweep, written into writer (whose columns are the swept
  // input's and Columns()) with visit called after each point. The texts are
  // read once, but for the swept input's. Returns false for the window's
  // command, which reads each point's text as its window would.
  virtual bool WriteSweep(const FilterInputTexts& texts, const design::Sweep& sweep,
                          design::TableWriter& writer,
                          const std::function<void(const design::SweepPoint&)>& visit) {
    (void)texts, (void)sweep, (void)writer, (void)visit;
    return false;
  }
  // A single run's text output: one named line per cell ("L1 = 6.366 mH").
  virtual std::string NamedLines(const std::vector<design::TableCell>& cells) const = 0;
  // The design just computed, or none for the window's command.
  virtual const design::DesignRow* Design() const { return nullptr; }
  // These rows for several threads at once: the design's without --verify,
  // else none (the window's command runs under the process's floating-point
  // state and math-error box; a simulation is a process of its own per row).
  virtual const ConcurrentRows* Concurrent() const { return nullptr; }
};

// The window's command, or with --si the design with the command line's
// options. Cells hold the forms that its format writes (the window's texts are
// both forms at once).
std::unique_ptr<ResultRows> MakeResultRows(const CommandLine& command_line);

}  // namespace quembrel::cli
