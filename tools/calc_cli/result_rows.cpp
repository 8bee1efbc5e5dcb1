#include "tools/calc_cli/result_rows.h"

#include <limits>

#include "calc/decimal_separator.h"
#include "calc/error_box_text.h"
#include "calc/exceptions.h"
#include "calc/str_to_float.h"
#include "design/model/si_design.h"
#include "design/session/session.h"
#include "design/spice/verification.h"
#include "design/sweep/sweep_table.h"
#include "design/table/design_table.h"
#include "tools/calc_cli/window_runs.h"

namespace quembrel::cli {
namespace {

using design::TableCell;

// The window's four texts, exactly; as numbers they are the same digits with
// a "." (JSON, and tsv/csv put the separator back), and "NAN" is none.
class WindowRows final : public ResultRows {
 public:
  std::vector<design::TableColumn> Columns() const override {
    return {{"Rn", std::string(kResultUnits[0])},
            {"L1", std::string(kResultUnits[1])},
            {"C1", std::string(kResultUnits[2])},
            {"Ff", std::string(kResultUnits[3])}};
  }

  std::vector<design::ChartCurve> Curves() const override {
    // The window's captions name these units; its numbers are not scaled to
    // them, so the chart adds no prefix of its own.
    return {{"L1", std::string(kResultUnits[1]), {}, false},
            {"C1", std::string(kResultUnits[2]), {}, false},
            {"Ff", std::string(kResultUnits[3]), {}, false}};
  }

  RowOutcome Compute(const FilterInputTexts& texts, std::vector<TableCell>& cells,
                     std::array<double, 3>& plotted, std::string& error) override {
    FilterQuantities quantities{};
    try {
      quantities = ComputeFilter(texts);
    } catch (const Exception& failure) {
      error = ErrorBoxText(failure.Message());
      return RowOutcome::kFailed;
    }
    const FilterResultTexts results = FormatFilterResults(quantities);
    const char separator = DecimalSeparator();
    bool any_nan = false;
    cells.resize(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
      cells[i].human = results[i];
      if (results[i] == "NAN") {
        any_nan = true;
        cells[i].number.clear();
        continue;
      }
      cells[i].number = results[i];
      for (char& c : cells[i].number)
        if (c == separator) c = '.';
    }
    plotted = {quantities.L1, quantities.C1, quantities.Ff};
    return any_nan ? RowOutcome::kComputedWithNan : RowOutcome::kComputed;
  }

  std::string NamedLines(const std::vector<TableCell>& cells) const override {
    return WindowNamedLines({cells[0].human, cells[1].human, cells[2].human, cells[3].human});
  }
};

class DesignRows final : public ResultRows, public ConcurrentRows {
 public:
  DesignRows(const design::DesignOptions& options, design::TableFormat format,
             std::optional<design::CircuitOptions> verify)
      : options_(options), format_(format), forms_(design::FormsFor(format)), verify_(verify) {}

  std::vector<design::TableColumn> Columns() const override {
    return design::DesignColumns(options_.series, verify_.has_value(), options_.source.has_value(),
                                 options_.mains_hz.has_value(), design::LossFigures(options_));
  }

  design::TableOptions TableOptions() const override {
    return {.warnings = true, .text_header = true};
  }

  std::vector<design::ChartCurve> Curves() const override {
    return {{"L1", "H", {}, true}, {"C1", "F", {}, true}, {"Ff", "Hz", {}, true}};
  }

  RowOutcome Compute(const FilterInputTexts& texts, std::vector<TableCell>& cells,
                     std::array<double, 3>& plotted, std::string& error) override {
    const RowOutcome outcome = ComputeInto(last_, texts, cells, error);
    if (outcome != RowOutcome::kComputed) return outcome;
    plotted = {last_.design.L1, last_.design.C1, last_.design.Ff};
    if (!verify_) return outcome;
    try {
      return Verify(cells, error);
    } catch (const design::DesignError& failure) {
      error = ErrorBoxText(failure.what());
    }
    return RowOutcome::kFailed;
  }

  RowOutcome ComputeCells(const FilterInputTexts& texts, std::vector<TableCell>& cells,
                          std::vector<std::string>& warnings, std::string& error) const override {
    design::DesignRow row{};
    warnings.clear();
    const RowOutcome outcome = ComputeInto(row, texts, cells, error);
    // Text rows are the figures alone; the other formats carry the warnings.
    if (outcome == RowOutcome::kComputed && format_ != design::TableFormat::kText)
      warnings =
          design::DesignWarnings(row, design::SentenceSeparator(format_, DecimalSeparator()));
    return outcome;
  }

  const ConcurrentRows* Concurrent() const override { return verify_ ? nullptr : this; }

  bool WriteSweep(const FilterInputTexts& texts, const design::Sweep& sweep,
                  design::TableWriter& writer,
                  const std::function<void(const design::SweepPoint&)>& visit) override {
    design::DesignInputs inputs{};
    std::string error;
    if (ReadInputs(texts, static_cast<std::size_t>(sweep.input), inputs, error)) {
      design::WriteSweepRows(writer, inputs, sweep, options_, DecimalSeparator(), forms_, visit);
      return true;
    }
    // A fixed input that does not read fails every point alike.
    const design::DesignError failure(std::nullopt, error);
    for (std::uint32_t i = 0; i < sweep.count; ++i) {
      const double point = sweep.Point(i);
      const design::TableCell leading = design::InputCell(sweep.input, point, DecimalSeparator());
      writer.ErrorRow({&leading, 1}, error);
      visit({i, point, nullptr, &failure});
    }
    return true;
  }

  std::string NamedLines(const std::vector<TableCell>& cells) const override {
    return design::DesignText(last_, options_.series, cells, DecimalSeparator());
  }

  const design::DesignRow* Design() const override { return &last_; }

 private:
  // Simulates the row just computed and adds the simulation's cells (empty,
  // null in JSON, when it failed).
  RowOutcome Verify(std::vector<TableCell>& cells, std::string& error) {
    const design::Verification v = design::VerifyDesign(last_, *verify_);
    design::DesignCells(last_, options_.series, DecimalSeparator(), cells, forms_);
    cells.resize(Columns().size());
    if (v.run.failure != design::NgspiceFailure::kNone) {
      error = v.run.reason;
      return RowOutcome::kSimulationFailed;
    }
    if (v.Agrees()) return RowOutcome::kComputed;
    // In the separator the figures above are written in.
    error = design::JudgeSimulation(last_, DecimalSeparator()).failure;
    return RowOutcome::kContradicted;
  }

  // The row of the texts into row and cells, or kFailed and why. row is left
  // alone when the texts do not make a design.
  RowOutcome ComputeInto(design::DesignRow& row, const FilterInputTexts& texts,
                         std::vector<TableCell>& cells, std::string& error) const {
    try {
      design::DesignInputs inputs{};
      if (!ReadInputs(texts, std::nullopt, inputs, error)) return RowOutcome::kFailed;
      row = design::EvaluateDesign(inputs, options_);
      design::DesignCells(row, options_.series, DecimalSeparator(), cells, forms_);
      return RowOutcome::kComputed;
    } catch (const design::DesignError& failure) {
      error = ErrorBoxText(failure.what());
    }
    return RowOutcome::kFailed;
  }

  // Reads the texts in input order as the design session does, all but skip
  // (a sweep's input); with --mains, FC and EM1 must be "-", as the supply
  // gives them. The first input without a value sets error, as it would fail
  // each of a sweep's points.
  bool ReadInputs(const FilterInputTexts& texts, std::optional<std::size_t> skip,
                  design::DesignInputs& inputs, std::string& error) const {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (skip && i == *skip) continue;
      const auto input = static_cast<design::Input>(i);
      const bool derived = input == design::Input::kFc || input == design::Input::kEm1;
      if ((options_.mains_hz || options_.source) && derived) {
        if (texts[i] == "-") continue;
        error = ErrorBoxText(std::string(options_.source ? "with --rectifier the source gives "
                                                         : "with --mains the supply gives ") +
                             std::string(design::InputName(input)) + ": write - in its place");
        return false;
      }
      // The rectifier's kind gives m; a number must agree with it.
      if (options_.source && input == design::Input::kM && texts[i] == "-") {
        inputs[i] = std::numeric_limits<double>::quiet_NaN();
        continue;
      }
      if (const auto failure = design::ReadInputText(input, texts[i], inputs[i])) {
        error = ErrorBoxText(failure->what());
        return false;
      }
    }
    return true;
  }

  design::DesignOptions options_;
  design::TableFormat format_;
  design::CellForms forms_;
  std::optional<design::CircuitOptions> verify_;
  design::DesignRow last_{};
};

}  // namespace

std::unique_ptr<ResultRows> MakeResultRows(const CommandLine& command_line) {
  if (!command_line.si) return std::make_unique<WindowRows>();
  design::DesignOptions options;
  options.series = command_line.series;
  if (command_line.damping_peak_db) options.damping_target_dB = *command_line.damping_peak_db;
  std::optional<design::CircuitOptions> verify;
  if (command_line.verify)
    verify = design::CircuitOptions{command_line.choke_resistance, command_line.esr, {}};
  options.mains_hz = command_line.mains_hz;
  // The losses are part of the design: behind the ideal rectifier both,
  // behind a real source the choke's (in the source's network).
  options.choke_resistance = command_line.choke_resistance;
  options.esr = command_line.esr;
  if (command_line.rectifier) {
    design::SourceParameters source;
    source.kind = *command_line.rectifier;
    source.mains_hz = command_line.mains_hz.value_or(50);
    source.winding_resistance = command_line.winding_resistance;
    source.leakage_inductance = command_line.leakage_inductance;
    source.diode_drop = command_line.diode.drop;
    source.diode_resistance = command_line.diode.resistance;
    options.source = source;
    options.mains_hz.reset();
  }
  return std::make_unique<DesignRows>(options, command_line.format, verify);
}

}  // namespace quembrel::cli
