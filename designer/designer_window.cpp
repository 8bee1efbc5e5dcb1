#include "designer/designer_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/str_to_float.h"
#include "design/design_number.h"
#include "design/design_table.h"
#include "design/engineering_notation.h"
#include "design/sweep_table.h"
#include "design/table_writer.h"
#include "design/verification.h"
#include "design/window_line.h"
#include "designer/chart_widget.h"
#include "designer/designer_settings.h"
#include "designer/elided_line.h"
#include "designer/exports.h"
#include "designer/gain_chart.h"
#include "designer/inputs_panel.h"
#include "designer/numbers_help.h"
#include "designer/options_panel.h"
#include "designer/ratings_panel.h"
#include "designer/results_panel.h"
#include "designer/simulation_panel.h"
#include "designer/sweep_controls.h"

namespace quembrel::designer {

using design::Input;

namespace {

// Scrolls up and down only: as narrow as its content allows, as low as a
// small screen needs.
class VerticalScroll : public QScrollArea {
 public:
  explicit VerticalScroll(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

  QSize minimumSizeHint() const override {
    const QSize content = widget() != nullptr ? widget()->minimumSizeHint() : QSize();
    return {content.width() + verticalScrollBar()->sizeHint().width(),
            std::min(content.height(), fontMetrics().height() * 20)};
  }
};

}  // namespace

DesignerWindow::DesignerWindow(const QString& settings_path, QWidget* parent)
    : QMainWindow(parent), settings_path_(settings_path) {
  setWindowTitle(tr("Quembrel Designer"));
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  inputs_ = new InputsPanel(central);
  options_ = new OptionsPanel(central);
  results_ = new ResultsPanel(central);
  auto* left = new QVBoxLayout;
  left->addWidget(inputs_);
  left->addWidget(options_);
  top->addLayout(left, 1);
  top->addWidget(results_, 1);
  column->addLayout(top);
  ratings_ = new RatingsPanel(central);
  column->addWidget(ratings_);

  // Its name is the line itself, numbers and all; what it is, its description.
  window_line_ = new ElidedLine(central);
  window_line_->setObjectName(QStringLiteral("window_line"));
  window_line_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  window_line_->setFocusPolicy(Qt::TabFocus);
  window_line_->setAccessibleDescription(tr("The Quembrel window's results for these inputs"));
  QFont small = window_line_->font();
  if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.9);
  window_line_->setFont(small);
  column->addWidget(window_line_);

  sweep_controls_ = new SweepControls(central);
  column->addWidget(sweep_controls_);
  chart_ = new ChartWidget(central);
  column->addWidget(chart_, 1);
  // On a screen lower than the panels and the chart need, the window still
  // fits and its content scrolls; on a larger one the chart takes the room.
  auto* scroll = new VerticalScroll(this);
  scroll->setObjectName(QStringLiteral("content_scroll"));
  scroll->setAccessibleName(tr("Design and chart"));
  scroll->setWidget(central);
  setCentralWidget(scroll);

  // Shown when asked for, beside the design rather than in its way.
  simulation_dock_ = new QDockWidget(tr("Simulation"), this);
  simulation_dock_->setObjectName(QStringLiteral("simulation_dock"));
  simulation_ = new SimulationPanel(simulation_dock_);
  simulation_dock_->setWidget(simulation_);
  addDockWidget(Qt::RightDockWidgetArea, simulation_dock_);
  simulation_dock_->hide();

  BuildMenus();

  // The menus' shortcuts from every field, which would take some for itself.
  for (QLineEdit* edit : central->findChildren<QLineEdit*>()) edit->installEventFilter(this);

  const DesignerSettings settings = LoadSettings(settings_path_);
  inputs_->SetTexts(settings.inputs);
  results_->SetSeries(settings.series);
  options_->SetChoice(settings.options);
  sweep_controls_->SetChoice(settings.chart);
  export_folder_ = settings.export_folder;
  if (settings.geometry.isEmpty() || !restoreGeometry(settings.geometry)) {
    // The first size fits the screen's free area, whatever its size and scale.
    QSize size(960, 980);
    if (const QScreen* shown_on = screen())
      size = size.boundedTo(shown_on->availableGeometry().size() * 0.92);
    resize(size);
  }

  // Saved soon after a change, so that a crash or a killed session loses
  // little; the pause keeps typing from writing the file at every key.
  save_timer_ = new QTimer(this);
  save_timer_->setSingleShot(true);
  save_timer_->setInterval(500);
  connect(save_timer_, &QTimer::timeout, this, &DesignerWindow::SaveNow);
  const auto schedule_save = [this] { save_timer_->start(); };

  connect(inputs_, &InputsPanel::Changed, this, &DesignerWindow::Recompute);
  connect(results_, &ResultsPanel::SeriesChanged, this, &DesignerWindow::Recompute);
  connect(options_, &OptionsPanel::Changed, this, &DesignerWindow::Recompute);
  connect(sweep_controls_, &SweepControls::Changed, this, &DesignerWindow::UpdateChart);
  connect(inputs_, &InputsPanel::Changed, this, schedule_save);
  connect(results_, &ResultsPanel::SeriesChanged, this, schedule_save);
  connect(sweep_controls_, &SweepControls::Changed, this, schedule_save);
  Recompute();
  inputs_->Edit(Input::kM)->setFocus();
}

void DesignerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  // A disabled export says why in its tooltip.
  file->setToolTipsVisible(true);
  QAction* svg = file->addAction(tr("Export Chart as &SVG\u2026"), this, [this] {
    ExportWithDialog(tr("Export Chart as SVG"), tr("SVG pictures (*.svg)"), "svg",
                     &DesignerWindow::ExportSvgTo);
  });
  svg->setObjectName(QStringLiteral("export_svg"));
  svg->setShortcut(QKeySequence(tr("Ctrl+E")));
  QAction* png = file->addAction(tr("Export Chart as &PNG\u2026"), this, [this] {
    ExportWithDialog(tr("Export Chart as PNG"), tr("PNG pictures (*.png)"), "png",
                     &DesignerWindow::ExportPngTo);
  });
  png->setObjectName(QStringLiteral("export_png"));
  png->setShortcut(QKeySequence(tr("Ctrl+Shift+E")));
  QAction* csv = file->addAction(tr("Export Sweep as &CSV\u2026"), this, [this] {
    ExportWithDialog(tr("Export Sweep as CSV"), tr("CSV tables (*.csv)"), "csv",
                     &DesignerWindow::ExportCsvTo);
  });
  csv->setObjectName(QStringLiteral("export_csv"));
  csv->setShortcut(QKeySequence::Save);
  export_svg_ = svg;
  export_png_ = png;
  QAction* netlist = file->addAction(tr("Export SPICE &Netlist\u2026"), this, [this] {
    ExportWithDialog(tr("Export SPICE Netlist"), tr("SPICE netlists (*.cir)"), "cir",
                     &DesignerWindow::ExportNetlistTo);
  });
  netlist->setObjectName(QStringLiteral("export_netlist"));
  export_csv_ = csv;
  export_netlist_ = netlist;
  file->addSeparator();
  QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
  quit->setObjectName(QStringLiteral("quit"));
  // Not QKeySequence::Quit, which is empty where the desktop follows Windows' keys.
  quit->setShortcut(QKeySequence(tr("Ctrl+Q")));

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  QAction* copy =
      edit->addAction(tr("&Copy Inputs and Results"), this, &DesignerWindow::CopyResults);
  copy->setObjectName(QStringLiteral("copy"));
  copy->setShortcut(QKeySequence::Copy);

  QMenu* simulation = menuBar()->addMenu(tr("&Simulation"));
  simulate_ = simulation->addAction(tr("Si&mulate"), this, &DesignerWindow::Simulate);
  simulate_->setObjectName(QStringLiteral("simulate_action"));
  simulate_->setShortcut(QKeySequence(tr("Ctrl+R")));
  QAction* cancel =
      simulation->addAction(tr("&Cancel Simulation"), simulation_, &SimulationPanel::Cancel);
  cancel->setObjectName(QStringLiteral("cancel_simulation_action"));
  cancel->setEnabled(false);
  connect(simulation_, &SimulationPanel::RunningChanged, cancel, &QAction::setEnabled);
  QAction* pane = simulation_dock_->toggleViewAction();
  pane->setText(tr("Simulation &Pane"));
  simulation->addAction(pane);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  QAction* numbers =
      help->addAction(tr("About the &Numbers"), this, &DesignerWindow::ShowNumbersHelp);
  numbers->setObjectName(QStringLiteral("numbers_help"));
  numbers->setShortcut(QKeySequence::HelpContents);
  help->addAction(tr("&About Quembrel Designer"), this, &DesignerWindow::ShowAbout);
}

QString DesignerWindow::ReadInputs(const std::optional<double>& mains_hz) {
  const auto texts = inputs_->Texts();
  const bool ideal = options_->IdealRectifier();
  QString reason;
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    QString problem;
    if (ideal && (input == Input::kFc || input == Input::kEm1)) {
      values_[i] = std::nan("");  // the rectifier gives it, below
    } else {
      try {
        values_[i] = design::ReadDesignNumber(input, texts[i]);
        if (const auto error = design::CheckInput(input, values_[i]))
          problem = QString::fromStdString(error->what());
      } catch (const design::DesignError& e) {
        problem = QString::fromStdString(e.what());
      }
    }
    if (problem.isEmpty()) {
      inputs_->Unmark(input);
    } else {
      inputs_->Mark(input, problem);
      if (reason.isEmpty()) reason = problem;
    }
  }
  if (mains_hz) design::SetIdealRectifier(values_, *mains_hz);
  for (const Input input : {Input::kFc, Input::kEm1}) {
    std::optional<QString> shown;
    if (ideal) {
      const double value = design::At(values_, input);
      shown = std::isnan(value)
                  ? QStringLiteral("\u2014")
                  : QString::fromStdString(design::ShortestText(value, DecimalSeparator()));
    }
    inputs_->ShowDerived(input, shown);
  }
  return reason;
}

void DesignerWindow::Recompute() {
  const ResolvedOptions options = options_->Resolve();
  QString reason = ReadInputs(options.mains_hz);
  if (reason.isEmpty()) reason = options.reason;
  design_.reset();
  row_.reset();
  const auto series = results_->Series();
  if (reason.isEmpty()) {
    try {
      row_ = design::EvaluateDesign(values_, {series, options.damping_peak_dB, true, std::nullopt});
      design_ = row_->design;
    } catch (const design::DesignError& e) {
      reason = QString::fromStdString(e.what());
    }
  }
  no_design_reason_ = reason;
  if (row_) {
    design::DesignCells(*row_, series, DecimalSeparator(), cells_);
    results_->ShowCells(cells_);
    ratings_->ShowRow(*row_, series, cells_);
  } else {
    results_->ShowNone(reason);
    ratings_->ShowNone();
  }
  simulation_->SetDesign(row_, series, reason);

  // The window takes the same six numbers the design does.
  const QStringList shown = inputs_->ShownTexts();
  std::array<std::string, design::kInputCount> t;
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = shown[static_cast<qsizetype>(i)].toStdString();
  window_line_->SetText(
      QString::fromStdString(design::WindowLine({t[0], t[1], t[2], t[3], t[4], t[5]})),
      tr("What the Quembrel window shows for the same six inputs. It takes m\u00b7fc where the "
         "design takes 2\u03c0\u00b7fc, and its C1 and Ff are in farads and hertz whatever its "
         "labels say: see Help \u203a About the numbers."));
  UpdateChart();
}

void DesignerWindow::UpdateChart() {
  sweep_.reset();
  if (!design_) {
    sweep_controls_->ShowNoRange();
    chart_->Clear(no_design_reason_);
  } else {
    auto resolved = sweep_controls_->Resolve(values_);
    // The sweep stays at hand for the CSV export whichever view is shown.
    if (const auto* sweep = std::get_if<design::Sweep>(&resolved)) sweep_ = *sweep;
    if (sweep_controls_->GainView()) {
      chart_->SetData(GainChartData(*row_), GainChartGuides(*row_), tr("The resonance peak"));
    } else if (const QString* reason = std::get_if<QString>(&resolved)) {
      chart_->Clear(*reason);
    } else {
      std::string first_error;
      design::ChartData data = design::SweepChartData(values_, *sweep_, *design_, &first_error);
      // Empty panels on made-up axes would say nothing; the reason does.
      if (design::HasNoPoint(data))
        chart_->Clear(
            tr("no point of the range has a design: %1").arg(QString::fromStdString(first_error)));
      else
        chart_->SetData(std::move(data));
    }
  }
  UpdateExportActions();
}

void DesignerWindow::UpdateExportActions() {
  const bool chart = chart_->HasChart();
  const QString no_chart =
      chart ? QString() : tr("There is no chart to export: %1").arg(chart_->Reason());
  for (QAction* action : {export_svg_, export_png_}) {
    action->setEnabled(chart);
    action->setToolTip(no_chart);  // empty: the action's text
  }
  const bool sweep = design_ && sweep_;
  export_csv_->setEnabled(sweep);
  export_csv_->setToolTip(sweep ? QString()
                                : tr("There is no sweep to export: %1").arg(chart_->Reason()));
  const bool design = row_.has_value();
  export_netlist_->setEnabled(design);
  export_netlist_->setToolTip(
      design ? QString() : tr("There is no design to export: %1").arg(no_design_reason_));
  simulate_->setEnabled(design);
  simulate_->setToolTip(design ? QString()
                               : tr("There is no design to simulate: %1").arg(no_design_reason_));
}

QString DesignerWindow::WindowLineText() const { return window_line_->FullText(); }

void DesignerWindow::CopyResults() { QGuiApplication::clipboard()->setText(CopyTable()); }

QString DesignerWindow::CopyTable() const {
  const char separator = DecimalSeparator();
  const auto texts = inputs_->TextList();
  std::vector<design::TableColumn> columns;
  std::vector<design::TableCell> cells;
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    columns.push_back(design::InputColumn(input));
    // An input without a value goes as typed, beside the reason.
    if (inputs_->Reason(input).isEmpty())
      cells.push_back(design::InputCell(values_[i], separator));
    else
      cells.push_back({texts[static_cast<qsizetype>(i)].toStdString(),
                       texts[static_cast<qsizetype>(i)].toStdString()});
  }
  const auto series = results_->Series();
  const std::optional<design::DesignRow>& row = row_;
  const QString& reason = no_design_reason_;
  std::string table;
  if (!row) {
    design::TableWriter writer(design::TableFormat::kTsv, columns, separator, table);
    writer.Begin();
    writer.ErrorRow(cells, reason.toStdString());
    return QString::fromStdString(table);
  }
  // What the window shows: the design's four and the parts' four, which
  // lead the table; the ratings after them are for the exports.
  std::vector<design::TableColumn> design_columns = design::DesignColumns(series);
  const std::size_t shown = std::min<std::size_t>(series ? 8 : 4, design_columns.size());
  columns.insert(columns.end(), design_columns.begin(), design_columns.begin() + shown);
  std::vector<design::TableCell> results;
  design::DesignCells(*row, series, separator, results, design::CellForms::kNumber);
  cells.insert(cells.end(), results.begin(), results.begin() + shown);
  design::TableWriter writer(design::TableFormat::kTsv, columns, separator, table);
  writer.Begin();
  writer.Row(cells);
  return QString::fromStdString(table);
}

bool DesignerWindow::IsMenuShortcut(const QKeyEvent& key) const {
  const QKeySequence pressed(
      QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key.key())));
  for (const QAction* action : findChildren<QAction*>())
    if (action->isEnabled() && action->shortcuts().contains(pressed)) return true;
  return false;
}

bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // A field takes Ctrl+E (end of line) and the like for itself before the
    // menus see them. Left unaccepted, the key goes on to the menu's action;
    // but Ctrl+C over a selection copies the selection, as everywhere.
    if (edit != nullptr && IsMenuShortcut(*key) &&
        !(key->matches(QKeySequence::Copy) && edit->hasSelectedText()))
      return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

WriteFailure DesignerWindow::ExportSvgTo(const QString& path) const {
  if (!chart_->HasChart()) return tr("There is no chart to export: %1").arg(chart_->Reason());
  return ExportSvg(path, chart_->Scene());
}

WriteFailure DesignerWindow::ExportPngTo(const QString& path) const {
  if (!chart_->HasChart()) return tr("There is no chart to export: %1").arg(chart_->Reason());
  return ExportPng(path, chart_->Scene(), chart_->font().family(), chart_->devicePixelRatioF());
}

WriteFailure DesignerWindow::ExportCsvTo(const QString& path) const {
  if (!design_ || !sweep_) return tr("There is no sweep to export: %1").arg(chart_->Reason());
  return ExportText(path, design::SweepCsv(values_, *sweep_, results_->Series()));
}

WriteFailure DesignerWindow::ExportNetlistTo(const QString& path) const {
  if (!row_) return tr("There is no design to export: %1").arg(no_design_reason_);
  try {
    return ExportText(path, design::DesignNetlist(*row_));
  } catch (const design::DesignError& e) {
    return tr("Cannot write the netlist: %1").arg(QString::fromStdString(e.what()));
  }
}

void DesignerWindow::ExportWithDialog(const QString& title, const QString& filter,
                                      const QString& suffix,
                                      WriteFailure (DesignerWindow::*write)(const QString&) const) {
  const QString folder = !export_folder_.isEmpty() && QFileInfo(export_folder_).isDir()
                             ? export_folder_
                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QString path = QFileDialog::getSaveFileName(
      this, title, folder + QStringLiteral("/quembrel-design.") + suffix, filter);
  if (path.isEmpty()) return;
  if (!QFileInfo(path).fileName().contains(QLatin1Char('.'))) path += QLatin1Char('.') + suffix;
  export_folder_ = QFileInfo(path).absolutePath();
  save_timer_->start();
  if (const WriteFailure failure = (this->*write)(path))
    QMessageBox::warning(this, title, *failure);
}

WriteFailure DesignerWindow::SaveNow() {
  save_timer_->stop();
  DesignerSettings settings;
  settings.inputs = inputs_->TextList();
  settings.series = results_->Series();
  settings.options = options_->Choice();
  settings.chart = sweep_controls_->Choice();
  settings.export_folder = export_folder_;
  settings.geometry = saveGeometry();
  const WriteFailure failure = SaveSettings(settings_path_, settings);
  const QString error = failure.value_or(QString());
  if (error == save_error_) return failure;
  save_error_ = error;
  // Said once per reason, in the window and for a log, not in a box at every change.
  if (!error.isEmpty()) {
    std::fprintf(stderr, "quembrel-design: %s\n", error.toLocal8Bit().constData());
    statusBar()->showMessage(tr("Settings not saved: %1").arg(error));
  }
  statusBar()->setVisible(!error.isEmpty());
  return failure;
}

void DesignerWindow::closeEvent(QCloseEvent* event) {
  SaveNow();
  event->accept();
}

void DesignerWindow::Simulate() {
  simulation_dock_->show();
  simulation_dock_->raise();
  simulation_->Simulate();
}

void DesignerWindow::ShowNumbersHelp() {
  QMessageBox::information(this, tr("About the Numbers"), NumbersHelpHtml());
}

void DesignerWindow::ShowAbout() {
  QMessageBox::about(this, tr("About Quembrel Designer"),
                     tr("<p><b>Quembrel Designer</b> %1</p>"
                        "<p>The L-section LC smoothing filter behind a multi-phase rectifier, "
                        "designed in SI units as you type, with standard parts and a chart.</p>")
                         .arg(QApplication::applicationVersion()));
}

}  // namespace quembrel::designer
