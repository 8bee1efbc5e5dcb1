// The real main window for tests: created once through the application, as
// the program does, shown and activated; reset between tests.
#pragma once

#include <QString>
#include <QStringList>

namespace quembrel::testing {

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
