// The designer's Simulate with the real ngspice: the measured figures beside
// the design's and both waveform charts; Cancel and a new design each end a
// running simulator, whose process is gone after; a missing simulator is
// one line in the pane; and the exported netlist runs in ngspice -b.
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "designer/chart_widget.h"
#include "designer/inputs_panel.h"
#include "designer/options_panel.h"
#include "designer/ratings_panel.h"
#include "designer/simulation_panel.h"

#include "designer_fixture.h"

namespace quembrel::testing {
namespace {

using design::Input;

constexpr int kRunMs = 60000;  // a normal run takes about a second; a loaded machine more

// The ngspice processes this test program started and that still run.
int NgspiceChildren() {
  int count = 0;
  const QString me = QString::number(getpid());
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (comm) state ppid ...": comm may hold spaces, so split after it.
    const QString text = QString::fromLocal8Bit(stat.readAll());
    const qsizetype close = text.lastIndexOf(')');
    const QString comm = text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1);
    const QStringList rest = text.mid(close + 2).split(' ');
    if (comm == "ngspice" && rest.size() > 1 && rest[1] == me) ++count;
  }
  return count;
}

double Number(const QString& text) {
  bool ok = false;
  const double value = text.section(' ', 0, 0).toDouble(&ok);
  return ok ? value : std::nan("");
}

}  // namespace

class DesignerSimulationTest : public DesignerTest {
  Q_OBJECT

 private:
  designer::SimulationPanel& Panel() { return *Window().Simulation(); }

  // A run that would go on for minutes: many more periods than a design needs.
  void MakeRunsLong() {
    design::SimulationOptions options;
    options.steady_periods = 2000000;
    Panel().SetOptions(options);
  }

  // Starts a long run and waits until its simulator runs.
  void StartALongRun() {
    MakeRunsLong();
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    Window().findChild<QAction*>("simulate_action")->trigger();
    QVERIFY(Panel().Running());
    QTRY_COMPARE_WITH_TIMEOUT(NgspiceChildren(), 1, 10000);
  }

  // The run's thread ends and takes its simulator with it; nothing it found is shown.
  void ExpectTheRunGoneWithoutResults(QSignalSpy& finished) {
    QTRY_COMPARE_WITH_TIMEOUT(Panel().RunsInFlight(), std::size_t{0}, 10000);
    QCOMPARE(NgspiceChildren(), 0);
    QTest::qWait(50);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!Panel().HasResults());
    QVERIFY(!Panel().SteadyChart()->HasChart());
  }

 private slots:
  void simulate_shows_the_figures_beside_the_designs_and_both_charts() {
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QVERIFY(!Window().Simulation()->isVisible());
    // The shortcut from a field, as a user would.
    QTest::keySequence(Window().Inputs()->Edit(Input::kQ), QKeySequence("Ctrl+R"));
    QVERIFY(Window().Simulation()->isVisible());
    QVERIFY(Panel().Running());
    QVERIFY(Panel().findChild<QWidget*>("simulation_busy")->isVisible());
    QVERIFY(Panel().findChild<QPushButton*>("cancel_simulation")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!Panel().Running(), kRunMs);

    QVERIFY2(Panel().HasResults(), qPrintable(Panel().Message()));
    // The simulated circuit has the damping branch, and so do the design's
    // figures it is set beside: they agree.
    QCOMPARE(Panel().Message(), QString("Simulated in ngspice: it agrees with the design."));
    QVERIFY(!Panel().findChild<QWidget*>("simulation_busy")->isVisible());
    QVERIFY(!Panel().findChild<QPushButton*>("cancel_simulation")->isEnabled());
    // Above the asked 20: the proposed damping branch adds its capacitance.
    QCOMPARE(Number(Panel().Design("q_sim")), 21.09);
    const double q = Number(Panel().Simulated("q_sim"));
    QVERIFY2(std::abs(q - 21.09) < 0.1, qPrintable(Panel().Simulated("q_sim")));
    QVERIFY(Panel().Difference("q_sim").endsWith(" %"));
    // The DC output in volts beside the design's Eo; the currents in amperes.
    QVERIFY(Panel().Design("Eo_sim").endsWith(" V"));
    QCOMPARE(Number(Panel().Design("Eo_sim")), 12.0);
    QVERIFY2(std::abs(Number(Panel().Simulated("Eo_sim")) - 12) < 0.25,
             qPrintable(Panel().Simulated("Eo_sim")));
    QVERIFY(Panel().Simulated("IL_peak_sim").endsWith(" A"));
    QVERIFY(Panel().Design("IL_power_on_sim").endsWith(" A"));

    for (designer::ChartWidget* chart : {Panel().SteadyChart(), Panel().PowerOnChart()}) {
      QVERIFY(chart->HasChart());
      QCOMPARE(chart->Scene().panels.size(), std::size_t{2});
      QVERIFY(!chart->Scene().curves.empty());
      QVERIFY(!chart->Scene().x.logarithmic);
    }
    // The last few periods of 10 ms, and the power-on from the switch-on.
    const design::ChartAxis& steady = Panel().SteadyChart()->Scene().x;
    QVERIFY2(steady.max - steady.min < 0.05 && steady.max > 0.3,
             qPrintable(QString("%1 .. %2").arg(steady.min).arg(steady.max)));
    QCOMPARE(Panel().PowerOnChart()->Scene().x.min, 0.0);
  }

  // The choke's resistance and the capacitor's ESR are in the circuit
  // exported (and simulated) with every rectifier; behind a real source the
  // design counts the choke's too.
  void the_circuit_has_the_chokes_resistance_and_the_esr() {
    designer::OptionsChoice choice;
    choice.source = {"0.12", "0.3m", "0.8", "0", "1.5"};
    choice.esr = "30 mOhm";
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("filter.cir");
    for (const auto rectifier :
         {design::RectifierChoice::kBridge, design::RectifierChoice::kIdeal}) {
      choice.rectifier = rectifier;
      Window().Options()->SetChoice(choice);
      TypeInputs({"2", "", "", "12", "20", "2"});
      QVERIFY(Window().ExportNetlistTo(path) == std::nullopt);
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QString netlist = QString::fromLatin1(file.readAll());
      QCOMPARE(netlist.contains("bridge"), rectifier == design::RectifierChoice::kBridge);
      QVERIFY(netlist.contains(
          QRegularExpression("^RL lr out 1.5$", QRegularExpression::MultilineOption)));
      QVERIFY2(netlist.contains(
                   QRegularExpression("^RESR cap esr 0.03$", QRegularExpression::MultilineOption)),
               qPrintable(netlist));
    }
  }

  void cancel_stops_a_run() {
    StartALongRun();
    QSignalSpy finished(&Panel(), &designer::SimulationPanel::Finished);
    QTest::mouseClick(Panel().findChild<QPushButton*>("cancel_simulation"), Qt::LeftButton);
    QVERIFY(!Panel().Running());
    QCOMPARE(Panel().Message(), "Simulation cancelled.");
    ExpectTheRunGoneWithoutResults(finished);
  }

  void escape_from_a_field_cancels_a_run() {
    StartALongRun();
    QSignalSpy finished(&Panel(), &designer::SimulationPanel::Finished);
    QTest::keyClick(Window().Inputs()->Edit(Input::kFc), Qt::Key_Escape);
    QVERIFY(!Panel().Running());
    QCOMPARE(Panel().Message(), "Simulation cancelled.");
    ExpectTheRunGoneWithoutResults(finished);
    // With nothing running, Escape in a field changes nothing.
    QTest::keyClick(Window().Inputs()->Edit(Input::kFc), Qt::Key_Escape);
    QCOMPARE(Panel().Message(), "Simulation cancelled.");
    QCOMPARE(Window().Inputs()->Edit(Input::kFc)->text(), "100");
  }

  // From the pane itself, its Simulate clicked and so holding the focus;
  // and still when the window has no Escape of its own for it.
  void escape_from_the_simulation_pane_cancels_a_run() {
    MakeRunsLong();
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QAction* window_cancel = Window().findChild<QAction*>("cancel_simulation_action");
    QVERIFY(window_cancel != nullptr);
    for (const bool window_escape : {true, false}) {
      if (!window_escape) window_cancel->setShortcut(QKeySequence());
      // The pane's own tab, shown and chosen as View › Simulation Pane does.
      QTabWidget* views = Window().Views();
      const int tab = views->indexOf(&Panel());
      QVERIFY(tab >= 0);
      views->setTabVisible(tab, true);
      views->setCurrentIndex(tab);
      auto* simulate = Panel().findChild<QPushButton*>("simulate");
      QTest::mouseClick(simulate, Qt::LeftButton);
      QVERIFY(Panel().Running());
      QCOMPARE(Panel().Message(), "Simulating in ngspice\u2026 Escape or Cancel stops it.");
      QTRY_COMPARE_WITH_TIMEOUT(NgspiceChildren(), 1, 10000);
      QSignalSpy finished(&Panel(), &designer::SimulationPanel::Finished);
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus != nullptr && Panel().isAncestorOf(focus));
      QTest::keyClick(focus, Qt::Key_Escape);
      QVERIFY2(!Panel().Running(), window_escape ? "with the window's Escape" : "the pane's own");
      QCOMPARE(Panel().Message(), "Simulation cancelled.");
      ExpectTheRunGoneWithoutResults(finished);
    }
  }

  // The figures' labels as the rest of the program writes them: q, not Q.
  void the_pane_names_q_in_lower_case() {
    QCOMPARE(Panel().findChild<QLabel*>("design_q_sim")->accessibleName(), "q, design");
    QCOMPARE(Panel().findChild<QLabel*>("design_Eo_sim")->accessibleName(), "DC output, design");
    QCOMPARE(Panel().findChild<QLabel*>("design_IL_min_sim")->accessibleName(),
             "Lowest choke current, design");
  }

  void a_new_design_while_it_runs_cancels_it() {
    StartALongRun();
    QSignalSpy finished(&Panel(), &designer::SimulationPanel::Finished);
    TypeInto(Input::kQ, "30");
    QVERIFY(!Panel().Running());
    QCOMPARE(Panel().Message(), "Not simulated yet: Simulate runs this design in ngspice.");
    ExpectTheRunGoneWithoutResults(finished);

    // Without a design there is nothing to simulate, and the action says why.
    TypeInto(Input::kQ, "0");
    QAction* simulate = Window().findChild<QAction*>("simulate_action");
    QVERIFY(!simulate->isEnabled());
    QCOMPARE(simulate->toolTip(), "There is no design to simulate: q must be greater than 0");
    QCOMPARE(Panel().Message(), "No design to simulate: q must be greater than 0");
  }

  void a_missing_ngspice_is_one_line_in_the_pane() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    TypeInputs({"2", "100", "8", "12", "20", "2"});
    // Twice in a row: the second replaces the first, still without a box.
    for (int i = 0; i < 2; ++i) Window().findChild<QAction*>("simulate_action")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!Panel().Running(), 10000);
    qputenv("PATH", path);
    QCOMPARE(Panel().Message(),
             "No simulation: ngspice is not installed: the simulation needs it (Debian package "
             "ngspice)");
    QVERIFY(!Panel().HasResults());
    QVERIFY(!Panel().PowerOnChart()->HasChart());
    QVERIFY(Window().isVisible());
  }

  void the_netlist_export_runs_in_ngspice() {
    QAction* action = Window().findChild<QAction*>("export_netlist");
    TypeInto(Input::kQ, "0");
    QVERIFY(!action->isEnabled());
    QCOMPARE(action->toolTip(), "There is no design to export: q must be greater than 0");

    TypeInputs({"2", "100", "8", "12", "20", "2"});
    QVERIFY(action->isEnabled());
    QVERIFY(!action->toolTip().startsWith("There is no"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("filter.cir");
    watcher_->ExpectDialog([path](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      if (files == nullptr) return dialog.reject();
      files->selectFile(path);
      files->QDialog::accept();
    });
    action->trigger();
    QCOMPARE(watcher_->PendingExpectations(), 0);
    QVERIFY(QFile::exists(path));

    // The simulator, started and ended here by its process id.
    QProcess ngspice;
    ngspice.setWorkingDirectory(folder.path());
    ngspice.setProcessChannelMode(QProcess::MergedChannels);
    ngspice.start("ngspice", {"-b", path});
    QVERIFY2(ngspice.waitForStarted(), qPrintable(ngspice.errorString()));
    if (!ngspice.waitForFinished(kRunMs)) {
      ngspice.kill();
      ngspice.waitForFinished();
      QFAIL("ngspice did not finish");
    }
    const QString log = QString::fromLocal8Bit(ngspice.readAll());
    QCOMPARE(ngspice.exitStatus(), QProcess::NormalExit);
    QVERIFY2(ngspice.exitCode() == 0, qPrintable(log));
    const QRegularExpressionMatch q =
        QRegularExpression("^q_sim\\s*=\\s*(\\S+)", QRegularExpression::MultilineOption).match(log);
    QVERIFY2(q.hasMatch(), qPrintable(log));
    const double q_sim = q.captured(1).toDouble();
    QVERIFY2(q_sim > 19.4 && q_sim < 22, qPrintable(q.captured(1)));
  }
};

std::unique_ptr<QObject> MakeDesignerSimulationTest() {
  return std::make_unique<DesignerSimulationTest>();
}

}  // namespace quembrel::testing

#include "designer_simulation_test.moc"
