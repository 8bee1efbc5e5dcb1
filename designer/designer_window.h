// The designer's main window: the six inputs and how the rectifier and
// damping are asked for, the design with its standard parts, ratings and
// warnings, the defined window's numbers for the same inputs, and the sweep
// chart. Everything follows the inputs as they are typed; nothing but a
// failed export ever opens a box.
#pragma once

#include <QMainWindow>
#include <optional>
#include <vector>

#include "design/design_table.h"
#include "design/si_design.h"
#include "design/sweep.h"

class QLabel;

namespace quembrel::designer {

class ChartWidget;
class InputsPanel;
class OptionsPanel;
class RatingsPanel;
class ResultsPanel;
class SweepControls;

class DesignerWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Reads its settings from settings_path and writes them back there on close.
  explicit DesignerWindow(const QString& settings_path, QWidget* parent = nullptr);

  InputsPanel* Inputs() const { return inputs_; }
  OptionsPanel* Options() const { return options_; }
  ResultsPanel* Results() const { return results_; }
  RatingsPanel* Ratings() const { return ratings_; }
  SweepControls* Sweep() const { return sweep_controls_; }
  ChartWidget* Chart() const { return chart_; }
  QString WindowLineText() const;

  // The exports behind the File menu; an empty text on success, else why not.
  QString ExportSvgTo(const QString& path) const;
  QString ExportPngTo(const QString& path) const;
  QString ExportCsvTo(const QString& path) const;

  // Writes the settings now (closing does it too).
  void SaveNow() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void Recompute();
  // Reads the six inputs into values_, marking those without meaning; returns
  // the first reason, or an empty text.
  QString ReadInputs(const std::optional<double>& mains_hz);
  void UpdateChart();
  void CopyResults();
  void ExportWithDialog(const QString& title, const QString& filter, const QString& suffix,
                        QString (DesignerWindow::*write)(const QString&) const);
  void ShowNumbersHelp();
  void ShowAbout();

  QString settings_path_;
  InputsPanel* inputs_ = nullptr;
  OptionsPanel* options_ = nullptr;
  ResultsPanel* results_ = nullptr;
  RatingsPanel* ratings_ = nullptr;
  QLabel* window_line_ = nullptr;
  SweepControls* sweep_controls_ = nullptr;
  ChartWidget* chart_ = nullptr;

  design::DesignInputs values_{};
  std::optional<design::Design> design_;
  std::optional<design::DesignRow> row_;  // the design with its parts and ratings
  std::vector<design::TableCell> cells_;  // row_'s figures as shown
  QString no_design_reason_;              // why design_ is empty
  std::optional<design::Sweep> sweep_;
};

}  // namespace quembrel::designer
