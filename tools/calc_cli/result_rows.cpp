#include "tools/calc_cli/result_rows.h"

#include "calc/decimal_separator.h"
#include "calc/error_box_text.h"
#include "calc/exceptions.h"
#include "calc/str_to_float.h"
#include "design/design_table.h"
#include "design/si_design.h"

namespace quembrel::cli {
namespace {

using design::TableCell;

// The window's four texts, exactly; as numbers they are the same digits with
// a "." (JSON, and tsv/csv put the separator back), and "NAN" is none.
class WindowRows final : public ResultRows {
 public:
  std::vector<design::TableColumn> Columns() const override {
    return {{"Rn", "Om"}, {"L1", "uH"}, {"C1", "uF"}, {"Ff", "kHz"}};
  }

  std::vector<design::ChartCurve> Curves() const override {
    // The window's captions name these units; its numbers are not scaled to
    // them, so the chart adds no prefix of its own.
    return {{"L1", "uH", {}, false}, {"C1", "uF", {}, false}, {"Ff", "kHz", {}, false}};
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
    static constexpr std::array<std::string_view, 4> kNames = {"Rn = ", "L1 = ", "C1 = ", "Ff = "};
    static constexpr std::array<std::string_view, 4> kUnits = {" Om\n", " uH\n", " uF\n", " kHz\n"};
    std::string text;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      text += kNames[i];
      text += cells[i].human;
      text += kUnits[i];
    }
    return text;
  }
};

class DesignRows final : public ResultRows {
 public:
  DesignRows(std::optional<design::ESeries> series, design::CellForms forms)
      : series_(series), forms_(forms) {}

  std::vector<design::TableColumn> Columns() const override {
    return design::DesignColumns(series_);
  }

  std::vector<design::ChartCurve> Curves() const override {
    return {{"L1", "H", {}, true}, {"C1", "F", {}, true}, {"Ff", "Hz", {}, true}};
  }

  RowOutcome Compute(const FilterInputTexts& texts, std::vector<TableCell>& cells,
                     std::array<double, 3>& plotted, std::string& error) override {
    try {
      return ComputeRow(design::ReadDesignInputs(texts), cells, plotted);
    } catch (const Exception& failure) {
      error = ErrorBoxText(failure.Message());
    } catch (const design::DesignError& failure) {
      error = ErrorBoxText(failure.what());
    }
    return RowOutcome::kFailed;
  }

  RowOutcome ComputePoint(const FilterInputTexts& texts, std::size_t swept, double point,
                          std::vector<TableCell>& cells, std::array<double, 3>& plotted,
                          std::string& error) override {
    if (!fixed_read_) ReadFixedInputs(texts, swept);
    if (!fixed_error_.empty()) {
      error = fixed_error_;
      return RowOutcome::kFailed;
    }
    fixed_[swept] = point;
    try {
      return ComputeRow(fixed_, cells, plotted);
    } catch (const design::DesignError& failure) {
      error = ErrorBoxText(failure.what());
    }
    return RowOutcome::kFailed;
  }

  std::string NamedLines(const std::vector<TableCell>& cells) const override {
    std::string text = "Rn = " + cells[0].human + "\nL1 = " + cells[1].human +
                       "\nC1 = " + cells[2].human + "\nFf = " + cells[3].human + "\n";
    if (series_) {
      const std::string name(design::ESeriesName(*series_));
      text += "L (" + name + ") = " + cells[4].human + "\nC (" + name + ") = " + cells[5].human +
              "\nq with these parts = " + cells[6].human +
              "\nFf with these parts = " + cells[7].human + "\n";
    }
    return text;
  }

 private:
  RowOutcome ComputeRow(const design::DesignInputs& inputs, std::vector<TableCell>& cells,
                        std::array<double, 3>& plotted) {
    const design::Design d = design::ComputeDesign(inputs);
    design::DesignCells(d, series_, DecimalSeparator(), cells, forms_);
    plotted = {d.L1, d.C1, d.Ff};
    return RowOutcome::kComputed;
  }

  // A sweep changes one input only: the others are read once, in input
  // order, so the first text that does not convert fails every point as it
  // would fail each of them.
  void ReadFixedInputs(const FilterInputTexts& texts, std::size_t swept) {
    fixed_read_ = true;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i == swept) continue;
      try {
        fixed_[i] = static_cast<double>(StrToFloat(texts[i]));
      } catch (const Exception& failure) {
        fixed_error_ = ErrorBoxText(failure.Message());
        return;
      }
    }
  }

  std::optional<design::ESeries> series_;
  design::CellForms forms_;
  bool fixed_read_ = false;
  design::DesignInputs fixed_{};
  std::string fixed_error_;
};

}  // namespace

std::unique_ptr<ResultRows> MakeResultRows(bool si, std::optional<design::ESeries> series,
                                           design::TableFormat format) {
  if (!si) return std::make_unique<WindowRows>();
  return std::make_unique<DesignRows>(series, design::FormsFor(format));
}

}  // namespace quembrel::cli
