// From a typed digit to updated results and chart, through the real designer
// window on the offscreen platform. Each keystroke appends a digit to fc or
// takes it away again, so every one changes the design, the sweep, the
// chart's layout and the defined window's line. Two figures per keystroke:
//   update   the key event until the window's state is up to date
//   painted  the same plus a synchronous repaint of the whole window
// Prints the median, 95th percentile and maximum against the goal of one
// frame (16 ms).
//
//   designer_typing_bench [keystrokes]    400 by default
#include <QApplication>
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

namespace {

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

  std::vector<double> update_ms, painted_ms;
  QElapsedTimer timer;
  for (int i = 0; i < keystrokes + 20; ++i) {  // the first 20 warm up
    const bool append = i % 2 == 0;
    timer.start();
    if (append)
      QTest::keyClick(fc, Qt::Key_1);
    else
      QTest::keyClick(fc, Qt::Key_Backspace);
    const double update = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    window.repaint();
    const double painted = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (i < 20) continue;
    update_ms.push_back(update);
    painted_ms.push_back(painted);
  }
  if (fc->text() != QLatin1String("100") || !window.Chart()->HasChart()) {
    std::fprintf(stderr, "the window did not follow the keystrokes\n");
    return 1;
  }
  const Figures u = Summarise(update_ms), p = Summarise(painted_ms);
  std::printf("keystrokes                 %d (a digit appended to fc, then taken away)\n",
              keystrokes);
  std::printf("key -> results and chart   median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", u.median,
              u.p95, u.max);
  std::printf("... and window repainted   median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", p.median,
              p.p95, p.max);
  std::printf("p95 with repaint / 16 ms   %.3f  (goal below 1)  %s\n", p.p95 / 16,
              p.p95 < 16 ? "met" : "NOT MET");
  return 0;
}
