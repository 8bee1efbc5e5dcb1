// The window on the screen it is given (a small laptop's, a netbook's, a
// 200 % one; the program that runs these sets it): the first window shows
// the inputs, the design, every rating and the chart whole, simulating opens inside it without
// widening it, its failure included, and a size saved on a larger screen
// comes back fitted to this one.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include "designer/chart_widget.h"
#include "designer/designer_settings.h"
#include "designer/inputs_panel.h"
#include "designer/parts_panel.h"
#include "designer/ratings_panel.h"
#include "designer/results_panel.h"
#include "designer/simulation_panel.h"
#include "designer_fixture.h"

namespace quembrel::testing {
namespace {

constexpr int kRunMs = 60000;

// Where a widget is on the screen, in the screen's own coordinates.
QRect OnScreen(const QWidget* w) { return {w->mapToGlobal(QPoint(0, 0)), w->size()}; }

}  // namespace

class DesignerScreenTest : public DesignerTest {
  Q_OBJECT

  QRect Free() { return Window().screen()->availableGeometry(); }

  // The window's frame and every control that shows lie on the screen, and
  // every control inside the window.
  void EveryControlIsOnTheScreen(const char* when) {
    QApplication::processEvents();
    const QRect free = Free();
    const QRect frame = Window().frameGeometry();
    QVERIFY2(free.contains(frame), qPrintable(QString("%1: the window %2,%3 %4x%5 on %6x%7")
                                                  .arg(when)
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(free.width())
                                                  .arg(free.height())));
    const QRect inside = OnScreen(&Window());
    int checked = 0;
    for (const QWidget* w : Window().findChildren<QWidget*>()) {
      if (!w->isVisible() || w->isWindow() || w->width() == 0) continue;
      // What a scroll area holds may run past it; the area itself may not.
      const QWidget* clip = w;
      for (const QWidget* p = w->parentWidget(); p != nullptr && p != &Window();
           p = p->parentWidget())
        if (p->objectName() == QLatin1String("qt_scrollarea_viewport")) clip = p;
      if (clip != w) continue;
      ++checked;
      QVERIFY2(inside.contains(OnScreen(w)),
               qPrintable(QString("%1: %2 %3 at %4,%5 %6x%7 is outside the window")
                              .arg(when, w->objectName(), w->metaObject()->className())
                              .arg(OnScreen(w).x())
                              .arg(OnScreen(w).y())
                              .arg(w->width())
                              .arg(w->height())));
    }
    QVERIFY(checked > 10);
  }

  // A widget is seen without scrolling: inside the viewport of every
  // scroll area around it and inside the window.
  static bool Seen(const QWidget* w) {
    if (!w->isVisible()) return false;
    const QRect at = OnScreen(w);
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
      if (!OnScreen(p).contains(at)) return false;
    return true;
  }

 private slots:
  void the_first_window_shows_the_inputs_the_design_and_a_readable_chart() {
    Window().Results()->SeriesBox()->setCurrentIndex(3);  // E24: its parts show
    EveryControlIsOnTheScreen("the first window");
    for (std::size_t i = 0; i < design::kInputCount; ++i)
      QVERIFY2(Seen(Window().Inputs()->Edit(static_cast<design::Input>(i))),
               design::InputName(static_cast<design::Input>(i)).data());
    for (const char* field : {"L1", "C1", "Ff", "Rn", "part_L", "part_C", "part_q", "part_Ff"})
      QVERIFY2(Seen(Window().findChild<QLineEdit*>(field)), field);
    // Every rating too, and the warnings under them, without scrolling:
    // inside the design column's viewport as it first shows.
    int ratings = 0;
    for (const QWidget* value : Window().Ratings()->findChildren<QLabel*>()) {
      if (value->objectName().isEmpty() || value->isHidden()) continue;
      ++ratings;
      QVERIFY2(
          Seen(value),
          qPrintable(
              QString("%1 at %2 below the fold of %3")
                  .arg(value->objectName())
                  .arg(OnScreen(value).bottom())
                  .arg(OnScreen(Window().Ratings()->parentWidget()->parentWidget()).bottom())));
    }
    QVERIFY(ratings >= 20);
    const designer::ChartWidget* chart = Window().Chart();
    QVERIFY(Seen(chart));
    QVERIFY(chart->HasChart());
    // Room for three panels that each show their axis and curve.
    const int line = chart->fontMetrics().height();
    QVERIFY2(chart->width() >= 18 * line && chart->height() >= 16 * line,
             qPrintable(QString("%1 x %2").arg(chart->width()).arg(chart->height())));
  }

  // Ctrl+R opens the simulation beside the chart, never past the window's
  // edge: with ngspice and without it, whose failure is then in sight.
  void simulate_opens_inside_the_window_and_widens_nothing_data() {
    QTest::addColumn<bool>("with_ngspice");
    QTest::newRow("with ngspice") << true;
    QTest::newRow("without ngspice") << false;
  }
  void simulate_opens_inside_the_window_and_widens_nothing() {
    QFETCH(bool, with_ngspice);
    const QByteArray path = qgetenv("PATH");
    if (with_ngspice && QStandardPaths::findExecutable("ngspice").isEmpty())
      QSKIP("ngspice is not installed");
    if (!with_ngspice) qputenv("PATH", "/nonexistent");
    const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
    const int width = Window().width();
    for (int time = 0; time < 2; ++time) {
      QTest::keySequence(Window().Inputs()->Edit(design::Input::kQ), QKeySequence("Ctrl+R"));
      designer::SimulationPanel* panel = Window().Simulation();
      QTRY_VERIFY_WITH_TIMEOUT(!panel->Running(), kRunMs);
      QVERIFY(panel->isVisible());
      QCOMPARE(Window().Views()->currentWidget()->isAncestorOf(panel), true);
      QCOMPARE(Window().width(), width);
      EveryControlIsOnTheScreen(with_ngspice ? "simulated" : "simulated without ngspice");
      const QWidget* message = panel->findChild<QWidget*>("simulation_message");
      QVERIFY(Seen(message));
      if (with_ngspice)
        QVERIFY2(panel->HasResults(), qPrintable(panel->Message()));
      else
        QVERIFY2(panel->Message().contains("ngspice is not installed"),
                 qPrintable(panel->Message()));
      // Back to the chart; opening the pane again adds nothing either.
      Window().Views()->setCurrentIndex(0);
      QVERIFY(Seen(Window().Chart()));
      QCOMPARE(Window().width(), width);
    }
  }

  // Where the splitter was left and the tab shown come back on the next
  // start; a saved width that would squeeze either pane to nothing, as one
  // saved on a wider screen may, is held to what that pane needs.
  void the_splitter_and_the_tab_come_back_on_the_next_start_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("tab");
    QTest::newRow("dragged halfway, the parts list") << "halfway"
                                                     << "parts";
    QTest::newRow("wider than the window, the simulation") << "100000"
                                                           << "simulation";
    QTest::newRow("one pixel wide, the chart") << "1"
                                               << "chart";
  }
  void the_splitter_and_the_tab_come_back_on_the_next_start() {
    QFETCH(QString, saved);
    QFETCH(QString, tab);
    const auto room = [this] {
      const QList<int> sizes = Window().Splitter()->sizes();
      return sizes[0] + sizes[1];
    };
    const auto least = [this] { return Window().Splitter()->widget(0)->minimumSizeHint().width(); };
    const auto most = [this, &room] {
      return room() - Window().Splitter()->widget(1)->minimumSizeHint().width();
    };
    QVERIFY2(most() > least(), qPrintable(QString("%1 to %2").arg(least()).arg(most())));
    int expected = 0;
    if (saved == "halfway") {
      // As a user leaves them, then closes the window.
      expected = (least() + most()) / 2;
      Window().Splitter()->setSizes({expected, room() - expected});
      for (QAction* action : Window().findChildren<QAction*>())
        if (action->text() == "&Parts List") action->trigger();
      QVERIFY(Window().Views()->currentWidget()->isAncestorOf(Window().Parts()));
      Restart();
    } else {
      designer::DesignerSettings settings = designer::LoadSettings(SettingsFile());
      settings.design_width = saved.toInt();
      settings.view = tab;
      QCOMPARE(designer::SaveSettings(SettingsFile(), settings), designer::WriteFailure());
      Reopen();
      expected = std::clamp(saved.toInt(), least(), most());
    }
    QApplication::processEvents();
    const QList<int> sizes = Window().Splitter()->sizes();
    QCOMPARE(sizes[0], expected);
    QVERIFY2(sizes[1] >= Window().Splitter()->widget(1)->minimumSizeHint().width(),
             qPrintable(QString::number(sizes[1])));
    // The window is a new one: its panes too.
    const QMap<QString, QWidget*> panes = {{"chart", Window().Chart()},
                                           {"simulation", Window().Simulation()},
                                           {"parts", Window().Parts()}};
    const QWidget* shown = Window().Views()->currentWidget();
    QVERIFY2(shown == panes[tab] || shown->isAncestorOf(panes[tab]), qPrintable(tab));
    // The chart, whose controls are not in a scroll area, beside the restored design.
    Window().Views()->setCurrentIndex(0);
    EveryControlIsOnTheScreen(qPrintable("restored with " + tab));
  }

  // A window saved larger than this screen, and beyond its edge, comes
  // back whole on it.
  void a_size_saved_on_a_larger_screen_is_fitted_to_this_one() {
    const QRect free = Free();
    Window().setGeometry(free.x() + free.width() / 2, free.y() + free.height() / 2,
                         free.width() * 2, free.height() * 2);
    QApplication::processEvents();
    designer::DesignerSettings settings = designer::LoadSettings(SettingsFile());
    settings.geometry = Window().saveGeometry();
    QCOMPARE(designer::SaveSettings(SettingsFile(), settings), designer::WriteFailure());
    Reopen();
    // The window manager frames and places it on its own time.
    QTRY_VERIFY_WITH_TIMEOUT(Free().contains(Window().frameGeometry()), 3000);
    EveryControlIsOnTheScreen("restored");
  }
};

std::unique_ptr<QObject> MakeDesignerScreenTest() { return std::make_unique<DesignerScreenTest>(); }

}  // namespace quembrel::testing

#include "designer_screen_test.moc"
