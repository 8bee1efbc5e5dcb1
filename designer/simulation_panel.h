// The design simulated in ngspice, on request: Simulate runs the circuit on
// a worker thread (the interface never waits on the simulator), shows that it
// is busy with a Cancel beside it (Escape too), then sets each measured
// figure beside the design's with the difference, the verdict of
// design::JudgeSimulation above them, and charts the output voltage and choke
// current in steady state and at power-on.
//
// A new design cancels a running simulation and clears the results, which
// belonged to the old one; a cancelled run is left to end on its own thread
// and its results are dropped. A failure is one line in the panel.
#pragma once

#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "design/spice/simulation.h"
#include "design/table/design_table.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace quembrel::designer {

class ChartWidget;

class SimulationPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SimulationPanel(QWidget* parent = nullptr);
  // Cancels every run and waits for its thread.
  ~SimulationPanel() override;

  // The design a Simulate runs; none, with the reason, when there is none.
  // The circuit has the choke's resistance and the capacitor's ESR (ohm).
  void SetDesign(const std::optional<design::DesignRow>& row,
                 const std::optional<design::ESeries>& series, const QString& reason,
                 double choke_resistance = 0, double esr = 0);
  // How the runs are made (the simulator, a time limit, a longer run).
  void SetOptions(const design::SimulationOptions& options) { options_ = options; }

  void Simulate();
  void Cancel();

  bool Running() const { return running_ != 0; }
  bool HasResults() const { return has_results_; }
  // Worker threads not yet ended, cancelled ones included.
  std::size_t RunsInFlight() const { return runs_.size(); }
  // The one line under the buttons: busy, cancelled, or why there are no results.
  QString Message() const;
  // A figure's texts by its simulation column's key ("q_sim"); empty without results.
  QString Simulated(std::string_view key) const;
  QString Design(std::string_view key) const;
  QString Difference(std::string_view key) const;
  ChartWidget* SteadyChart() const { return steady_chart_; }
  ChartWidget* PowerOnChart() const { return power_on_chart_; }

 signals:
  void RunningChanged(bool running);
  // A run ended and the panel shows its results or why there are none.
  void Finished();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Run {
    quint64 id;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::shared_ptr<design::Simulation> result;
    QThread* thread;
  };
  struct FigureRow {
    std::string key;
    QLabel* design = nullptr;
    QLabel* simulated = nullptr;
    QLabel* difference = nullptr;
  };

  void OnRunEnded(quint64 id);
  void ShowResult(const design::Simulation& simulation);
  void ClearResults(const QString& message);
  void SetRunning(quint64 id);
  const FigureRow* Find(std::string_view key) const;

  std::optional<design::DesignRow> row_;
  std::optional<design::ESeries> series_;
  design::SimulationOptions options_;
  double choke_resistance_ = 0;
  double esr_ = 0;
  std::vector<Run> runs_;  // the current run and cancelled ones still ending
  quint64 next_id_ = 1;
  quint64 running_ = 0;  // the current run's id, 0 when none
  bool has_results_ = false;

  QPushButton* simulate_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QProgressBar* busy_ = nullptr;
  QLabel* message_ = nullptr;
  std::vector<FigureRow> figures_;
  ChartWidget* steady_chart_ = nullptr;
  ChartWidget* power_on_chart_ = nullptr;
};

}  // namespace quembrel::designer
