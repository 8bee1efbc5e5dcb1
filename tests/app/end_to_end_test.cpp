// The real program, started as a user starts it, on a private X server.
#include <QProcess>
#include <QTest>

#include "x_session.h"

using quembrel::testing::XSession;

namespace {
const std::string kProgram = QUEMBREL_PROGRAM;
}

class EndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void the_window_maps_as_stored_and_the_window_managers_close_ends_with_0_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    // Qt's own options included: none reaches Qt, so the window still maps here.
    QTest::newRow("arguments change nothing")
        << QStringList{"-platform", "offscreen", "-reverse", "--help", "extra.txt"};
  }
  void the_window_maps_as_stored_and_the_window_managers_close_ends_with_0() {
    QFETCH(QStringList, arguments);
    XSession session;
    if (!session.Ok()) QSKIP("Xvfb is not available");
    std::vector<std::string> args;
    for (const QString& a : arguments) args.push_back(a.toStdString());
    const pid_t pid = session.Launch(kProgram, args);
    const auto window = session.WaitForMap(std::chrono::seconds(20));
    QVERIFY2(window.has_value(), "no window was mapped");
    QCOMPARE(QString::fromStdString(window->title), QString("Quembrel"));
    // No window manager runs here, so the frame is the client area itself.
    QCOMPARE(QPoint(window->x, window->y), QPoint(11, 107));
    QCOMPARE(QSize(window->width, window->height), QSize(770, 383));
    // The main icon, for the taskbar entry.
    QCOMPARE(QSize(window->icon_width, window->icon_height), QSize(32, 32));
    session.RequestClose(window->id);
    const auto end = session.WaitForExit(pid, std::chrono::seconds(10));
    QVERIFY2(end.has_value(), "the program did not end after the close request");
    QCOMPARE(end->exit_code, 0);
  }

  // The resolution the desktop asks for, however it says it, scales the
  // window once: at 192 pixels per inch 770 x 383 grows by 25 / 13.
  void the_window_scales_once_to_the_desktops_resolution_data() {
    QTest::addColumn<QString>("resources");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QSize>("size");
    QTest::newRow("96 dpi") << "" << QStringList{} << QSize(770, 383);
    QTest::newRow("Xft.dpi 192") << "Xft.dpi:\t192\n" << QStringList{} << QSize(1481, 737);
    QTest::newRow("Xft.dpi 192 with the screen factor 2 (Plasma at 200 %)")
        << "Xft.dpi:\t192\n"
        << QStringList{"QT_SCREEN_SCALE_FACTORS=2"} << QSize(1481, 737);
    QTest::newRow("QT_SCALE_FACTOR 2")
        << "" << QStringList{"QT_SCALE_FACTOR=2"} << QSize(1481, 737);
    QTest::newRow("screen factor 2 at 96 dpi")
        << "" << QStringList{"QT_SCREEN_SCALE_FACTORS=2"} << QSize(1481, 737);
    QTest::newRow("QT_FONT_DPI 144") << "" << QStringList{"QT_FONT_DPI=144"} << QSize(1125, 560);
  }
  void the_window_scales_once_to_the_desktops_resolution() {
    QFETCH(QString, resources);
    QFETCH(QStringList, environment);
    QFETCH(QSize, size);
    XSession session;
    if (!session.Ok()) QSKIP("Xvfb is not available");
    session.SetResources(resources.toStdString());
    std::vector<std::string> env;
    for (const QString& e : environment) env.push_back(e.toStdString());
    const pid_t pid = session.Launch(kProgram, {}, env);
    const auto window = session.WaitForMap(std::chrono::seconds(20));
    QVERIFY2(window.has_value(), "no window was mapped");
    QCOMPARE(QSize(window->width, window->height), size);
    session.RequestClose(window->id);
    const auto end = session.WaitForExit(pid, std::chrono::seconds(10));
    QVERIFY(end.has_value());
    QCOMPARE(end->exit_code, 0);
  }

  // Without a display: one line on standard error and status 1, not Qt's
  // plug-in advice and an abort.
  void without_a_display_one_line_and_status_1_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("line");
    QTest::newRow("nothing set")
        << ""
        << "quembrel: cannot open display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    QTest::newRow("no server on the display") << ":397"
                                              << "quembrel: cannot open display :397";
  }
  void without_a_display_one_line_and_status_1() {
    QFETCH(QString, display);
    QFETCH(QString, line);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
      env.remove(name);
    if (!display.isEmpty()) env.insert("DISPLAY", display);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProgram(QString::fromStdString(kProgram));
    program.start();
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // Only the line: nothing else of Qt's and nothing from the sanitizers.
    QCOMPARE(err, line + "\n");
    QVERIFY(program.readAllStandardOutput().isEmpty());
  }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
