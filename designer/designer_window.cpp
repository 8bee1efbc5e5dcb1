/*
 * Builds the designer's main window, feeds its panels' texts to a calculating session and shows
 * the session's answer in them. Edits to the inputs, the series or the options run Recompute,
 * which refreshes every panel; a change of the chart's choices runs UpdateChart, which refreshes
 * only the chart and what depends on it. The export, copy and netlist methods read the session's
 * last answer, so what they write belongs to the design last computed. The constructor keeps a
 * strict order: widgets, menus, saved settings, sizes, connections, then the first Recompute.
 * Changes restart a short timer that ends in SaveNow, and closing the window saves at once.
 */
#include "designer/designer_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMoveEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "calc/decimal_separator.h"
#include "design/spice/verification.h"
#include "designer/chart_widget.h"
#include "designer/design_files.h"
#include "designer/designer_settings.h"
#include "designer/elided_line.h"
#include "designer/exports.h"
#include "designer/inputs_panel.h"
#include "designer/numbers_help.h"
#include "designer/options_panel.h"
#include "designer/parts_panel.h"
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
  // The content is resized with the viewport, so its width follows the splitter. With the
  // horizontal bar off, content wider than the viewport would be cut with no bar to reach it,
  // which is why minimumSizeHint asks for the full content width.
  explicit VerticalScroll(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

  // The bar's width is counted even while the bar is hidden, so that its appearing never covers
  // content. The height is capped at 20 text lines: with a font 18 pixels high, content that needs
  // 700 asks for only 360 and scrolls the rest.
  QSize minimumSizeHint() const override {
    const QSize content = widget() != nullptr ? widget()->minimumSizeHint() : QSize();
    return {content.width() + verticalScrollBar()->sizeHint().width(),
            std::min(content.height(), fontMetrics().height() * 20)};
  }
};

// What was asked beside what it gives where the width allows, one above
// the other where it does not; it asks only for the width of one.
class TwoColumns : public QWidget {
 public:
  // Starts with the two stacked; the first resize or layout request puts them side by side if
  // there is room.
  TwoColumns(QWidget* first, QWidget* second, QWidget* parent)
      : QWidget(parent), first_(first), second_(second) {
    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(first, 1);
    layout_->addWidget(second, 1);
  }

  // Both side by side, as a wide window lays them out.
  int SideBySideWidth() const {
    return first_->minimumSizeHint().width() + second_->minimumSizeHint().width() +
           layout_->spacing();
  }

  // While stacked, the layout's own hint is only one column wide. Raising it to the side-by-side
  // width makes the widget prefer two columns, while its minimum still lets it shrink to one.
  QSize sizeHint() const override {
    const QSize one = QWidget::sizeHint();
    return {std::max(one.width(), SideBySideWidth()), one.height()};
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    Arrange();
    QWidget::resizeEvent(event);
  }
  // A child whose minimum width changes moves the threshold without any resize, so the direction
  // is chosen again on a layout request too, before the base class handles the event.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) Arrange();
    return QWidget::event(event);
  }

 private:
  // The threshold rests on the children's minimum widths and not on the present direction, so the
  // choice cannot swing back and forth. With minimums of 300 and 340 and a spacing of 6, a width
  // of 646 puts them side by side and 645 stacks them. The direction is set only when it differs,
  // as setting it invalidates the layout and asks for another pass.
  void Arrange() {
    const auto direction =
        width() >= SideBySideWidth() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (layout_->direction() != direction) layout_->setDirection(direction);
  }

  QWidget* first_;
  QWidget* second_;
  QBoxLayout* layout_ = nullptr;
};

// A pane in a tab: scrolls when the tab is smaller than it, so that a tall
// or wide pane never makes the window larger.
class PaneScroll : public QScrollArea {
 public:
  // The scroll area takes ownership of the pane; the caller's pointer stays good only as long as
  // this wrapper lives.
  PaneScroll(QWidget* pane, QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setWidget(pane);
  }
};

}  // namespace

DesignerWindow::DesignerWindow(const QString& settings_path, QWidget* parent)
    : QMainWindow(parent), settings_path_(settings_path) {
  setWindowTitle(tr("Quembrel Designer"));
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  // What is typed beside what it gives, then the ratings: on a low screen
  // these come first; the rectifier and damping below them.
  inputs_ = new InputsPanel(central);
  results_ = new ResultsPanel(central);
  auto* columns = new TwoColumns(inputs_, results_, central);
  columns->setObjectName(QStringLiteral("design_columns"));
  column->addWidget(columns);
  ratings_ = new RatingsPanel(central);
  column->addWidget(ratings_);

  // Its name is the line itself, numbers and all; what it is, its description.
  window_line_ = new ElidedLine(central);
  window_line_->setObjectName(QStringLiteral("window_line"));
  window_line_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  window_line_->setFocusPolicy(Qt::TabFocus);
  window_line_->setAccessibleDescription(tr("The Quembrel window's results for these inputs"));
  QFont small = window_line_->font();
  // A font sized in pixels has a point size of -1 and is left as it is; one of 10 points becomes
  // 9.
  if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.9);
  window_line_->setFont(small);
  column->addWidget(window_line_);
  options_ = new OptionsPanel(central);
  column->addWidget(options_);
  // Takes up spare height, so the panels stay together at the top of a tall window.
  column->addStretch(1);

  // The design scrolls up and down in its own column when the screen is
  // lower than it; beside it, the chart, the simulation and the parts list
  // share one area as tabs, so that opening one never widens the window.
  auto* scroll = new VerticalScroll(this);
  scroll->setObjectName(QStringLiteral("content_scroll"));
  scroll->setAccessibleName(tr("Design"));
  scroll->setWidget(central);

  auto* chart_page = new QWidget(this);
  chart_page->setObjectName(QStringLiteral("chart_page"));
  auto* chart_column = new QVBoxLayout(chart_page);
  sweep_controls_ = new SweepControls(chart_page);
  chart_column->addWidget(sweep_controls_);
  chart_ = new ChartWidget(chart_page);
  chart_column->addWidget(chart_, 1);

  views_ = new QTabWidget(this);
  views_->setObjectName(QStringLiteral("views"));
  views_->setAccessibleName(tr("Chart, simulation and parts list"));
  views_->addTab(chart_page, tr("Chart"));
  simulation_ = new SimulationPanel(this);
  // The index is kept to show, select and recognise the tab later. Hiding a tab does not renumber
  // the others, but inserting or removing one before it would make the kept index wrong.
  simulation_tab_ = views_->addTab(simulation_, tr("Simulation"));
  parts_ = new PartsPanel(this);
  parts_tab_ = views_->addTab(new PaneScroll(parts_, this), tr("Parts list"));
  // Shown when asked for.
  views_->setTabVisible(simulation_tab_, false);
  views_->setTabVisible(parts_tab_, false);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter_ = splitter;
  splitter->setObjectName(QStringLiteral("main_splitter"));
  // Neither pane can be dragged down to nothing, where it would be hard to find again.
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(scroll);
  splitter->addWidget(views_);
  // A wider window widens the chart; the design keeps its width.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);

  // The menus need the simulation panel and both tab indexes, which the pane actions copy, so this
  // comes after the tabs. It comes before the settings are applied, because restoring the saved
  // tab checks one of those actions.
  BuildMenus();

  // The menus' shortcuts from every field, which would take some for itself.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->installEventFilter(this);

  // The panels are filled before their signals are connected, so restoring neither recomputes a
  // half-filled design nor schedules a save of what was just read.
  const DesignerSettings settings = LoadSettings(settings_path_);
  inputs_->SetTexts(settings.inputs);
  results_->SetSeries(settings.series);
  options_->SetChoice(settings.options);
  sweep_controls_->SetChoice(settings.chart);
  export_folder_ = settings.export_folder;
  // A first start has no geometry, and restoreGeometry returns false for data it cannot use; both
  // get the computed size.
  if (settings.geometry.isEmpty() || !restoreGeometry(settings.geometry)) {
    // The first size fits the screen's free area, whatever its size and scale.
    QSize size(1440, 900);
    if (const QScreen* shown_on = screen()) {
      // A small screen lends the window all its width, less the frame's.
      const QSize free = shown_on->availableGeometry().size();
      // At most 92% of the free area each way. A free area of 1920 by 1080 allows 1766 by 994, so
      // 1440 by 900 stands; one of 1024 by 768 gives 942 by 707, and the next line then widens it
      // to 1008.
      size = size.boundedTo(free * 0.92);
      if (free.width() < 1280) size.setWidth(free.width() - 16);
    }
    resize(size);
  }
  // A size or place saved on a larger screen, or another one, is brought onto this one.
  FitToScreen();
  // The design gets both its columns where the chart keeps a readable width;
  // a window too low for the ratings in two columns widens the design for
  // three, where the chart still keeps its least readable width.
  const QMargins margins = column->contentsMargins();
  // What the scroll area and the column's margins take from the pane's width. Without it the two
  // columns would get less than their side-by-side width and stack.
  const int design_frame =
      scroll->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right();
  const int design_width = columns->SideBySideWidth() + design_frame;
  // Never less than the two-column width, so making room for three columns of ratings cannot stack
  // the inputs and results above them.
  const int low_design_width = std::max(design_width, ratings_->WidthFor(3) + design_frame);
  const int line = fontMetrics().height();
  // Taken from the hint, as the menu bar has not been laid out yet.
  const int menu_height = menuBar()->sizeHint().height();
  // The inputs and the design side by side, the ratings in two columns under them.
  const int top = std::max(inputs_->sizeHint().height(), results_->sizeHint().height());
  // True when the inputs, the ratings and the space around them do not fit under the menu bar. For
  // instance 300 + 260 + 18 + 6 = 584 is too much for a window 600 high with a menu bar of 24,
  // which leaves 576.
  const bool low =
      top + ratings_->sizeHint().height() + margins.top() + margins.bottom() + column->spacing() >
      height() - menu_height;
  const int room = width() - splitter->handleWidth();
  // The fallback where no wider choice leaves the chart enough: the narrowest design pane, with
  // inputs and results stacked if need be.
  int left = scroll->minimumSizeHint().width();
  // With text lines of 18 pixels and a room of 1430, a low window takes a three-column design of
  // 960, since the 470 left exceeds 20 lines, 360, provided the tabs need no more. If that fails,
  // or the window is not low, a two-column design of 700 is tried against 24 lines, 432, and
  // leaves 730.
  if (low && room - low_design_width >= std::max(line * 20, views_->minimumSizeHint().width()))
    left = low_design_width;
  else if (room - design_width >= line * 24)
    left = design_width;
  // A width the user left behind outranks the computed one; zero means none was saved.
  if (settings.design_width > 0) left = settings.design_width;
  // Whatever was saved, neither pane is squeezed below what it needs.
  const int least = scroll->minimumSizeHint().width();
  // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
  // allow. With a room of 500, a least width of 300 and tabs that need 260, the upper bound would
  // be 240; it becomes 300, so the design pane goes first.
  left = std::clamp(left, least, std::max(least, room - views_->minimumSizeHint().width()));
  // At least 1 for the tabs, because QSplitter hides a pane that is given 0.
  splitter->setSizes({left, std::max(room - left, 1)});
  // Checking the action does the rest: its toggled handler shows the tab and brings it to the
  // front. Any other text, "chart" included, leaves the chart in front.
  if (settings.view == QLatin1String("simulation"))
    simulation_pane_->setChecked(true);
  else if (settings.view == QLatin1String("parts"))
    parts_pane_->setChecked(true);

  // Saved soon after a change, so that a crash or a killed session loses
  // little; the pause keeps typing from writing the file at every key.
  save_timer_ = new QTimer(this);
  // Starting a running timer begins its wait anew, so a burst of changes gives one write: keys at
  // 0, 200 and 400 ms lead to a single save at 900 ms.
  save_timer_->setSingleShot(true);
  save_timer_->setInterval(500);
  connect(save_timer_, &QTimer::timeout, this, &DesignerWindow::SaveNow);
  const auto schedule_save = [this] { save_timer_->start(); };

  connect(inputs_, &InputsPanel::Changed, this, &DesignerWindow::Recompute);
  connect(results_, &ResultsPanel::SeriesChanged, this, &DesignerWindow::Recompute);
  connect(options_, &OptionsPanel::Changed, this, &DesignerWindow::Recompute);
  connect(options_, &OptionsPanel::Changed, this, schedule_save);
  // The chart's choices do not alter the design, so the inputs, results and ratings need no
  // refresh.
  connect(sweep_controls_, &SweepControls::Changed, this, &DesignerWindow::UpdateChart);
  connect(inputs_, &InputsPanel::Changed, this, schedule_save);
  connect(results_, &ResultsPanel::SeriesChanged, this, schedule_save);
  connect(sweep_controls_, &SweepControls::Changed, this, schedule_save);
  connect(splitter, &QSplitter::splitterMoved, this, schedule_save);
  connect(views_, &QTabWidget::currentChanged, this, schedule_save);
  // The fields were filled before the connections existed, so nothing has been computed yet. This
  // also gives the export, copy and simulate actions their first enabled state and tooltips.
  Recompute();
  inputs_->Edit(Input::kM)->setFocus();
}

// The save and export entries share ExportWithDialog and differ in the title, filter, suffix and
// the member function they pass, which does the writing. Actions whose state follows the design or
// the chart are also kept in members, for UpdateExportActions to change.
void DesignerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  // A disabled export says why in its tooltip.
  file->setToolTipsVisible(true);
  QAction* open_design =
      file->addAction(tr("&Open Design\u2026"), this, &DesignerWindow::OpenDesign);
  open_design->setObjectName(QStringLiteral("open_design"));
  open_design->setShortcut(QKeySequence(tr("Ctrl+O")));
  QAction* save_design = file->addAction(tr("Save &Design\u2026"), this, [this] {
    ExportWithDialog(tr("Save Design"), DesignFileFilter(), kDesignFileSuffix,
                     &DesignerWindow::SaveDesignTo);
  });
  save_design->setObjectName(QStringLiteral("save_design"));
  save_design->setShortcut(QKeySequence(tr("Ctrl+S")));
  file->addSeparator();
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
    // Chosen when the entry is triggered, not when the menu is built, as the chart's kind may have
    // changed since.
    ExportWithDialog(session_.Request().chart == design::ChartKind::kGain
                         ? tr("Export Gain as CSV")
                         : tr("Export Sweep as CSV"),
                     tr("CSV tables (*.csv)"), "csv", &DesignerWindow::ExportCsvTo);
  });
  csv->setObjectName(QStringLiteral("export_csv"));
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
  // Shares its key with the text fields' own copy; eventFilter decides which of the two gets it.
  copy->setShortcut(QKeySequence::Copy);
  copy_parts_ = edit->addAction(tr("Copy &Parts List"), this, &DesignerWindow::CopyParts);
  copy_parts_->setObjectName(QStringLiteral("copy_parts"));
  copy_parts_->setShortcut(QKeySequence(tr("Ctrl+Shift+C")));
  // A disabled copy says why in its tooltip.
  edit->setToolTipsVisible(true);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  QAction* parts_pane = PaneAction(tr("&Parts List"), parts_tab_);
  parts_pane_ = parts_pane;
  parts_pane->setObjectName(QStringLiteral("parts_pane"));
  parts_pane->setShortcut(QKeySequence(tr("Ctrl+L")));
  view->addAction(parts_pane);

  QMenu* simulation = menuBar()->addMenu(tr("&Simulation"));
  simulate_ = simulation->addAction(tr("Si&mulate"), this, &DesignerWindow::Simulate);
  simulate_->setObjectName(QStringLiteral("simulate_action"));
  simulate_->setShortcut(QKeySequence(tr("Ctrl+R")));
  QAction* cancel =
      simulation->addAction(tr("&Cancel Simulation"), simulation_, &SimulationPanel::Cancel);
  cancel->setObjectName(QStringLiteral("cancel_simulation_action"));
  // Escape, from wherever the focus is; enabled only while a run goes on.
  cancel->setShortcut(QKeySequence(Qt::Key_Escape));
  // Until a run starts, Escape stays with whatever has the focus: a disabled action takes no
  // shortcut, and IsMenuShortcut passes over it.
  cancel->setEnabled(false);
  connect(simulation_, &SimulationPanel::RunningChanged, cancel, &QAction::setEnabled);
  simulation_pane_ = PaneAction(tr("Simulation &Pane"), simulation_tab_);
  QAction* pane = simulation_pane_;
  simulation->addAction(pane);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  QAction* numbers =
      help->addAction(tr("About the &Numbers"), this, &DesignerWindow::ShowNumbersHelp);
  numbers->setObjectName(QStringLiteral("numbers_help"));
  numbers->setShortcut(QKeySequence::HelpContents);
  help->addAction(tr("&About Quembrel Designer"), this, &DesignerWindow::ShowAbout);
}

// Makes a checkable entry that shows or hides one tab. The index is copied into the handler, so
// the tab must already have been added. The handler runs only when the check mark changes:
// checking an entry that is already checked does not bring its tab forward.
QAction* DesignerWindow::PaneAction(const QString& text, int tab) {
  auto* action = new QAction(text, this);
  action->setCheckable(true);
  connect(action, &QAction::toggled, this, [this, tab](bool shown) {
    views_->setTabVisible(tab, shown);
    if (shown) views_->setCurrentIndex(tab);
  });
  return action;
}

// Shrinks the window to the screen's free area, frame included, and then moves it inside. It
// changes nothing when the window already fits, so it can be called repeatedly: from the
// constructor, after showing and after the first placing.
void DesignerWindow::FitToScreen() {
  const QScreen* shown_on = screen();
  if (shown_on == nullptr) return;
  const QRect free = shown_on->availableGeometry();
  // The frame's own size once a window manager has put one around the
  // window; before, room for a title bar and borders.
  QSize frame = frameGeometry().size() - geometry().size();
  // The guess also serves when the frame adds to only one dimension, since a size counts as empty
  // if either side is zero. With a font 18 pixels high it is 16 by 52.
  if (frame.isEmpty()) frame = QSize(16, fontMetrics().height() * 2 + 16);
  // Never below the window's own minimum, even on a screen smaller than that; the window then
  // overhangs.
  const QSize room = (free.size() - frame).expandedTo(minimumSizeHint());
  if (width() > room.width() || height() > room.height()) resize(size().boundedTo(room));
  // Right and bottom are corrected first, left and top last, so a window too large for the screen
  // still shows its top left corner and the menus. A frame 1100 wide at x = 50 on a screen 1024
  // wide is first moved to -76, then back to 0.
  QRect at = frameGeometry();
  if (at.right() > free.right()) at.moveRight(free.right());
  if (at.bottom() > free.bottom()) at.moveBottom(free.bottom());
  if (at.left() < free.left()) at.moveLeft(free.left());
  if (at.top() < free.top()) at.moveTop(free.top());
  // For a top-level window, move() places the frame's corner, so the frame's position is compared
  // and not the content's. No move is made when nothing changed.
  if (at.topLeft() != frameGeometry().topLeft()) move(at.topLeft());
}

// Reads every panel afresh and passes the numbers on as typed, so that the session does the
// parsing and can give a reason for each field. SaveDesignTo uses it too, which is why a design
// with faulty or empty fields can be saved.
design::SessionRequest DesignerWindow::Request() const {
  design::SessionRequest request;
  const auto texts = inputs_->Texts();
  std::copy(texts.begin(), texts.end(), request.texts.begin());
  request.series = results_->Series();
  const OptionsChoice options = options_->Choice();
  request.rectifier = options.rectifier;
  request.mains = options.mains.toStdString();
  for (std::size_t i = 0; i < design::kSourceFieldCount; ++i)
    request.source[i] = options.source[i].toStdString();
  request.damping_peak = options.damping_peak.toStdString();
  request.esr = options.esr.toStdString();
  const SweepChoice chart = sweep_controls_->Choice();
  request.chart = chart.gain_view ? design::ChartKind::kGain : design::ChartKind::kSweep;
  request.sweep_input = chart.input;
  request.around_design = chart.around_design;
  request.sweep_from = chart.from.toStdString();
  request.sweep_to = chart.to.toStdString();
  request.logarithmic = chart.logarithmic;
  // The texts mean nothing without it: "30,9" is a number only where the comma is the decimal
  // separator. CopyPartsList later writes with the same one.
  request.separator = DecimalSeparator();
  return request;
}

// Runs the session on the panels' present texts and hands each panel its part of the answer. Every
// branch also handles the missing case, by clearing or by giving the reason, so no figure of an
// earlier design stays on screen beside a faulty input.
void DesignerWindow::Recompute() {
  const design::SessionAnswer& a = session_.Update(Request());
  const auto q = [](const std::string& text) { return QString::fromStdString(text); };
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    const auto input = static_cast<Input>(i);
    // An empty reason means the field is in order; its mark from an earlier answer has to be taken
    // off explicitly.
    if (a.input_reasons[i].empty())
      inputs_->Unmark(input);
    else
      inputs_->Mark(input, q(a.input_reasons[i]));
  }
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    const auto& derived = a.derived[i];
    // An input without a derived value is told so with nullopt, which replaces what it was given
    // last time.
    inputs_->ShowDerived(static_cast<Input>(i),
                         derived ? std::optional<QString>(q(*derived)) : std::nullopt);
  }
  std::array<QString, design::kSourceFieldCount> source_reasons;
  for (std::size_t i = 0; i < design::kSourceFieldCount; ++i)
    source_reasons[i] = q(a.source_reasons[i]);
  options_->ShowReasons(q(a.mains_reason), q(a.damping_reason), source_reasons, q(a.esr_reason));

  const auto series = session_.Request().series;
  if (a.row) {
    results_->ShowFigures(a.figures);
    ratings_->ShowFigures(a.figures.ratings, a.figures.source, a.warnings);
  } else {
    results_->ShowNone(q(a.reason));
    ratings_->ShowNone();
  }
  if (a.parts_list)
    parts_->ShowList(*a.parts_list);
  else
    parts_->ShowNone(q(a.reason));
  // Called with or without a design: an empty row comes with the reason there is none.
  simulation_->SetDesign(a.row, series, q(a.reason), a.choke_resistance, a.esr);
  window_line_->SetText(
      q(a.window_line),
      tr("What the Quembrel window shows for the same six inputs. It takes m\u00b7fc where the "
         "design takes 2\u03c0\u00b7fc, and its C1 and Ff are in farads and hertz whatever its "
         "labels say: see Help \u203a About the numbers."));
  ShowChart();
}

// Runs the whole request through the session again but refreshes only the chart side.
void DesignerWindow::UpdateChart() {
  session_.Update(Request());
  ShowChart();
}

// Shows the session's last answer without computing, so Update must have run first. The sweep is
// handed on even when it is empty, because a design can exist while its sweep has a reason of its
// own for failing. The actions are updated last, as they ask the chart widget what it now holds.
void DesignerWindow::ShowChart() {
  const design::SessionAnswer& a = session_.Answer();
  if (a.row)
    sweep_controls_->ShowRange(a.sweep);
  else
    sweep_controls_->ShowNoRange();
  if (a.chart)
    chart_->SetData(a.chart->data, a.chart->guides,
                    session_.Request().chart == design::ChartKind::kGain ? tr("The resonance peaks")
                                                                         : tr("The design"));
  else
    chart_->Clear(QString::fromStdString(a.chart_reason));
  UpdateExportActions();
}

// Enables each action only while it has something to work on, and otherwise puts the reason in its
// tooltip. It must run after the chart widget is updated, since HasChart and Reason come from
// there.
void DesignerWindow::UpdateExportActions() {
  const design::SessionAnswer& a = session_.Answer();
  const bool chart = chart_->HasChart();
  const QString no_chart =
      chart ? QString() : tr("There is no chart to export: %1").arg(chart_->Reason());
  for (QAction* action : {export_svg_, export_png_}) {
    action->setEnabled(chart);
    action->setToolTip(no_chart);  // empty: the action's text
  }
  // The CSV holds the data of the chart shown: the gain's, or the sweep's.
  const bool gain = session_.Request().chart == design::ChartKind::kGain;
  export_csv_->setText(gain ? tr("Export Gain as &CSV\u2026") : tr("Export Sweep as &CSV\u2026"));
  // The gain's table needs only a design, the sweep's also a sweep: with a design but a refused
  // sweep range, the export is enabled in the gain view and disabled in the sweep view.
  const bool table = a.row && (gain || a.sweep);
  export_csv_->setEnabled(table);
  export_csv_->setToolTip(table ? QString()
                                : tr("There is no sweep to export: %1").arg(NoSweepReason()));
  const bool design = a.row.has_value();
  const QString reason = QString::fromStdString(a.reason);
  export_netlist_->setEnabled(design);
  export_netlist_->setToolTip(design ? QString()
                                     : tr("There is no design to export: %1").arg(reason));
  copy_parts_->setEnabled(a.parts_list.has_value());
  copy_parts_->setToolTip(a.parts_list ? QString()
                                       : tr("There is no parts list to copy: %1").arg(reason));
  simulate_->setEnabled(design);
  simulate_->setToolTip(design ? QString() : tr("There is no design to simulate: %1").arg(reason));
}

// Without a design there can be no sweep either, so the design's reason comes first; the sweep's
// own is given only when a design exists.
QString DesignerWindow::NoSweepReason() const {
  const design::SessionAnswer& a = session_.Answer();
  return QString::fromStdString(a.row ? a.sweep_reason : a.reason);
}

QString DesignerWindow::WindowLineText() const { return window_line_->FullText(); }

void DesignerWindow::CopyResults() { QGuiApplication::clipboard()->setText(CopyTable()); }

QString DesignerWindow::CopyTable() const { return QString::fromStdString(session_.CopyTable()); }

void DesignerWindow::CopyParts() { QGuiApplication::clipboard()->setText(CopyPartsList()); }

// Empty when there is no parts list. The fields are separated by tabs, so that a spreadsheet
// pastes them into columns.
QString DesignerWindow::CopyPartsList() const {
  const auto& list = session_.Answer().parts_list;
  if (!list) return {};
  return QString::fromStdString(
      design::PartsListTable(*list, design::TableFormat::kTsv, session_.Request().separator));
}

// Compares the key with the shortcuts of every action below this window. The keypad flag is
// dropped, because a key on the keypad carries it and the shortcuts do not. Disabled actions do
// not count, so their keys stay with the field.
bool DesignerWindow::IsMenuShortcut(const QKeyEvent& key) const {
  const QKeySequence pressed(
      QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key.key())));
  for (const QAction* action : findChildren<QAction*>())
    if (action->isEnabled() && action->shortcuts().contains(pressed)) return true;
  return false;
}

// Sees the events of the line edits that existed when the constructor installed it; a field
// created later would need it installed too. Returning true keeps the override from the field, so
// the menu gets the key. With text selected, Ctrl+C falls through and the field copies its
// selection; with none, the menu copies the inputs and results.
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

// Like the other writers here, it returns nullopt on success and otherwise the text to show. It
// checks for a chart itself and does not rely on the menu entry being disabled.
WriteFailure DesignerWindow::ExportSvgTo(const QString& path) const {
  if (!chart_->HasChart()) return tr("There is no chart to export: %1").arg(chart_->Reason());
  return ExportSvg(path, chart_->Scene());
}

WriteFailure DesignerWindow::ExportPngTo(const QString& path) const {
  if (!chart_->HasChart()) return tr("There is no chart to export: %1").arg(chart_->Reason());
  // The font and pixel ratio are the chart widget's own, so the picture matches the chart on this
  // screen.
  return ExportPng(path, chart_->Scene(), chart_->font().family(), chart_->devicePixelRatioF());
}

WriteFailure DesignerWindow::ExportCsvTo(const QString& path) const {
  // Follows the kind of chart in the session's last request, as the menu entry's text does, so the
  // table written is the one the entry names.
  const std::optional<std::string> csv = session_.Request().chart == design::ChartKind::kGain
                                             ? session_.GainCsv()
                                             : session_.SweepCsv();
  if (!csv) return tr("There is no sweep to export: %1").arg(NoSweepReason());
  return ExportText(path, *csv);
}

WriteFailure DesignerWindow::ExportNetlistTo(const QString& path) const {
  const design::SessionAnswer& a = session_.Answer();
  if (!a.row) return tr("There is no design to export: %1").arg(QString::fromStdString(a.reason));
  // The netlist is built in full before ExportText is called, so a DesignError leaves no file
  // behind and is returned as a reason like any other failure.
  try {
    design::CircuitOptions circuit;
    circuit.choke_resistance = a.choke_resistance;
    circuit.esr = a.esr;
    return ExportText(path, design::DesignNetlist(*a.row, circuit));
  } catch (const design::DesignError& e) {
    return tr("Cannot write the netlist: %1").arg(QString::fromStdString(e.what()));
  }
}

WriteFailure DesignerWindow::SaveDesignTo(const QString& path) const {
  return SaveDesignFile(path, Request());
}

WriteFailure DesignerWindow::OpenDesignFrom(const QString& path) {
  // Starts from what the panels hold now, so whatever OpenDesignFile leaves alone keeps its
  // present value. If the file cannot be opened, the method returns before any panel is touched.
  design::SessionRequest request = Request();
  if (WriteFailure failure = OpenDesignFile(path, request)) return failure;
  // The rectifier first: it decides which inputs show what it gives.
  OptionsChoice options;
  options.rectifier = request.rectifier;
  options.mains = QString::fromStdString(request.mains);
  options.damping_peak = QString::fromStdString(request.damping_peak);
  options.esr = QString::fromStdString(request.esr);
  for (std::size_t i = 0; i < design::kSourceFieldCount; ++i)
    options.source[i] = QString::fromStdString(request.source[i]);
  options_->SetChoice(options);
  QStringList texts;
  for (const std::string& text : request.texts) texts << QString::fromStdString(text);
  inputs_->SetTexts(texts);
  results_->SetSeries(request.series);
  // Called once all panels are set, so the final answer rests on the complete design, whatever the
  // setters signalled on the way. The sweep controls are not set from the request and keep their
  // choices.
  Recompute();
  save_timer_->start();
  return std::nullopt;
}

void DesignerWindow::OpenDesign() {
  // The remembered folder may have been deleted or unmounted since, so it is checked each time;
  // the documents folder stands in for it.
  const QString folder = !export_folder_.isEmpty() && QFileInfo(export_folder_).isDir()
                             ? export_folder_
                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString path =
      QFileDialog::getOpenFileName(this, tr("Open Design"), folder, DesignFileFilter());
  if (path.isEmpty()) return;
  // Remembered as soon as a file is chosen, even if opening it then fails.
  export_folder_ = QFileInfo(path).absolutePath();
  save_timer_->start();
  if (const WriteFailure failure = OpenDesignFrom(path))
    QMessageBox::warning(this, tr("Open Design"), *failure);
}

// Asks for a path and passes it to the given member function, whose failure text goes into a
// warning box. The suffix comes without its dot. Cancelling changes nothing, not even the
// remembered folder.
void DesignerWindow::ExportWithDialog(const QString& title, const QString& filter,
                                      const QString& suffix,
                                      WriteFailure (DesignerWindow::*write)(const QString&) const) {
  const QString folder = !export_folder_.isEmpty() && QFileInfo(export_folder_).isDir()
                             ? export_folder_
                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QString path = QFileDialog::getSaveFileName(
      this, title, folder + QStringLiteral("/quembrel-design.") + suffix, filter);
  if (path.isEmpty()) return;
  // Only a name without any dot gets the suffix: "filter" becomes "filter.svg", while "filter.v2"
  // is kept as typed.
  if (!QFileInfo(path).fileName().contains(QLatin1Char('.'))) path += QLatin1Char('.') + suffix;
  export_folder_ = QFileInfo(path).absolutePath();
  save_timer_->start();
  if (const WriteFailure failure = (this->*write)(path))
    QMessageBox::warning(this, title, *failure);
}

// Writes the present state of all panels and returns the reason if that fails. Stopping the timer
// first keeps a save made directly, as on closing, from being followed by a second one.
WriteFailure DesignerWindow::SaveNow() {
  save_timer_->stop();
  DesignerSettings settings;
  settings.inputs = inputs_->TextList();
  settings.series = results_->Series();
  settings.options = options_->Choice();
  settings.chart = sweep_controls_->Choice();
  settings.export_folder = export_folder_;
  settings.geometry = saveGeometry();
  // An empty list gives 0, which LoadSettings' caller takes as no saved width.
  settings.design_width = splitter_->sizes().value(0);
  const int tab = views_->currentIndex();
  settings.view = tab == simulation_tab_ ? QStringLiteral("simulation")
                  : tab == parts_tab_    ? QStringLiteral("parts")
                                         : QStringLiteral("chart");
  const WriteFailure failure = SaveSettings(settings_path_, settings);
  const QString error = failure.value_or(QString());
  // Goes on only when the outcome differs from the last one. If saves fail, fail for the same
  // reason, succeed and fail again, the first and the fourth are reported and the third hides the
  // message. While nothing has failed, statusBar() is never called, and so no status bar is
  // created.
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

void DesignerWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous show events come from the window system, such as after minimising, and need no new
  // fitting. The zero timer lets the pending events run first, so the sizes read are those of the
  // shown window.
  if (!event->spontaneous()) {
    placed_ = false;
    QTimer::singleShot(0, this, &DesignerWindow::FitToScreen);
  }
}

void DesignerWindow::moveEvent(QMoveEvent* event) {
  // Only the first move made by the window system after a show is followed by a fitting; later
  // ones are the user's, and correcting them would fight the drag.
  QMainWindow::moveEvent(event);
  // Again once the window manager has framed and placed it.
  if (event->spontaneous() && !placed_) {
    placed_ = true;
    QTimer::singleShot(0, this, &DesignerWindow::FitToScreen);
  }
}

// Saves without waiting for the timer, which would be lost with the window. A failed save does not
// keep the window open.
void DesignerWindow::closeEvent(QCloseEvent* event) {
  SaveNow();
  event->accept();
}

// Checking the entry brings the tab forward only if it was unchecked, so the tab is also selected
// here for the case where it was open behind another.
void DesignerWindow::Simulate() {
  simulation_pane_->setChecked(true);
  views_->setCurrentIndex(simulation_tab_);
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
