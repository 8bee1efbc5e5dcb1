/*
 * Drives one simulation at a time as far as the user sees, while cancelled runs may still be
 * ending behind it. Simulate copies the design into a worker thread and lists it in runs_. When
 * the thread ends, OnRunEnded removes and frees that entry, and passes the result to ShowResult if
 * its id still equals running_. SetDesign and Cancel set running_ to 0, which is what makes a late
 * result stale. ClearResults and ShowResult write the same labels and charts, and has_results_
 * tells the text getters which of them wrote last.
 */
#include "designer/simulation_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

#include "calc/decimal_separator.h"
#include "design/chart/simulation_chart.h"
#include "design/spice/simulation_verdict.h"
#include "designer/chart_widget.h"
#include "designer/engineer_units.h"

namespace quembrel::designer {
namespace {

const QString kNone = QStringLiteral("\u2014");
constexpr std::string_view kInNgspice = " in ngspice";

// "lowest choke current in ngspice" -> "Lowest choke current": the column
// beside it says where each number comes from. A symbol keeps its case: q is
// q everywhere else.
QString RowLabel(std::string_view label) {
  // The suffix begins with a space, so "q in ngspice" becomes "q" with no blank left behind.
  if (label.ends_with(kInNgspice)) label.remove_suffix(kInNgspice.size());
  QString s = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
  // A symbol is a single character, alone or followed by a space. "q" stays as it is, while
  // "lowest choke current" has "o" in second place and gets its capital.
  const bool symbol = s.size() == 1 || (s.size() > 1 && s[1] == QLatin1Char(' '));
  if (!s.isEmpty() && !symbol) s[0] = s[0].toUpper();
  return s;
}

// The simulation's columns of the design table, which come last.
std::size_t FirstSimulatedColumn(const std::optional<design::ESeries>& series) {
  // ColumnGroups gives one group for each column, so the index found here also indexes the columns
  // and cells. Without a simulated group the result is the size, and loops that start from it do
  // nothing.
  const std::vector<design::FigureGroup> groups = design::ColumnGroups(series, true);
  std::size_t i = 0;
  while (i < groups.size() && groups[i] != design::FigureGroup::kSimulated) ++i;
  return i;
}

QLabel* Header(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

}  // namespace

// Builds the widgets and one grid row per simulated column; later results change texts but add no
// rows. Child widgets are owned through their Qt parents.
SimulationPanel::SimulationPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("simulation"));
  auto* column = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  simulate_ = new QPushButton(tr("Si&mulate"), this);
  simulate_->setObjectName(QStringLiteral("simulate"));
  simulate_->setToolTip(tr("Run the design's circuit in ngspice"));
  cancel_ = new QPushButton(tr("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cancel_simulation"));
  cancel_->setToolTip(tr("Stop the running simulation (Escape)"));
  cancel_->setEnabled(false);
  busy_ = new QProgressBar(this);
  busy_->setObjectName(QStringLiteral("simulation_busy"));
  busy_->setAccessibleName(tr("Simulation running"));
  busy_->setRange(0, 0);  // busy: ngspice reports no progress in batch mode
  busy_->setTextVisible(false);
  busy_->setVisible(false);
  buttons->addWidget(simulate_);
  buttons->addWidget(cancel_);
  buttons->addWidget(busy_, 1);
  buttons->addStretch();
  column->addLayout(buttons);

  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("simulation_message"));
  // A verdict that names figures is long: it wraps rather than widening the pane.
  message_->setWordWrap(true);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  message_->setAccessibleName(tr("Simulation status"));
  column->addWidget(message_);

  auto* grid = new QGridLayout;
  grid->addWidget(Header(tr("Design"), this), 0, 1);
  grid->addWidget(Header(tr("ngspice"), this), 0, 2);
  grid->addWidget(Header(tr("Difference"), this), 0, 3);
  // The rows are laid out for a table without a series. ShowResult looks up the first simulated
  // column again for the series in use, so row i stands for the i-th simulated column in both
  // cases.
  const std::vector<design::TableColumn> columns = design::DesignColumns(std::nullopt, true);
  for (std::size_t c = FirstSimulatedColumn(std::nullopt); c < columns.size(); ++c) {
    FigureRow row;
    row.key = columns[c].key;
    const QString label = RowLabel(design::ColumnLabel(c, std::nullopt, true));
    // Grid row 0 holds the headers, so the first figure goes to row 1.
    const int r = static_cast<int>(figures_.size()) + 1;
    grid->addWidget(new QLabel(label, this), r, 0);
    const QString key = QString::fromStdString(row.key);
    // Captures label and key by reference, so it must not outlive this pass of the loop.
    const auto value = [&](const QString& prefix, const QString& what) {
      auto* v = new QLabel(kNone, this);
      v->setObjectName(prefix + key);
      v->setAccessibleName(label + QStringLiteral(", ") + what);
      v->setTextInteractionFlags(Qt::TextSelectableByMouse);
      return v;
    };
    row.design = value(QStringLiteral("design_"), tr("design"));
    // The simulated value has no prefix, so its object name is the bare key: "q_sim" beside
    // "design_q_sim" and "difference_q_sim".
    row.simulated = value(QString(), tr("ngspice"));
    row.difference = value(QStringLiteral("difference_"), tr("difference"));
    grid->addWidget(row.design, r, 1);
    grid->addWidget(row.simulated, r, 2);
    grid->addWidget(row.difference, r, 3);
    figures_.push_back(std::move(row));
  }
  // The empty fifth column takes the spare width and keeps the figures close to their labels.
  grid->setColumnStretch(4, 1);
  // The figures and waveforms scroll in a small window; the buttons and the
  // sentence above them stay in sight, whatever the width.
  auto* body = new QWidget(this);
  auto* body_column = new QVBoxLayout(body);
  body_column->setContentsMargins(0, 0, 0, 0);
  body_column->addLayout(grid);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("simulation_scroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  column->addWidget(scroll, 1);

  steady_chart_ = new ChartWidget(this);
  steady_chart_->setObjectName(QStringLiteral("steady_chart"));
  steady_chart_->setAccessibleName(tr("Simulated steady state"));
  power_on_chart_ = new ChartWidget(this);
  power_on_chart_->setObjectName(QStringLiteral("power_on_chart"));
  power_on_chart_->setAccessibleName(tr("Simulated power-on"));
  for (ChartWidget* chart : {steady_chart_, power_on_chart_}) {
    // The minimum size makes the body scroll in a low window instead of squeezing the charts flat.
    chart->setMinimumSize(300, 220);
    body_column->addWidget(chart, 1);
  }
  // QScrollArea needs the body's layout in place before it takes the widget over, so this comes
  // after the charts are added.
  scroll->setWidget(body);

  connect(simulate_, &QPushButton::clicked, this, &SimulationPanel::Simulate);
  connect(cancel_, &QPushButton::clicked, this, &SimulationPanel::Cancel);
  // Must come last, because it writes to the labels, the charts and the Simulate button. It leaves
  // the panel idle with Simulate disabled.
  SetDesign(std::nullopt, std::nullopt, tr("none yet"));
}

// All runs are told to stop before the first wait, so they wind down side by side and not one
// after another. The threads have no parent, so they are deleted here, and only after they have
// ended.
SimulationPanel::~SimulationPanel() {
  for (Run& run : runs_) run.cancel->store(true);
  for (Run& run : runs_) {
    run.thread->wait();
    delete run.thread;
  }
}

void SimulationPanel::SetDesign(const std::optional<design::DesignRow>& row,
                                const std::optional<design::ESeries>& series, const QString& reason,
                                double choke_resistance, double esr) {
  // Whatever ran or was shown belongs to the old design.
  if (running_ != 0) {
    // The cancelled entry stays in runs_, where OnRunEnded finds it later to free its thread.
    for (Run& run : runs_)
      if (run.id == running_) run.cancel->store(true);
    // Ids start at 1, so with running_ at 0 no ending run can match and show figures for the wrong
    // design.
    SetRunning(0);
  }
  row_ = row;
  series_ = series;
  choke_resistance_ = choke_resistance;
  esr_ = esr;
  simulate_->setEnabled(row_.has_value());
  simulate_->setToolTip(row_ ? tr("Run the design's circuit in ngspice")
                             : tr("There is no design to simulate: %1").arg(reason));
  ClearResults(row_ ? tr("Not simulated yet: Simulate runs this design in ngspice.")
                    : tr("No design to simulate: %1").arg(reason));
}

// Does nothing without a design. Called during a run, it cancels that one and starts afresh, so
// RunningChanged reports false and then true.
void SimulationPanel::Simulate() {
  if (!row_) return;
  if (running_ != 0) Cancel();
  const quint64 id = next_id_++;
  // The flag and the result are shared by the Run entry and the thread's function, so each
  // outlives whichever side lets go first.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto result = std::make_shared<design::Simulation>();
  // Works on a copy, so a later SetOptions affects the next run and not this one. The design's
  // resistances replace those in the options.
  design::SimulationOptions options = options_;
  options.circuit.choke_resistance = choke_resistance_;
  options.circuit.esr = esr_;
  // The row and options are captured by value, so the worker reads no panel member. The raw cancel
  // pointer stays valid because the lambda also holds its shared_ptr.
  QThread* thread = QThread::create([row = *row_, options, cancel, result]() mutable {
    options.run.cancel = cancel.get();
    *result = design::SimulateDesign(row, options);
  });
  thread->setObjectName(QStringLiteral("ngspice run"));
  // The id is captured, not a pointer into runs_, since the vector moves its entries. With this as
  // context, the call is queued to the panel's own thread.
  connect(thread, &QThread::finished, this, [this, id] { OnRunEnded(id); });
  runs_.push_back({id, cancel, result, thread});
  // Cleared before SetRunning, so listeners to RunningChanged already find the old results gone.
  ClearResults(tr("Simulating in ngspice\u2026 Escape or Cancel stops it."));
  SetRunning(id);
  thread->start();
}

// Running() turns false at once, but RunsInFlight() counts the run until its thread ends. A
// cancelled run emits no Finished.
void SimulationPanel::Cancel() {
  if (running_ == 0) return;
  for (Run& run : runs_)
    if (run.id == running_) run.cancel->store(true);
  SetRunning(0);
  ClearResults(tr("Simulation cancelled."));
}

void SimulationPanel::OnRunEnded(quint64 id) {
  auto found = std::find_if(runs_.begin(), runs_.end(), [id](const Run& r) { return r.id == id; });
  if (found == runs_.end()) return;
  // A copy, because the erase below destroys the entry; it keeps the result alive until ShowResult
  // has used it.
  const Run run = *found;
  runs_.erase(found);
  // finished() comes just before the thread's very end.
  run.thread->wait();
  // Cancelled runs are freed here too. If run 1 was cancelled and run 2 is current, the end of run
  // 1 gets this far and leaves the panel as it is.
  delete run.thread;
  if (id != running_) return;  // cancelled: its results are stale
  SetRunning(0);
  ShowResult(*run.result);
  emit Finished();
}

// Needs row_ to hold the design that was simulated. OnRunEnded ensures this, as SetDesign resets
// running_ whenever it replaces the row.
void SimulationPanel::ShowResult(const design::Simulation& simulation) {
  if (!simulation.Succeeded() || !simulation.figures) {
    // Keeps the first line of the reason, so a longer report still fits the message.
    QString reason = QString::fromStdString(simulation.run.reason).section(QLatin1Char('\n'), 0, 0);
    if (reason.isEmpty()) reason = tr("ngspice gave no results");
    ClearResults(tr("No simulation: %1").arg(reason));
    return;
  }
  // The measured figures go into a copy, leaving row_ as the plain design for another run.
  design::DesignRow row = *row_;
  row.simulated = simulation.figures;
  const char separator = DecimalSeparator();
  std::vector<design::TableCell> cells;
  design::DesignCells(row, series_, separator, cells, design::CellForms::kHuman);
  const std::size_t first = FirstSimulatedColumn(series_);
  const std::vector<design::SimulatedBeside> beside = design::DesignBesideSimulated(row, separator);
  const bool units = DrawsEngineerUnits(font());
  const auto shown = [units](const std::string& text) {
    return EngineerUnits(QString::fromStdString(text), units);
  };
  // Stops at the shortest of the three lists. If first is 9, row 2 reads cells[11] and beside[2];
  // a row without a cell keeps the dash from ClearResults.
  for (std::size_t i = 0; i < figures_.size() && first + i < cells.size() && i < beside.size();
       ++i) {
    figures_[i].simulated->setText(shown(cells[first + i].human));
    figures_[i].design->setText(shown(beside[i].design));
    // An empty difference shows as a dash and gets no tolerance tip.
    figures_[i].difference->setText(beside[i].difference.empty() ? kNone
                                                                 : shown(beside[i].difference));
    figures_[i].difference->setToolTip(
        beside[i].difference.empty() ? QString()
        : beside[i].within ? tr("Within its tolerance of %1").arg(shown(beside[i].tolerance))
                           : tr("Beyond its tolerance of %1").arg(shown(beside[i].tolerance)));
  }
  has_results_ = true;

  const QString message = QString::fromStdString(design::JudgeSimulation(row, separator).sentence);
  message_->setText(message);
  message_->setToolTip(message);

  steady_chart_->SetData(design::WaveformChartData(
      simulation.steady, tr("Steady state: the last ripple periods").toStdString()));
  power_on_chart_->SetData(design::WaveformChartData(
      simulation.power_on, tr("Power-on into discharged parts").toStdString()));
}

// Handles a bare Escape during a run; other keys, and Escape when idle, go to the base class.
void SimulationPanel::keyPressEvent(QKeyEvent* event) {
  // The window's Cancel Simulation takes Escape first wherever the focus is;
  // this is for a pane whose window has no such action.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Running()) {
    Cancel();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Puts the same sentence in the message and both empty charts. It leaves running_ alone, so
// Simulate can use it for its busy text.
void SimulationPanel::ClearResults(const QString& message) {
  has_results_ = false;
  for (FigureRow& row : figures_)
    for (QLabel* label : {row.design, row.simulated, row.difference}) label->setText(kNone);
  message_->setText(message);
  message_->setToolTip(message);
  steady_chart_->Clear(message);
  power_on_chart_->Clear(message);
}

void SimulationPanel::SetRunning(quint64 id) {
  const bool was = running_ != 0;
  running_ = id;
  busy_->setVisible(id != 0);
  cancel_->setEnabled(id != 0);
  // Emitted after the widgets are updated, and only when busy turns to idle or back.
  if (was != (id != 0)) emit RunningChanged(id != 0);
}

QString SimulationPanel::Message() const { return message_->text(); }

// The pointer stays valid because figures_ is filled in the constructor alone. An unknown key
// gives null, which the getters turn into an empty string.
const SimulationPanel::FigureRow* SimulationPanel::Find(std::string_view key) const {
  for (const FigureRow& row : figures_)
    if (row.key == key) return &row;
  return nullptr;
}

QString SimulationPanel::Simulated(std::string_view key) const {
  const FigureRow* row = Find(key);
  return row != nullptr && has_results_ ? row->simulated->text() : QString();
}

QString SimulationPanel::Design(std::string_view key) const {
  const FigureRow* row = Find(key);
  return row != nullptr && has_results_ ? row->design->text() : QString();
}

// Even with results this can be a dash, where the comparison gave no difference.
QString SimulationPanel::Difference(std::string_view key) const {
  const FigureRow* row = Find(key);
  return row != nullptr && has_results_ ? row->difference->text() : QString();
}

}  // namespace quembrel::designer
