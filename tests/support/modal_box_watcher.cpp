/*
 * Polls every 10 ms for the active modal widget and matches it against a first-in, first-out queue
 * of expectations. The timer also fires inside the event loop of a modal exec(), so a box is dealt
 * with while the code that opened it still waits. A matching box is recorded, passed to its
 * callback and dismissed; a dialog is left to its callback; anything else is noted and closed.
 */
#include "modal_box_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace quembrel::testing {

BoxRecord ReadBox(const QMessageBox& box) {
  BoxRecord record;
  record.caption = box.windowTitle();
  // Without the invisible break opportunities the box puts into long runs.
  record.text = box.text().remove(QChar(0x200B));
  record.icon = box.icon();
  for (QAbstractButton* button : box.buttons()) record.buttons << button->text();
  // A lone custom button labelled OK does not count, because standardButtons() must report Ok as
  // well.
  record.only_ok = box.buttons().size() == 1 && box.standardButtons() == QMessageBox::Ok;
  record.plain_text = box.textFormat() == Qt::PlainText;
  record.blocks_others = box.windowModality() == Qt::ApplicationModal;
  return record;
}

ModalBoxWatcher::ModalBoxWatcher() {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &ModalBoxWatcher::Poll);
  timer_.start();
}

ModalBoxWatcher::~ModalBoxWatcher() = default;

void ModalBoxWatcher::ExpectBox(OnShown on_shown, Dismiss dismiss) {
  expected_.push_back({std::move(on_shown), dismiss, {}});
}

void ModalBoxWatcher::ExpectDialog(OnDialog on_dialog) {
  // on_dialog must not be empty: Poll tells a dialog's entry from a box's by it alone. The dismiss
  // value is not used for dialogs.
  expected_.push_back({{}, Dismiss::PressEscape, std::move(on_dialog)});
}

void ModalBoxWatcher::Clear() {
  expected_.clear();
  boxes_.clear();
  unexpected_.clear();
}

void ModalBoxWatcher::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal == handled_ || !modal->isVisible()) return;
  // Set before any callback, which may run an event loop and let the timer enter Poll again. The
  // QPointer turns null when the widget is deleted, so a later box at the same address is still
  // noticed.
  handled_ = modal;
  auto* box = qobject_cast<QMessageBox*>(modal);
  auto* dialog = qobject_cast<QDialog*>(modal);
  if (box == nullptr && dialog != nullptr && !expected_.empty() && expected_.front().on_dialog) {
    const OnDialog on_dialog = std::move(expected_.front().on_dialog);
    expected_.pop_front();
    on_dialog(*dialog);
    return;
  }
  // Only the front entry is compared: a box that arrives while a dialog is due counts as
  // unexpected, and the entry stays pending.
  if (box == nullptr || expected_.empty() || expected_.front().on_dialog) {
    unexpected_ << (box != nullptr ? box->windowTitle() + ": " + box->text()
                                   : modal->metaObject()->className());
    modal->close();
    return;
  }
  Expectation expectation = std::move(expected_.front());
  expected_.pop_front();
  boxes_.push_back(ReadBox(*box));
  if (expectation.on_shown) expectation.on_shown(*box);
  switch (expectation.dismiss) {
    case Dismiss::ClickOk:
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        QTest::mouseClick(ok, Qt::LeftButton);
      } else {
        box->close();
      }
      break;
    case Dismiss::PressEnter:
      QTest::keyClick(box, Qt::Key_Return);
      break;
    case Dismiss::PressEscape:
      QTest::keyClick(box, Qt::Key_Escape);
      break;
  }
}

}  // namespace quembrel::testing
