/*
 * Gives each test a private home folder and a live designer window, then types into that window
 * and reads its shown texts back. Qt Test calls init before and cleanup after each test function
 * and data row. The window is replaced by Restart and Reopen while home_ stays, so the settings
 * file carries state from one window to the next. A failed QVERIFY returns only from the helper it
 * stands in.
 */
#include "designer_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "calc/decimal_separator.h"
#include "designer/designer_settings.h"
#include "designer/inputs_panel.h"
#include "designer/results_panel.h"

namespace quembrel::testing {

void DesignerTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  QVERIFY(home_->isValid());
  qputenv("HOME", home_->path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", ConfigHome().toLocal8Bit());
  SetDecimalSeparator('.');
  watcher_ = new ModalBoxWatcher;
  Open();
}

void DesignerTest::cleanup() {
  window_.reset();
  // Taken before the watcher is deleted, and checked on the last line, because a failing QVERIFY2
  // returns at once and would skip the rest of the teardown.
  const QStringList unexpected = watcher_->Unexpected();
  delete watcher_;
  watcher_ = nullptr;
  home_.reset();
  SetDecimalSeparator('.');
  QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected box: " + unexpected.join("; ")));
}

QString DesignerTest::SettingsFile() const { return designer::DefaultSettingsPath(); }

void DesignerTest::Open() {
  window_ = std::make_unique<designer::DesignerWindow>(designer::DefaultSettingsPath());
  window_->show();
  window_->activateWindow();
  if (QGuiApplication::platformName() != QLatin1String("wayland")) {
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    return;
  }
  // weston's headless backend has no seat, so no keyboard focus ever
  // activates a window there: give the activation a keyboard would bring.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  if (!window_->isActiveWindow()) QApplication::setActiveWindow(window_.get());
  QVERIFY(window_->isActiveWindow());
}

void DesignerTest::Restart() {
  window_->close();
  window_.reset();
  Open();
}

void DesignerTest::Reopen() {
  // Without this reset, make_unique in Open would build the new window while the old one still
  // lived.
  window_.reset();
  Open();
}

void DesignerTest::TypeInputs(const QStringList& texts) {
  QLineEdit* first = window_->Inputs()->Edit(design::Input::kM);
  first->setFocus();
  for (const QString& text : texts) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, text);
    QTest::keyClick(focus, Qt::Key_Tab);
  }
}

void DesignerTest::TypeInto(design::Input input, const QString& text) {
  QLineEdit* edit = window_->Inputs()->Edit(input);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  // Typing an empty text sends no keys and would leave the old text selected, so Delete clears it.
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, text);
}

QStringList DesignerTest::Results() {
  QStringList results;
  for (std::size_t i = 0; i < 4; ++i) results << window_->Results()->Result(i);
  return results;
}

QStringList DesignerTest::Parts() {
  QStringList parts;
  for (std::size_t i = 0; i < 4; ++i) parts << window_->Results()->Part(i);
  return parts;
}

}  // namespace quembrel::testing
