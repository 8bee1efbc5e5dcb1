// The real program, started as a user starts it, on a private X server.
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
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
