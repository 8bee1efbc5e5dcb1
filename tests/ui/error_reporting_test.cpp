// Errors as the user meets them in the real window: the error box for input
// that is no number and for overflow, the math-error box of the square root,
// modality, the focus afterwards, and the next run after a failure.
#include <QApplication>
#include <QTest>
#include <cerrno>
#include <cfenv>

#include "calc/math_error.h"
#include "modal_box_watcher.h"
#include "platform/application.h"
#include "platform/qt/widgets.h"
#include "qt_test_main.h"
#include "ui/Brundavel.h"
#include "window_fixture.h"

using namespace quembrel;
using quembrel::testing::ModalBoxWatcher;
using Dismiss = ModalBoxWatcher::Dismiss;

namespace {

// The floating-point state a run leaves behind: control words and flags.
struct FloatState {
  // MXCSR carries the rounding mode and exception masks and also the sticky SSE flags, so
  // comparing it whole notices a flag that a run left raised.
  unsigned short x87_control;
  unsigned int mxcsr;
  int flags;
  bool operator==(const FloatState&) const = default;
};

// Only reads the environment and clears nothing, so it can be called before and after a run and
// the two results compared. The member names are those of glibc's fenv_t on x86.
FloatState CurrentFloatState() {
  std::fenv_t env;
  std::fegetenv(&env);
  return {env.__control_word, env.__mxcsr, std::fetestexcept(FE_ALL_EXCEPT)};
}

// The texts are ones no calculation produces, so a caption that was rewritten, even with an equal
// result, cannot pass for one left alone.
void SetOldCaptions() {
  Varnex->L->SetCaption("old 1");
  Varnex->L2->SetCaption("old 2");
  Varnex->L3->SetCaption("old 3");
  Varnex->L4->SetCaption("old 4");
}

// Read from the Qt widgets rather than from the controls, so the tests compare what the window
// displays. The order is that of kOldCaptions and kGoodResults.
QStringList Captions() {
  return {Widget(Varnex->L)->CaptionText(), Widget(Varnex->L2)->CaptionText(),
          Widget(Varnex->L3)->CaptionText(), Widget(Varnex->L4)->CaptionText()};
}

// Must match SetOldCaptions text for text and in the same order.
const QStringList kOldCaptions = {"old 1", "old 2", "old 3", "old 4"};
// Used after each failure to show that the next run is unaffected; the first result, 17.86, agrees
// with 375 / 21 = 17.857.
const QStringList kGoodInputs = {"3", "150", "336", "375", "357", "21"};
const QStringList kGoodResults = {"17.86", "35555.55", "0.05", "23.78"};

}  // namespace

// Each test announces its box with ExpectBox before starting Calculate, because the box is modal:
// the click or key press returns only once the watcher has run the callback and dismissed the box.
// What must hold while the box is up is therefore checked or recorded in the callback, the rest
// after the click.
class WindowErrorTest : public testing::WindowTest {
  Q_OBJECT

 private slots:

  void a_failed_calculate_shows_one_error_box_and_changes_nothing_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("by_enter");
    // An int, since a test data column needs a type known to Qt's metatype system; the test casts
    // it back to Dismiss.
    QTest::addColumn<int>("dismiss");
    // Begins with the closing quote, so a row puts the opening quote and the input before it:
    // "'abc" + invalid reads 'abc' is not a valid floating point value.
    const QString invalid = "' is not a valid floating point value.";
    QTest::newRow("abc, clicked, OK") << QStringList{"abc", "100", "8", "12", "20", "2"}
                                      << "'abc" + invalid << false << int(Dismiss::ClickOk);
    // Enter both starts the run and closes the box. The check for exactly one box also shows that
    // the closing Enter does not start a second run.
    QTest::newRow("all zeros, Enter, Enter")
        << QStringList{"0", "0", "0", "0", "0", "0"} << "Floating point overflow." << true
        << int(Dismiss::PressEnter);
    // Two inputs are bad here. 1e39 is above the largest float, about 3.4e38, and its overflow is
    // reported although "abc" is no number, so the order of conversion matters.
    QTest::newRow("1e39 stored before abc is read, Esc")
        << QStringList{"1e39", "abc", "8", "12", "20", "2"} << "Floating point overflow." << false
        << int(Dismiss::PressEscape);
    QTest::newRow("empty text") << QStringList{"2", "", "8", "12", "20", "2"} << "'" + invalid
                                << false << int(Dismiss::ClickOk);
    // A QMessageBox left to detect the format itself would render the tags, and the user would not
    // see what was typed.
    QTest::newRow("markup shown as text")
        << QStringList{"2", "100", "<b>8</b>&lt;", "12", "20", "2"} << "'<b>8</b>&lt;" + invalid
        << true << int(Dismiss::ClickOk);
    QTest::newRow("non-ASCII text")
        << QStringList{"2", "100", "8", QString::fromUtf8("\xD0\xB6\xD1\x83\xD0\xBA"), "20", "2"}
        << QString::fromUtf8("'\xD0\xB6\xD1\x83\xD0\xBA") + invalid << false
        << int(Dismiss::ClickOk);
    // 8004 characters with printf directives in the middle: the message must be neither cut short
    // nor used as a format string.
    const QString long_text = QString(5000, 'x') + "%s%n" + QString(3000, '9');
    QTest::newRow("a long text, whole")
        << QStringList{"2", "100", "8", "12", long_text, "2"} << "'" + long_text + invalid << false
        << int(Dismiss::ClickOk);
  }
  void a_failed_calculate_shows_one_error_box_and_changes_nothing() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, text);
    QFETCH(bool, by_enter);
    QFETCH(int, dismiss);
    testing::SetInputs(inputs);
    SetOldCaptions();
    // Taken after the inputs are set, so that a difference later can come only from the run.
    const FloatState before = CurrentFloatState();
    watcher_->ExpectBox(
        [](QMessageBox&) {
          // While it shows, the window keeps every caption and stays up.
          QCOMPARE(Captions(), kOldCaptions);
          QVERIFY(Widget(Varnex)->isVisible());
        },
        static_cast<Dismiss>(dismiss));
    if (by_enter) {
      Widget(Varnex->BitBtn1)->setFocus(Qt::TabFocusReason);
      QTest::keyClick(Widget(Varnex->BitBtn1), Qt::Key_Return);
    } else {
      QTest::mouseClick(Widget(Varnex->BitBtn1), Qt::LeftButton);
    }
    // QCOMPARE needs the same type on both sides, hence std::size_t{1} and the casts to QWidget*
    // below.
    QCOMPARE(watcher_->Boxes().size(), std::size_t{1});
    const auto& box = watcher_->Boxes().front();
    QCOMPARE(box.text, text);
    QCOMPARE(box.caption, QString("Quembrel"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(box.only_ok);
    QVERIFY(box.plain_text);
    QVERIFY(box.blocks_others);
    // Afterwards: nothing changed, the focus back on Calculate, the window active.
    QCOMPARE(Captions(), kOldCaptions);
    QCOMPARE(Widget(Varnex->Edit1)->text(), inputs[0]);
    // Activation comes back through events after the box has closed, so this line waits. The focus
    // check must follow it, as focusWidget() is null while no window of the application is active.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Widget(Varnex)));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(Varnex->BitBtn1)));
    QCOMPARE(CurrentFloatState(), before);
    // The next run behaves as a first run.
    testing::SetInputs(kGoodInputs);
    QTest::mouseClick(Widget(Varnex->BitBtn1), Qt::LeftButton);
    QCOMPARE(Captions(), kGoodResults);
    QCOMPARE(CurrentFloatState(), before);
  }

  void the_error_box_blocks_the_window_while_it_shows() {
    // Starts as true so that the test fails if the callback never gets to overwrite it.
    bool terminated_meanwhile = true;
    watcher_->ExpectBox([&](QMessageBox& box) {
      QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(&box));
      // Close clicked as the window system delivers it: blocked.
      QTest::mouseClick(Widget(Varnex)->windowHandle(), Qt::LeftButton, {},
                        Widget(Varnex->BitBtn2)->geometry().center());
      terminated_meanwhile = Application->Terminated();
    });
    QTest::mouseClick(Widget(Varnex->BitBtn1), Qt::LeftButton);  // all zeros: overflow
    QCOMPARE(watcher_->Boxes().size(), std::size_t{1});
    QVERIFY(!terminated_meanwhile);
    // Checked again after the box has closed, in case the click was kept and delivered late
    // instead of being dropped.
    QVERIFY(!Application->Terminated());
  }

  void a_negative_radicand_shows_the_math_error_box_then_writes_nan() {
    int errno_at_box = 0;
    // Setting an empty handler is the way to get hold of the current one, which the wrapper below
    // then calls to show the real box.
    const MathErrorBox real_box = SetMathErrorBox({});
    SetMathErrorBox([&](const std::string& text, const std::string& caption) {
      // Saved before the box is shown, because the calls that show it may change errno.
      errno_at_box = errno;
      real_box(text, caption);
    });
    testing::SetInputs({"2", "100", "8", "12", "-5", "2"});
    SetOldCaptions();
    const FloatState before = CurrentFloatState();
    QStringList captions_meanwhile;
    QWidget* active_meanwhile = nullptr;
    watcher_->ExpectBox([&](QMessageBox& box) {
      captions_meanwhile = Captions();
      // A failure here leaves only the callback, with active_meanwhile still null, which the check
      // after the click then catches.
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&box));
      active_meanwhile = QApplication::activeWindow();
    });
    QTest::mouseClick(Widget(Varnex->BitBtn1), Qt::LeftButton);
    // Restored before the first check: a failing QCOMPARE returns from the test at once and would
    // leave a handler installed that refers to dead local variables.
    SetMathErrorBox(real_box);
    QCOMPARE(watcher_->Boxes().size(), std::size_t{1});
    const auto& box = watcher_->Boxes().front();
    QCOMPARE(box.text, QString("sqrt: DOMAIN error"));
    // The executable's file name as it was started, without its directory.
    QCOMPARE(box.caption, QString("ui_tests"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(box.only_ok);
    QVERIFY(box.blocks_others);
    QVERIFY(active_meanwhile != nullptr);  // brought to the front
    // The captions were still the old ones while the box was up, so they are written only after it
    // has been answered.
    QCOMPARE(captions_meanwhile, kOldCaptions);
    QCOMPARE(errno_at_box, EDOM);
    QCOMPARE(EDOM, 33);
    const QStringList after = Captions();
    QCOMPARE(after[0], QString("6.00"));
    QCOMPARE(after[1], QString("20000.00"));
    QVERIFY(after[2] != kOldCaptions[2]);  // written, whatever C1 rounds to
    // Unlike the inputs in the first test, a negative radicand does not abandon the run: the other
    // captions get their values and only this one shows NAN.
    QCOMPARE(after[3], QString("NAN"));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Widget(Varnex)));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Widget(Varnex->BitBtn1)));
    QCOMPARE(CurrentFloatState(), before);
    testing::SetInputs(kGoodInputs);
    QTest::mouseClick(Widget(Varnex->BitBtn1), Qt::LeftButton);
    QCOMPARE(Captions(), kGoodResults);
  }
};

// Adds the class to those that RunRegisteredQtTests runs from main.
QUEMBREL_REGISTER_QT_TEST(WindowErrorTest);
#include "error_reporting_test.moc"
