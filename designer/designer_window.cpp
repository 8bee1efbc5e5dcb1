#include "designer/designer_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cmath>

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/str_to_float.h"
#include "design/engineering_notation.h"
#include "designer/chart_widget.h"
#include "designer/designer_settings.h"
#include "designer/exports.h"
#include "designer/gain_chart.h"
#include "designer/inputs_panel.h"
#include "designer/numbers_help.h"
#include "designer/options_panel.h"
#include "designer/ratings_panel.h"
#include "designer/results_panel.h"
#include "designer/sweep_controls.h"
#include "designer/sweep_table.h"
#include "designer/window_line.h"

namespace quembrel::designer {

using design::Input;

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

  window_line_ = new QLabel(central);
  window_line_->setObjectName(QStringLiteral("window_line"));
  window_line_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  window_line_->setFocusPolicy(Qt::TabFocus);
  window_line_->setAccessibleName(tr("The Quembrel window's results for these inputs"));
  window_line_->setToolTip(
      tr("What the Quembrel window shows for the same six inputs. It takes m\u00b7fc where the "
         "design takes 2\u03c0\u00b7fc, and its C1 and Ff are in farads and hertz whatever its "
         "labels say: see Help \u203a About the numbers."));
  QFont small = window_line_->font();
  if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.9);
  window_line_->setFont(small);
  column->addWidget(window_line_);

  sweep_controls_ = new SweepControls(central);
  column->addWidget(sweep_controls_);
  chart_ = new ChartWidget(central);
  column->addWidget(chart_, 1);
  setCentralWidget(central);

  BuildMenus();

  // Ctrl+C in a field without a selection copies the four results.
  for (QLineEdit* edit : central->findChildren<QLineEdit*>()) edit->installEventFilter(this);

  const DesignerSettings settings = LoadSettings(settings_path_);
  inputs_->SetTexts(settings.inputs);
  results_->SetSeries(settings.series);
  options_->SetChoice(settings.options);
  sweep_controls_->SetChoice(settings.chart);
  if (settings.geometry.isEmpty() || !restoreGeometry(settings.geometry)) resize(960, 980);

  connect(inputs_, &InputsPanel::Changed, this, &DesignerWindow::Recompute);
  connect(results_, &ResultsPanel::SeriesChanged, this, &DesignerWindow::Recompute);
  connect(options_, &OptionsPanel::Changed, this, &DesignerWindow::Recompute);
  connect(sweep_controls_, &SweepControls::Changed, this, &DesignerWindow::UpdateChart);
  Recompute();
  inputs_->Edit(Input::kM)->setFocus();
}

void DesignerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* svg = file->addAction(tr("Export Chart as &SVG\u2026"), this, [this] {
    ExportWithDialog(tr("Export Chart as SVG"), tr("SVG pictures (*.svg)"), "svg",
                     &DesignerWindow::ExportSvgTo);
  });
  svg->setShortcut(QKeySequence(tr("Ctrl+E")));
  QAction* png = file->addAction(tr("Export Chart as &PNG\u2026"), this, [this] {
    ExportWithDialog(tr("Export Chart as PNG"), tr("PNG pictures (*.png)"), "png",
                     &DesignerWindow::ExportPngTo);
  });
  png->setShortcut(QKeySequence(tr("Ctrl+Shift+E")));
  QAction* csv = file->addAction(tr("Export Sweep as &CSV\u2026"), this, [this] {
    ExportWithDialog(tr("Export Sweep as CSV"), tr("CSV tables (*.csv)"), "csv",
                     &DesignerWindow::ExportCsvTo);
  });
  csv->setShortcut(QKeySequence::Save);
  file->addSeparator();
  QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  QAction* copy = edit->addAction(tr("&Copy Results"), this, &DesignerWindow::CopyResults);
  copy->setShortcut(QKeySequence::Copy);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  QAction* numbers =
      help->addAction(tr("About the &Numbers"), this, &DesignerWindow::ShowNumbersHelp);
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
        values_[i] = static_cast<double>(StrToFloat(texts[i]));
        if (const auto error = design::CheckInput(input, values_[i]))
          problem = QString::fromStdString(error->what());
      } catch (const Exception& e) {
        problem = QString::fromStdString(e.Message());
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
      row_ = design::EvaluateDesign(values_, {series, options.damping_peak_dB});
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

  // The window takes the same six numbers the design does.
  const QStringList shown = inputs_->ShownTexts();
  std::array<std::string, design::kInputCount> t;
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = shown[static_cast<qsizetype>(i)].toStdString();
  window_line_->setText(QString::fromStdString(WindowLine({t[0], t[1], t[2], t[3], t[4], t[5]})));
  UpdateChart();
}

void DesignerWindow::UpdateChart() {
  sweep_.reset();
  if (!design_) {
    chart_->Clear(no_design_reason_);
    return;
  }
  auto resolved = sweep_controls_->Resolve(values_);
  // The sweep stays at hand for the CSV export whichever view is shown.
  if (const auto* sweep = std::get_if<design::Sweep>(&resolved)) sweep_ = *sweep;
  if (sweep_controls_->GainView()) {
    chart_->SetData(GainChartData(*row_), GainChartGuides(*row_));
    return;
  }
  if (const QString* reason = std::get_if<QString>(&resolved)) {
    chart_->Clear(*reason);
    return;
  }
  chart_->SetData(SweepChartData(values_, *sweep_, *design_));
}

QString DesignerWindow::WindowLineText() const { return window_line_->text(); }

void DesignerWindow::CopyResults() {
  QGuiApplication::clipboard()->setText(
      row_ ? QString::fromStdString(design::DesignText(*row_, results_->Series(), cells_))
           : results_->Status() + QLatin1Char('\n'));
}

bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // Left unaccepted, the key goes on to the window's Copy Results.
    if (edit != nullptr && key->matches(QKeySequence::Copy) && !edit->hasSelectedText())
      return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

QString DesignerWindow::ExportSvgTo(const QString& path) const {
  if (!chart_->HasChart()) return tr("There is no chart to export: %1").arg(chart_->Reason());
  return ExportSvg(path, chart_->Scene());
}

QString DesignerWindow::ExportPngTo(const QString& path) const {
  if (!chart_->HasChart()) return tr("There is no chart to export: %1").arg(chart_->Reason());
  return ExportPng(path, chart_->Scene(), chart_->font().family(), chart_->devicePixelRatioF());
}

QString DesignerWindow::ExportCsvTo(const QString& path) const {
  if (!design_ || !sweep_) return tr("There is no sweep to export: %1").arg(chart_->Reason());
  return ExportText(path, SweepCsv(values_, *sweep_, results_->Series(), DecimalSeparator()));
}

void DesignerWindow::ExportWithDialog(const QString& title, const QString& filter,
                                      const QString& suffix,
                                      QString (DesignerWindow::*write)(const QString&) const) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QString path = QFileDialog::getSaveFileName(
      this, title, folder + QStringLiteral("/quembrel-design.") + suffix, filter);
  if (path.isEmpty()) return;
  if (!path.contains(QLatin1Char('.'))) path += QLatin1Char('.') + suffix;
  const QString error = (this->*write)(path);
  if (!error.isEmpty()) QMessageBox::warning(this, title, error);
}

void DesignerWindow::SaveNow() const {
  DesignerSettings settings;
  settings.inputs = inputs_->TextList();
  settings.series = results_->Series();
  settings.options = options_->Choice();
  settings.chart = sweep_controls_->Choice();
  settings.geometry = saveGeometry();
  SaveSettings(settings_path_, settings);
}

void DesignerWindow::closeEvent(QCloseEvent* event) {
  SaveNow();
  event->accept();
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
