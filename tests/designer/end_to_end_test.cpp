// quembrel-design started as a user starts it, on a private X server: its
// window maps with its title and icon, the window manager's close ends it
// with 0, and what it remembers lands in the user's configuration folder.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "x_session.h"

using quembrel::testing::XSession;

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
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(settings.value("design/inputs").toStringList(),
             (QStringList{"2", "100", "8", "12", "20", "2"}));
  }
};

QTEST_GUILESS_MAIN(DesignerEndToEndTest)
#include "end_to_end_test.moc"
