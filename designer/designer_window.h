// The designer's main window: the six inputs and how the rectifier and
// damping are asked for, the design with its standard parts, ratings and
// warnings, the Quembrel window's numbers for the same inputs, and the sweep
// chart; on request, the design simulated in ngspice, in a tab beside the chart.
// Everything follows the inputs as they are typed; nothing but a
// failed export ever opens a box. What the user typed or chose is saved
// half a second after the last change, and again on close.
#pragma once

#include <QMainWindow>
#include <optional>
#include <vector>

#include "design/session/session.h"
#include "designer/exports.h"

class QAction;
class QSplitter;
class QTabWidget;
class QKeyEvent;
class QTimer;

namespace quembrel::designer {

class ChartWidget;
class ElidedLine;
class InputsPanel;
class OptionsPanel;
class PartsPanel;
class RatingsPanel;
class SimulationPanel;
class ResultsPanel;
class SweepControls;

class DesignerWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Reads its settings from settings_path and writes them back there on
  // every change and on close.
  explicit DesignerWindow(const QString& settings_path, QWidget* parent = nullptr);

  InputsPanel* Inputs() const { return inputs_; }
  OptionsPanel* Options() const { return options_; }
  ResultsPanel* Results() const { return results_; }
  RatingsPanel* Ratings() const { return ratings_; }
  SweepControls* Sweep() const { return sweep_controls_; }
  ChartWidget* Chart() const { return chart_; }
  SimulationPanel* Simulation() const { return simulation_; }
  PartsPanel* Parts() const { return parts_; }
  // The chart, the simulation and the parts list, as tabs of one area.
  QTabWidget* Views() const { return views_; }
  // The design's column on the left, the views on the right.
  QSplitter* Splitter() const { return splitter_; }
  QString WindowLineText() const;

  // The exports behind the File menu; an empty text on success, else why not.
  // The CSV holds the gain's points while the gain chart is shown.
  WriteFailure ExportSvgTo(const QString& path) const;
  WriteFailure ExportPngTo(const QString& path) const;
  WriteFailure ExportCsvTo(const QString& path) const;
  WriteFailure ExportNetlistTo(const QString& path) const;
  // The design as typed and chosen, in a design file (design/session/
  // design_file.h); opening one sets every field it holds, or changes
  // nothing and says why, naming the file.
  WriteFailure SaveDesignTo(const QString& path) const;
  WriteFailure OpenDesignFrom(const QString& path);

  // Writes the settings now (a change does it soon, closing at once).
  // Returns an empty text, else why not; the window shows that too.
  WriteFailure SaveNow();
  // What Ctrl+C copies (the session's CopyTable): the inputs, the design,
  // the parts, every rating and the source's figures, a header row with the
  // units and a row of numbers, tab-separated, for a spreadsheet.
  QString CopyTable() const;
  // What Copy Parts List copies: the parts list as the CSV export's columns,
  // tab-separated; empty without a design.
  QString CopyPartsList() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  // A View menu's check that shows or hides one of the tabs.
  QAction* PaneAction(const QString& text, int tab);
  // Brings the window whole onto its screen's free area.
  void FitToScreen();
  // What the widgets hold, for the design session.
  design::SessionRequest Request() const;
  void Recompute();
  void UpdateChart();
  // Shows the session's range and chart.
  void ShowChart();
  QString NoSweepReason() const;
  void CopyResults();
  void CopyParts();
  void UpdateExportActions();
  bool IsMenuShortcut(const QKeyEvent& key) const;
  void ExportWithDialog(const QString& title, const QString& filter, const QString& suffix,
                        WriteFailure (DesignerWindow::*write)(const QString&) const);
  void OpenDesign();
  void ShowNumbersHelp();
  void ShowAbout();
  void Simulate();

  QString settings_path_;
  QTimer* save_timer_ = nullptr;
  QString save_error_;     // why the last save failed, empty after a good one
  QString export_folder_;  // where the last export went
  QAction* export_svg_ = nullptr;
  QAction* export_png_ = nullptr;
  QAction* export_csv_ = nullptr;
  QAction* export_netlist_ = nullptr;
  QAction* simulate_ = nullptr;
  QAction* copy_parts_ = nullptr;
  InputsPanel* inputs_ = nullptr;
  OptionsPanel* options_ = nullptr;
  ResultsPanel* results_ = nullptr;
  RatingsPanel* ratings_ = nullptr;
  ElidedLine* window_line_ = nullptr;
  SweepControls* sweep_controls_ = nullptr;
  ChartWidget* chart_ = nullptr;
  bool placed_ = false;  // by the window manager, since the window was shown
  QTabWidget* views_ = nullptr;
  int simulation_tab_ = -1;
  int parts_tab_ = -1;
  QAction* simulation_pane_ = nullptr;
  QAction* parts_pane_ = nullptr;
  QSplitter* splitter_ = nullptr;
  SimulationPanel* simulation_ = nullptr;
  PartsPanel* parts_ = nullptr;

  // Everything the window shows of the design comes from here.
  design::DesignSession session_;
};

}  // namespace quembrel::designer
