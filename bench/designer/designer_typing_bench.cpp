// From a typed digit to updated results and chart, through the real designer
// window on the offscreen platform. Each keystroke appends a digit to fc or
// takes it away again, so every one changes the design, the sweep, the
// chart's layout and the Quembrel window's line. Three figures per keystroke:
//   update   the key event until the window's state is up to date
//   frame    the same plus painting what changed, as the next frame would
//   whole    the update plus a repaint of the whole window, an upper bound
// Prints the median, 95th percentile and maximum of each; the goal of one
// frame (16 ms) is judged on the frame's median.
//
// Then the same with a simulation running: before each keystroke (untimed)
// a long ngspice run starts on its worker thread, and the key's new design
// cancels it, so every key lands on a running simulator and pays for the
// cancel. Printed the same way, judged the same way.
//
//   designer_typing_bench [keystrokes]    400 by default
#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "designer/chart_widget.h"
#include "designer/designer_settings.h"
#include "designer/designer_window.h"
#include "designer/inputs_panel.h"
#include "designer/simulation_panel.h"

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct Figures {
  double median, p95, max;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double f) { return ms[static_cast<std::size_t>(f * (ms.size() - 1))]; };
  return {at(0.5), at(0.95), ms.back()};
}

}  // namespace

int main(int argc, char* argv[]) {
  const int keystrokes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 400;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  quembrel::designer::DesignerWindow window(quembrel::designer::DefaultSettingsPath());
  window.resize(900, 820);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QLineEdit* fc = window.Inputs()->Edit(quembrel::design::Input::kFc);
  fc->setFocus();
  fc->end(false);

  PaintCounter chart_paints;
  window.Chart()->installEventFilter(&chart_paints);
  int frames_without_chart = 0;
  std::vector<double> update_ms, frame_ms, whole_ms;
  QElapsedTimer timer;
  for (int i = 0; i < keystrokes + 20; ++i) {  // the first 20 warm up
    const bool append = i % 2 == 0;
    timer.start();
    if (append)
      QTest::keyClick(fc, Qt::Key_1);
    else
      QTest::keyClick(fc, Qt::Key_Backspace);
    const double update = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // The pending update requests: only the regions that changed are painted.
    const int paints_before = chart_paints.paints;
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    const double frame = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (chart_paints.paints == paints_before) ++frames_without_chart;
    const double before_whole = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    window.repaint();
    const double whole = update + static_cast<double>(timer.nsecsElapsed()) / 1e6 - before_whole;
    if (i < 20) continue;
    update_ms.push_back(update);
    frame_ms.push_back(frame);
    whole_ms.push_back(whole);
  }
  if (frames_without_chart > 0) {
    std::fprintf(stderr, "%d frames did not paint the chart: the figures miss it\n",
                 frames_without_chart);
    return 1;
  }
  if (fc->text() != QLatin1String("100") || !window.Chart()->HasChart()) {
    std::fprintf(stderr, "the window did not follow the keystrokes\n");
    return 1;
  }

  // With a simulation running at every key.
  quembrel::designer::SimulationPanel& simulation = *window.Simulation();
  quembrel::design::SimulationOptions long_run;
  long_run.steady_periods = 2000000;  // minutes of simulating, were it not cancelled
  simulation.SetOptions(long_run);
  window.SimulationDock()->show();
  const int simulated_keystrokes = std::min(keystrokes, 100);
  std::vector<double> sim_update_ms, sim_frame_ms;
  int keys_without_a_run = 0;
  for (int i = 0; i < simulated_keystrokes + 10; ++i) {  // the first 10 warm up
    simulation.Simulate();
    // Time for the worker to start its simulator.
    QTest::qWait(30);
    if (!simulation.Running()) ++keys_without_a_run;
    timer.start();
    QTest::keyClick(fc, i % 2 == 0 ? Qt::Key_1 : Qt::Key_Backspace);
    const double update = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    const double frame = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (i < 10) continue;
    sim_update_ms.push_back(update);
    sim_frame_ms.push_back(frame);
  }
  if (keys_without_a_run > 0 || simulation.Running()) {
    std::fprintf(stderr, "%d keys found no simulation running, or the last key did not cancel\n",
                 keys_without_a_run);
    return 1;
  }

  const Figures u = Summarise(update_ms), f = Summarise(frame_ms), w = Summarise(whole_ms);
  const Figures su = Summarise(sim_update_ms), sf = Summarise(sim_frame_ms);
  std::printf("keystrokes                 %d (a digit appended to fc, then taken away)\n",
              keystrokes);
  std::printf("key -> results and chart   median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", u.median,
              u.p95, u.max);
  std::printf("... and the frame painted  median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", f.median,
              f.p95, f.max);
  std::printf("... or the whole window    median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", w.median,
              w.p95, w.max);
  std::printf("frame median / 16 ms       %.3f  (goal below 1)  %s\n", f.median / 16,
              f.median < 16 ? "met" : "NOT MET");
  std::printf("while simulating           %d keystrokes, each cancelling a running ngspice\n",
              simulated_keystrokes);
  std::printf("key -> results and chart   median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", su.median,
              su.p95, su.max);
  std::printf("... and the frame painted  median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", sf.median,
              sf.p95, sf.max);
  std::printf("frame median / 16 ms       %.3f  (goal below 1)  %s\n", sf.median / 16,
              sf.median < 16 ? "met" : "NOT MET");
  return 0;
}
