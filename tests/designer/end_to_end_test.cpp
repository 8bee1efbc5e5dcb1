// quembrel-design started as a user starts it, on a private X server: its
// window maps with its title and icon, the window manager's close ends it
// with 0, and what it remembers lands in the user's configuration folder.
// A session's end (SIGTERM, SIGHUP) or Ctrl+C in its terminal (SIGINT)
// closes it as cleanly, with what was typed saved.
#include <signal.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "quembrel_version.h"
#include "x_session.h"

using quembrel::testing::XSession;

namespace {

const QStringList kInputNames = {"m", "fc", "Em1", "Eo", "q", "In"};

QStringList SavedInputs(const QString& file) {
  QSettings settings(file, QSettings::IniFormat);
  QStringList inputs;
  for (const QString& name : kInputNames) inputs << settings.value("inputs/" + name).toString();
  return inputs;
}

// Ends the program if a check failed before it did.
struct Reaper {
  XSession& session;
  pid_t pid;
  ~Reaper() { session.WaitForExit(pid, std::chrono::milliseconds(0)); }
};

}  // namespace

class DesignerEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void the_window_maps_and_a_close_request_ends_it_and_saves_the_settings() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Set before the fork, so the program inherits a configuration folder of its own.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    XSession session;
    if (!session.Ok()) QSKIP("Xvfb is not available");
    const pid_t pid = session.Launch(QUEMBREL_DESIGN_PROGRAM, {});
    const auto window = session.WaitForMap(std::chrono::seconds(30));
    QVERIFY2(window.has_value(), "no window was mapped");
    QCOMPARE(QString::fromStdString(window->title), QString("Quembrel Designer"));
    QVERIFY2(window->width >= 640 && window->height >= 480,
             qPrintable(QString("%1 x %2").arg(window->width).arg(window->height)));
    QVERIFY(window->icon_width > 0);
    session.RequestClose(window->id);
    const auto end = session.WaitForExit(pid, std::chrono::seconds(15));
    QVERIFY2(end.has_value(), "the program did not end after the close request");
    QCOMPARE(end->exit_code, 0);
    const QString file = home.path() + "/config/quembrel/quembrel-design.conf";
    QVERIFY2(QFile::exists(file), qPrintable(file));
    QCOMPARE(SavedInputs(file), (QStringList{"2", "100", "8", "12", "20", "2"}));
  }

  // The first size fits the screen's free area, at 100 % and at 200 %: a
  // window taller than the screen would hide the chart's axis off its edge.
  void the_first_window_fits_a_low_screen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("dpi");
    QTest::newRow("1280x800") << "1280x800x24" << 96;
    QTest::newRow("2560x1600 at 200 %") << "2560x1600x24" << 192;
    QTest::newRow("1024x600") << "1024x600x24" << 96;
  }
  void the_first_window_fits_a_low_screen() {
    QFETCH(QString, screen);
    QFETCH(int, dpi);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    XSession session(screen.toStdString());
    if (!session.Ok()) QSKIP("Xvfb is not available");
    session.SetResources("Xft.dpi:\t" + std::to_string(dpi) + "\n");
    const pid_t pid = session.Launch(QUEMBREL_DESIGN_PROGRAM, {});
    Reaper reaper{session, pid};
    const auto window = session.WaitForMap(std::chrono::seconds(30));
    QVERIFY2(window.has_value(), "no window was mapped");
    const QStringList size = screen.split('x');
    const QString got = QString("%1 x %2 at %3, %4")
                            .arg(window->width)
                            .arg(window->height)
                            .arg(window->x)
                            .arg(window->y);
    QVERIFY2(window->x + window->width <= size[0].toInt(), qPrintable(got));
    QVERIFY2(window->y + window->height <= size[1].toInt(), qPrintable(got));
    session.RequestClose(window->id);
    QVERIFY(session.WaitForExit(pid, std::chrono::seconds(15)).has_value());
  }

  // Ctrl+R in the built program opens the simulation inside its window: the
  // window keeps its width and stays on the screen, with ngspice and
  // without it (where the failure is what the tab shows).
  void simulate_keeps_the_window_on_a_low_screen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("with_ngspice");
    for (const char* screen : {"1280x800x24", "1024x600x24"}) {
      QTest::addRow("%s with ngspice", screen) << screen << true;
      QTest::addRow("%s without ngspice", screen) << screen << false;
    }
  }
  void simulate_keeps_the_window_on_a_low_screen() {
    QFETCH(QString, screen);
    QFETCH(bool, with_ngspice);
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty()) QSKIP("xdotool is not installed");
    if (with_ngspice && QStandardPaths::findExecutable("ngspice").isEmpty())
      QSKIP("ngspice is not installed");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    XSession session(screen.toStdString());
    if (!session.Ok()) QSKIP("Xvfb is not available");
    std::vector<std::string> environment;
    if (!with_ngspice) environment.push_back("PATH=/nonexistent");
    const pid_t pid = session.Launch(QUEMBREL_DESIGN_PROGRAM, {}, environment);
    Reaper reaper{session, pid};
    const auto window = session.WaitForMap(std::chrono::seconds(30));
    QVERIFY2(window.has_value(), "no window was mapped");
    const auto run_xdotool = [&](const QStringList& arguments) {
      QProcess process;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("DISPLAY", QString::fromStdString(session.Display()));
      process.setProcessEnvironment(env);
      process.start(xdotool, arguments);
      const bool ok = process.waitForFinished(15000) &&
                      process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
      return ok ? std::optional<QString>(QString::fromLocal8Bit(process.readAllStandardOutput()))
                : std::nullopt;
    };
    QVERIFY(run_xdotool({"windowfocus", "--sync", QString::number(window->id)}).has_value());
    QVERIFY(run_xdotool({"key", "ctrl+r"}).has_value());
    // The tab opens at once; the run's figures or its failure follow.
    QTest::qWait(with_ngspice ? 4000 : 1000);
    QMap<QString, int> now;
    const QString shell =
        run_xdotool({"getwindowgeometry", "--shell", QString::number(window->id)}).value_or("");
    for (const QString& line : shell.split('\n', Qt::SkipEmptyParts))
      now[line.section('=', 0, 0)] = line.section('=', 1).toInt();
    QVERIFY2(now.contains("WIDTH"), qPrintable(shell));
    const QStringList size = screen.split('x');
    const QString got = QString("%1 x %2 at %3, %4 (mapped %5 wide)")
                            .arg(now["WIDTH"])
                            .arg(now["HEIGHT"])
                            .arg(now["X"])
                            .arg(now["Y"])
                            .arg(window->width);
    QCOMPARE(now["WIDTH"], window->width);
    QVERIFY2(now["X"] >= 0 && now["X"] + now["WIDTH"] <= size[0].toInt(), qPrintable(got));
    QVERIFY2(now["Y"] >= 0 && now["Y"] + now["HEIGHT"] <= size[1].toInt(), qPrintable(got));
    session.RequestClose(window->id);
    QVERIFY(session.WaitForExit(pid, std::chrono::seconds(15)).has_value());
  }

  // Help and version print and end before Qt starts; without any display
  // the program says so in one line and ends with 1, as quembrel does.
  void answers_without_a_window_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0
                            << "Usage: quembrel-design [-h | --help | -V | --version]\n"
                            << "";
    QTest::newRow("-V") << QStringList{"-V"} << 0 << "quembrel-design " QUEMBREL_VERSION "\n"
                        << "";
    QTest::newRow("no display")
        << QStringList{} << 1 << ""
        << "quembrel-design: cannot open display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
  }
  void answers_without_a_window() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exit_code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(name);
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    process.setProcessEnvironment(environment);
    process.start(QUEMBREL_DESIGN_PROGRAM, arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exit_code);
    const QString got_out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The help's first line; the rest is prose.
    QCOMPARE(got_out.left(out.size()), out);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), err);
    // Nothing was saved by a program that never opened its window.
    QVERIFY(!QFile::exists(home.path() + "/config/quembrel/quembrel-design.conf"));
  }

  void a_termination_signal_ends_it_cleanly_with_what_was_typed_data() {
    QTest::addColumn<int>("signal_number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
  }
  void a_termination_signal_ends_it_cleanly_with_what_was_typed() {
    QFETCH(int, signal_number);
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty()) QSKIP("xdotool is not installed");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    XSession session;
    if (!session.Ok()) QSKIP("Xvfb is not available");
    const pid_t pid = session.Launch(QUEMBREL_DESIGN_PROGRAM, {});
    Reaper reaper{session, pid};
    const auto window = session.WaitForMap(std::chrono::seconds(30));
    QVERIFY2(window.has_value(), "no window was mapped");

    // Typed through the X server as a keyboard does, from the first field on.
    const auto run_xdotool = [&](const QStringList& arguments) {
      QProcess process;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert("DISPLAY", QString::fromStdString(session.Display()));
      process.setProcessEnvironment(environment);
      process.start(xdotool, arguments);
      return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit &&
             process.exitCode() == 0;
    };
    QVERIFY(run_xdotool({"windowfocus", "--sync", QString::number(window->id)}));
    QVERIFY(run_xdotool({"key", "--delay", "20", "ctrl+a"}));
    QVERIFY(run_xdotool({"type", "--delay", "20", "6\t300\t2\t27\t10\t5"}));
    // F1's box maps only once every key before it has been handled; the
    // signal then comes well within the half second before a save.
    QVERIFY(run_xdotool({"key", "F1"}));
    const auto box = session.WaitForMap(std::chrono::seconds(15));
    QVERIFY2(box.has_value(), "F1 showed no box");
    QVERIFY2(box->title.rfind("About the Numbers", 0) == 0, box->title.c_str());

    QCOMPARE(kill(pid, signal_number), 0);
    const auto end = session.WaitForExit(pid, std::chrono::seconds(15));
    QVERIFY2(end.has_value(), "the program did not end after the signal");
    QCOMPARE(end->exit_code, 0);
    QCOMPARE(SavedInputs(home.path() + "/config/quembrel/quembrel-design.conf"),
             (QStringList{"6", "300", "2", "27", "10", "5"}));
  }
};

QTEST_GUILESS_MAIN(DesignerEndToEndTest)
#include "end_to_end_test.moc"
