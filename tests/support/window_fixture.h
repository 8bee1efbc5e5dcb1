// The real main window for tests: created once through the application, as
// the program does, shown and activated; reset between tests.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "modal_box_watcher.h"

namespace quembrel::testing {

// A test class on the real main window: shows it once, resets it before each
// test, and fails a test that met a box it did not expect.
class WindowTest : public QObject {
  Q_OBJECT

 protected:
  ModalBoxWatcher* watcher_ = nullptr;

 private slots:
  void initTestCase();
  void init();
  void cleanup();
};

// Creates Varnex as the main form, shows it and waits until it is active.
void ShowMainWindow();
// Every edit back to "0", the result captions empty, Edit1 focused, no hint.
void ResetWindow();
// Types nothing: sets the six edit texts directly.
void SetInputs(const QStringList& texts);
// What had the focus right after the first activation, and whether its whole
// text was selected then.
QString FirstFocusName();
bool FirstFocusSelectedAll();

}  // namespace quembrel::testing
