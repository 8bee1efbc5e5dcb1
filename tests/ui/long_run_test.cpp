// A long random run on the real window: typing random bytes, numbers and long
// texts into the edits, clicking anywhere on the window, Tab, Shift+Tab,
// Enter, Space, Esc, the arrows and the editing keys, every box dismissed by
// one of its three ways. Each time Calculate runs, however it was started,
// its outcome is checked against the core's for the six texts it read: the
// four captions, or the error box with the message and nothing changed, or the
// math-error box with "NAN" in the last caption. Close is never pressed.
//
//   QUEMBREL_LONG_RUN_ACTIONS  number of actions (default 10000)
//   QUEMBREL_LONG_RUN_SEED     seed of the random run (default 8); a failure
//                              names the seed and the action, so it repeats
#include <QApplication>
#include <QElapsedTimer>
#include <QStyleHints>
#include <QTest>
#include <array>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calc/error_box_text.h"
#include "calc/exceptions.h"
#include "calc/filter_calculation.h"
#include "calc/math_error.h"
#include "modal_box_watcher.h"
#include "platform/application.h"
#include "platform/qt/widgets.h"
#include "qt_test_main.h"
#include "ui/Brundavel.h"
#include "window_fixture.h"

using namespace quembrel;
using quembrel::testing::ModalBoxWatcher;

namespace {

long long EnvironmentNumber(const char* name, long long fallback) {
  bool ok = false;
  const long long value = qEnvironmentVariable(name).toLongLong(&ok);
  return ok ? value : fallback;
}

std::array<TEdit*, 6> Edits() {
  return {Varnex->Edit1, Varnex->Edit2, Varnex->Edit3, Varnex->Edit4, Varnex->Edit5, Varnex->Edit6};
}

QStringList Captions() {
  return {Widget(Varnex->L)->CaptionText(), Widget(Varnex->L2)->CaptionText(),
          Widget(Varnex->L3)->CaptionText(), Widget(Varnex->L4)->CaptionText()};
}

// What the core makes of six texts, with the math-error box counted rather than shown.
struct CoreOutcome {
  std::optional<FilterResultTexts> results;
  std::string message;  // of the exception, when there are no results
  bool domain_error = false;
};

CoreOutcome CoreCalculate(const std::array<std::string, 6>& texts) {
  CoreOutcome outcome;
  const MathErrorBoxScope box(
      [&](const std::string&, const std::string&) { outcome.domain_error = true; });
  try {
    outcome.results = Calculate({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
  } catch (const Exception& e) {
    outcome.message = e.Message();
  }
  return outcome;
}

// Short, so that waiting out a triple click costs little.
constexpr int kDoubleClickInterval = 50;

class Run {
 public:
  Run(ModalBoxWatcher& watcher, unsigned seed) : watcher_(watcher), random_(seed) {
    last_captions_ = Captions();
    TopUpBoxes();
  }

  // Called right after every run of Calculate, before anything else happens.
  void CheckCalculate() {
    ++calculations_;
    std::array<std::string, 6> texts;
    for (std::size_t i = 0; i < 6; ++i) texts[i] = Edits()[i]->Text();
    const CoreOutcome expected = CoreCalculate(texts);
    const std::vector<testing::BoxRecord>& boxes = watcher_.Boxes();
    const std::size_t shown = boxes.size() - boxes_seen_;
    const testing::BoxRecord* box = shown == 1 ? &boxes.back() : nullptr;
    boxes_seen_ = boxes.size();
    QString what;
    for (const std::string& text : texts) what += QString::fromStdString(text).left(40) + "; ";
    if (expected.results) {
      QStringList wanted;
      for (const std::string& caption : *expected.results)
        wanted << QString::fromStdString(caption);
      if (Captions() != wanted)
        Fail("captions " + Captions().join(", ") + " instead of " + wanted.join(", ") + " for " +
             what);
      if (expected.domain_error) {
        ++math_boxes_;
        if (box == nullptr || box->text != "sqrt: DOMAIN error" ||
            box->caption != QString::fromStdString(ExecutableFileName()) || wanted[3] != "NAN")
          Fail("no single math-error box with NAN for " + what);
      } else if (shown != 0) {
        Fail(QString("a box after a good run for ") + what);
      }
      last_captions_ = wanted;
    } else {
      ++error_boxes_;
      const QString text = QString::fromStdString(ErrorBoxText(expected.message));
      if (box == nullptr || box->text != text || box->caption != "Quembrel" ||
          box->icon != QMessageBox::Critical)
        Fail("no single error box \"" + text.left(80) + "\" for " + what);
      if (Captions() != last_captions_) Fail("captions changed by a failed run for " + what);
    }
    if (shown != 0) box_shown_ = true;
    TopUpBoxes();
  }

  // One random action; the first check that fails is kept in Failure().
  void Act(long long index) {
    action_ = index;
    const int kind = Pick(100);
    if (kind < 5) {
      FillIn();
    } else if (kind < 30) {
      TypeIntoEdit();
    } else if (kind < 40) {
      ClickOn(*Widget(Varnex->BitBtn1));
    } else if (kind < 52) {
      ClickAnywhere();
    } else if (kind < 60) {
      Key(Qt::Key_Tab);
    } else if (kind < 66) {
      Key(Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (kind < 74) {
      Key(Pick(2) ? Qt::Key_Return : Qt::Key_Enter);
    } else if (kind < 77) {
      Key(Qt::Key_Space);
    } else if (kind < 81) {
      Key(Qt::Key_Escape);
    } else if (kind < 91) {
      constexpr Qt::Key kArrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
      Key(kArrows[Pick(4)]);
    } else {
      constexpr Qt::Key kEditing[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Home, Qt::Key_End,
                                      Qt::Key_F1};
      if (Pick(5) == 0) {
        Key(Qt::Key_A, Qt::ControlModifier);
      } else {
        Key(kEditing[Pick(5)]);
      }
    }
    Settle();
    if (watcher_.Boxes().size() != boxes_seen_ || !watcher_.Unexpected().isEmpty())
      Fail("a box that no Calculate showed");
    if (Application->Terminated()) Fail("the application was terminated");
  }

  const QString& Failure() const { return failure_; }
  long long Calculations() const { return calculations_; }
  long long ErrorBoxes() const { return error_boxes_; }
  long long MathBoxes() const { return math_boxes_; }
  long long Successes() const { return calculations_ - error_boxes_; }

 private:
  // Never two calls in one expression: the order they ran in would depend on
  // the compiler, and a seed would no longer name one run.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  void Fail(const QString& what) {
    if (failure_.isEmpty()) failure_ = QString("action %1: %2").arg(action_).arg(what);
  }

  void TopUpBoxes() {
    while (watcher_.PendingExpectations() < 1)
      watcher_.ExpectBox({}, static_cast<ModalBoxWatcher::Dismiss>(Pick(3)));
  }

  // A box gives the activation back to the window once the events queued
  // meanwhile are handled, as the next real input would find it; until then
  // no control has the keyboard. Nothing shows a box but Calculate.
  void Settle() {
    if (box_shown_ &&
        !QTest::qWaitFor([] { return QApplication::activeWindow() == Widget(Varnex); }))
      Fail("the window is not active again after a box");
    box_shown_ = false;
  }

  // Keys go where the focus is, as on a real keyboard; Enter and Space on
  // Close would end the program, so they are left out there.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = {}) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
      Fail("no control has the focus");
      return;
    }
    const bool presses = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (focus == Widget(Varnex->BitBtn2) && presses) return;
    QTest::sendKeyEvent(QTest::Click, focus, key, text, modifiers);
    Settle();
  }

  void Type(const QString& text) {
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      if (u == '\t') {
        Key(Qt::Key_Tab);
      } else if (u == '\r' || u == '\n') {
        Key(Qt::Key_Return);
      } else if (u == 0x1B) {
        Key(Qt::Key_Escape);
      } else if (u == 0x08) {
        Key(Qt::Key_Backspace);
      } else if (u >= 'a' && u <= 'z') {
        Key(static_cast<Qt::Key>(u - 'a' + 'A'), Qt::NoModifier, c);
      } else if (u >= 0x20 && u <= 0xFF && u != 0x7F) {
        Key(static_cast<Qt::Key>(u), Qt::NoModifier, c);
      } else {
        Key(Qt::Key_unknown, Qt::NoModifier, c);
      }
    }
  }

  // A number the calculation accepts.
  QString PlainNumber() {
    QString text;
    const int digits = 1 + Pick(6);
    for (int i = 0; i < digits; ++i) text += QChar('0' + (i == 0 ? 1 + Pick(9) : Pick(10)));
    if (Pick(2)) {
      text += '.';
      for (int i = Pick(4); i > 0; --i) text += QChar('0' + Pick(10));
    }
    if (Pick(8) == 0) text += QString("e%1").arg(Pick(10) - 5);
    return text;
  }

  // A number, often negative or one of the edge values of the calculation.
  QString Number() {
    static const char* const kEdges[] = {"0",    "-0",     "-1",   "-2",    "-5",
                                         "1e38", "3.4e38", "1e39", "1e-45", "1e-46",
                                         "-1.5", ".5",     "5.",   "1E5",   "+7"};
    if (Pick(5) == 0) return kEdges[Pick(static_cast<int>(std::size(kEdges)))];
    const QString sign = Pick(10) == 0 ? "-" : "";
    return sign + PlainNumber();
  }

  QString RandomBytes(int length) {
    static const QString kCyrillic = QString::fromUtf8("\xD0\xB6\xD1\x83\xD0\xBA");
    QString text;
    for (int i = 0; i < length; ++i) {
      if (Pick(20) == 0) {
        text += kCyrillic[Pick(static_cast<int>(kCyrillic.size()))];
      } else {
        text += QChar::fromLatin1(static_cast<char>(Pick(256)));
      }
    }
    return text;
  }

  QString LongText() {
    const int length = 500 + Pick(1500);
    if (Pick(2) == 0) return RandomBytes(length);
    const QString digits(length, QChar('0' + 1 + Pick(9)));
    return digits + "." + Number();
  }

  void TypeIntoEdit() {
    TEdit* edit = Edits()[static_cast<std::size_t>(Pick(6))];
    if (Pick(4) == 0) {
      Widget(edit)->setFocus(Qt::TabFocusReason);
    } else {
      ClickOn(*Widget(edit));
    }
    if (Pick(10) < 7) Key(Qt::Key_A, Qt::ControlModifier);  // replace rather than add
    const int kind = Pick(100);
    if (kind < 75) {
      Type(Number());
    } else if (kind < 96) {
      Type(RandomBytes(1 + Pick(12)));
    } else {
      Type(LongText());
    }
  }

  // All six edits filled in from the first by Tab, as a user enters a case;
  // a quarter of them with a smoothing factor below -1. Often Enter follows,
  // on Calculate, which Tab reaches next.
  void FillIn() {
    ClickOn(*Widget(Varnex->Edit1));
    for (int i = 0; i < 6; ++i) {
      Key(Qt::Key_A, Qt::ControlModifier);
      Type(i == 4 && Pick(4) == 0 ? "-" + PlainNumber() + "1" : PlainNumber());
      Type("\t");
    }
    if (Pick(2)) Key(Qt::Key_Return);
  }

  void ClickAt(const QPoint& point) {
    if (Widget(Varnex)->childAt(point) == Widget(Varnex->BitBtn2)) return;
    QWindow* window = Widget(Varnex)->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, point);
    Settle();
    if (Pick(30) != 0) return;
    // The second click of a double click, within the interval of the first;
    // now and then a third one, which selects all of an edit.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mouseClick(window, Qt::LeftButton, {}, point);
    Settle();
    if (Pick(3) == 0) {
      QTest::mouseClick(window, Qt::LeftButton, {}, point);
      Settle();
    }
    // An edit takes a click as the third of a triple click until its
    // interval has run out in real time; waiting it out keeps the run the
    // same on a fast machine and a slow one.
    QTest::qWait(kDoubleClickInterval + 10);
  }

  void ClickOn(QWidget& widget) {
    const QRect r = widget.geometry();
    const int x = Pick(r.width());
    ClickAt(r.topLeft() + QPoint(x, Pick(r.height())));
  }

  // (0, 0) would be taken for the middle of the window.
  void ClickAnywhere() {
    const int x = 1 + Pick(Widget(Varnex)->width() - 1);
    ClickAt(QPoint(x, 1 + Pick(Widget(Varnex)->height() - 1)));
  }

  ModalBoxWatcher& watcher_;
  std::mt19937 random_;
  QStringList last_captions_;
  std::size_t boxes_seen_ = 0;
  bool box_shown_ = false;
  long long action_ = 0;
  long long calculations_ = 0;
  long long error_boxes_ = 0;
  long long math_boxes_ = 0;
  QString failure_;
};

}  // namespace

class LongRunTest : public testing::WindowTest {
  Q_OBJECT

 private slots:
  void random_actions_leave_every_result_equal_to_the_core() {
    const long long actions = EnvironmentNumber("QUEMBREL_LONG_RUN_ACTIONS", 10000);
    const auto seed = static_cast<unsigned>(EnvironmentNumber("QUEMBREL_LONG_RUN_SEED", 8));
    testing::SetInputs({"3", "150", "336", "375", "357", "21"});
    QStyleHints* hints = QGuiApplication::styleHints();
    const int double_click_interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(kDoubleClickInterval);
    Run run(*watcher_, seed);
    const QMetaObject::Connection checker = connect(
        Widget(Varnex->BitBtn1), &QAbstractButton::clicked, this, [&run] { run.CheckCalculate(); });
    QElapsedTimer clock;
    clock.start();
    long long done = 0;
    for (; done < actions && run.Failure().isEmpty(); ++done) run.Act(done);
    disconnect(checker);
    hints->setMouseDoubleClickInterval(double_click_interval);
    // Printed directly: the boxes' own warnings use up Qt Test's message allowance.
    std::printf(
        "%lld actions (seed %u) in %.1f s: %lld runs of Calculate, %lld with results, "
        "%lld error boxes, %lld math-error boxes\n",
        done, seed, static_cast<double>(clock.elapsed()) / 1000.0, run.Calculations(),
        run.Successes(), run.ErrorBoxes(), run.MathBoxes());
    std::fflush(stdout);
    watcher_->Clear();  // the one box still allowed for
    QVERIFY2(run.Failure().isEmpty(), qPrintable(QString("seed %1, ").arg(seed) + run.Failure()));
    // Every way of running Calculate came round often enough to mean something.
    QVERIFY(actions < 1000 || (run.Successes() > actions / 100 &&
                               run.ErrorBoxes() > actions / 100 && run.MathBoxes() > 0));
  }
};

QUEMBREL_REGISTER_QT_TEST(LongRunTest);
#include "long_run_test.moc"
