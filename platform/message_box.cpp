/*
 * Shows a modal message box and waits in a nested event loop until it is answered. Only
 * MB_ICONERROR in the flags changes anything.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace quembrel {
namespace {

// The view need not end in a null character, so its length is passed along.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int ShowMessageBox(std::string_view text, std::string_view caption, int flags) {
  QMessageBox box((flags & MB_ICONERROR) != 0 ? QMessageBox::Critical : QMessageBox::NoIcon,
                  FromUtf8(caption), FromUtf8(text), QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::NoTextInteraction);
  box.setWindowModality(Qt::ApplicationModal);
  // Escape counts as OK, the one answer there is.
  box.setEscapeButton(QMessageBox::Ok);
  QPointer<QMessageBox> guard(&box);
  // Once shown, to the front; exec() shows it first.
  QTimer::singleShot(0, &box, [guard] {
    if (guard) {
      guard->raise();
      guard->activateWindow();
    }
  });
  box.exec();
  return IDOK;
}

}  // namespace quembrel
