// Start-up as the entry routine runs it, in this process: a layout that cannot
// be read, or anything else thrown while the window is built, gives exactly
// one error box captioned "Quembrel", no window, Varnex null and 0 returned.
#include <QApplication>
#include <QTest>

#include "app/win_main.h"
#include "modal_box_watcher.h"
#include "platform/application.h"
#include "qt_test_main.h"
#include "ui/Brundavel.h"

using namespace quembrel;
using quembrel::testing::ModalBoxWatcher;

namespace {

// Counts every top-level window other than a message box that is shown.
class ShownWindows : public QObject {
 public:
  ShownWindows() { qApp->installEventFilter(this); }
  ~ShownWindows() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  // Installed on the application object, so it sees the events of all widgets in this thread
  // before they are delivered. The error box is a QMessageBox and is left out, as is a window
  // named "HintWindow". Returning false passes the event on, so watching changes nothing in the
  // start-up.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && qobject_cast<QMessageBox*>(widget) == nullptr &&
          widget->objectName() != "HintWindow")
        ++count;
    }
    return false;
  }
};

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this after each data row, so a layout source that throws or returns a broken text
  // does not reach the next row.
  void cleanup() { SetLayoutSource({}); }

  void a_start_up_failure_shows_one_box_and_returns_0_data() {
    // The number picks a branch in the layout source below.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("text");
    QTest::newRow("unreadable layout")
        << 0 << "Cannot read the layout ':/ui/Brundavel.dfm', line 3: Top: a number expected.";
    QTest::newRow("missing end") << 1
                                 << "Cannot read the layout ':/ui/Brundavel.dfm', line 2: 'end' "
                                    "missing for object 'Varnex'";  // "'" takes no period
    QTest::newRow("something that is no Exception") << 2 << "";
    QTest::newRow("a message ending in a period") << 3 << "Layout store unavailable.";
  }
  void a_start_up_failure_shows_one_box_and_returns_0() {
    QFETCH(int, failure);
    QFETCH(QString, text);
    // The number is captured by value because the source stays installed until cleanup(), which
    // runs after this function and its locals are gone.
    SetLayoutSource([failure](const TFormClass&) -> std::string {
      switch (failure) {
        case 0:
          return "object Varnex: TVarnex\n  Left = 11\n  Top = 'high'\nend\n";
        case 1:
          return "object Varnex: TVarnex\n  Left = 11\n";
        case 2:
          throw 42;
        default:
          throw Exception("Layout store unavailable.");
      }
    });
    // Watcher and counter must be in place before WinMain(), since both the box and any window
    // would appear and vanish inside that call.
    ModalBoxWatcher watcher;
    watcher.ExpectBox();
    ShownWindows shown;
    // Any non-null value will do, and it is not dereferenced here. Starting from null, the check
    // below would pass even if the start-up never touched the variable.
    Varnex = reinterpret_cast<TVarnex*>(this);  // must come back null
    QCOMPARE(WinMain(), 0);
    QCOMPARE(watcher.Boxes().size(), std::size_t{1});
    QVERIFY(watcher.Unexpected().isEmpty());
    const auto& box = watcher.Boxes().front();
    QCOMPARE(box.caption, QString("Quembrel"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(box.only_ok);
    QCOMPARE(shown.count, 0);
    QCOMPARE(Varnex, nullptr);
    QCOMPARE(Application->MainForm(), nullptr);
    // Title and help file must be set in spite of the failure, whichever way the layout fails.
    QCOMPARE(QString::fromStdString(Application->Title()), QString("Quembrel"));
    QCOMPARE(QString::fromStdString(Application->HelpFile()), QString("Quembrel"));
  }
};

QUEMBREL_REGISTER_QT_TEST(StartupTest);

int main(int argc, char** argv) { return quembrel::testing::RunRegisteredQtTests(argc, argv); }

#include "startup_test.moc"
