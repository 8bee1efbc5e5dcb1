/*
 * Drives the program's one main window for tests derived from WindowTest. initTestCase creates and
 * shows the window and notes its first focus in two file-level variables; init then gives each
 * test a new ModalBoxWatcher and a reset window, and cleanup turns the watcher's findings into
 * failures. ShowMainWindow must come first, since the other functions use Varnex.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "platform/application.h"
#include "platform/qt/widgets.h"
#include "ui/Brundavel.h"

namespace quembrel::testing {
namespace {
QString g_first_focus;
bool g_first_selected_all = false;
}  // namespace

namespace {

// Activates a shown window. A compositor activates a window when a seat's
// keyboard focus goes to it; weston's headless backend has no seat, so under
// it the activation a keyboard would bring is given here.
bool Activate(QWidget* window) {
  window->activateWindow();
  if (QGuiApplication::platformName() != QLatin1String("wayland"))
    return QTest::qWaitForWindowActive(window);
  if (!QTest::qWaitForWindowExposed(window)) return false;
  // Focus is forced only if the window is still inactive after being exposed.
  if (!window->isActiveWindow()) QApplication::setActiveWindow(window);
  return window->isActiveWindow();
}

}  // namespace

void ShowMainWindow() {
  Application->SetTitle("Quembrel");
  Application->CreateForm(Varnex);
  QVERIFY(Varnex != nullptr);
  QCOMPARE(Application->MainForm(), static_cast<TForm*>(Varnex));
  Widget(Varnex)->show();
  QVERIFY(Activate(Widget(Varnex)));
  QTRY_VERIFY(QApplication::focusWidget() != nullptr);
  QWidget* focus = QApplication::focusWidget();
  // Noted here because ResetWindow moves the focus and rewrites the edits before the first test
  // runs.
  g_first_focus = focus->objectName();
  if (auto* edit = qobject_cast<QLineEdit*>(focus))
    g_first_selected_all = edit->hasSelectedText() && edit->selectedText() == edit->text();
}

void ResetWindow() {
  Application->Hints().CancelHint();
  // An earlier test may have left another window active, and the focus set below needs this one
  // active.
  if (!Widget(Varnex)->isActiveWindow()) QVERIFY(Activate(Widget(Varnex)));
  SetInputs({"0", "0", "0", "0", "0", "0"});
  for (TLabel* label : {Varnex->L, Varnex->L2, Varnex->L3, Varnex->L4}) label->SetCaption("");
  Widget(Varnex->Edit1)->setFocus(Qt::OtherFocusReason);
}

void SetInputs(const QStringList& texts) {
  TEdit* edits[] = {Varnex->Edit1, Varnex->Edit2, Varnex->Edit3,
                    Varnex->Edit4, Varnex->Edit5, Varnex->Edit6};
  // Fewer than six texts leave the remaining edits as they are; surplus texts are ignored.
  for (int i = 0; i < 6 && i < texts.size(); ++i) Widget(edits[i])->setText(texts[i]);
}

void WindowTest::initTestCase() { ShowMainWindow(); }

void WindowTest::init() {
  watcher_ = new ModalBoxWatcher;
  ResetWindow();
}

void WindowTest::cleanup() {
  // The findings are copied and the watcher deleted before the checks, because a failing QVERIFY2
  // returns at once and would otherwise leave the watcher alive into the next test.
  const QStringList unexpected = watcher_->Unexpected();
  const int pending = watcher_->PendingExpectations();
  delete watcher_;
  watcher_ = nullptr;
  QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected box: " + unexpected.join("; ")));
  QCOMPARE(pending, 0);
}

QString FirstFocusName() { return g_first_focus; }
bool FirstFocusSelectedAll() { return g_first_selected_all; }

}  // namespace quembrel::testing
