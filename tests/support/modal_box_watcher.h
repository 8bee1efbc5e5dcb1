// Watches for modal boxes while a test drives the program, so that a test
// never hangs on one: every box that shows is read (caption, text, icon,
// buttons) and dismissed. Boxes the test announced with ExpectBox are pressed
// as asked, dialogs announced with ExpectDialog (a file dialog) are handed to
// the test to finish; any other box is closed and counted as unexpected,
// which the test then fails on.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

namespace quembrel::testing {

struct BoxRecord {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;         // the button texts
  bool only_ok = false;        // a single button, OK
  bool plain_text = false;     // text shown as plain text, never as markup
  bool blocks_others = false;  // modal to the whole program
};

class ModalBoxWatcher : public QObject {
  Q_OBJECT

 public:
  enum class Dismiss { ClickOk, PressEnter, PressEscape };
  using OnShown = std::function<void(QMessageBox& box)>;
  using OnDialog = std::function<void(QDialog& dialog)>;

  ModalBoxWatcher();
  ~ModalBoxWatcher() override;

  // Allows one more box; on_shown runs while it is up, then it is dismissed.
  void ExpectBox(OnShown on_shown = {}, Dismiss dismiss = Dismiss::ClickOk);
  // Allows one dialog other than a box; on_dialog must accept or reject it.
  void ExpectDialog(OnDialog on_dialog);

  const std::vector<BoxRecord>& Boxes() const { return boxes_; }
  const QStringList& Unexpected() const { return unexpected_; }
  int PendingExpectations() const { return static_cast<int>(expected_.size()); }
  void Clear();

 private:
  void Poll();

  struct Expectation {
    OnShown on_shown;
    Dismiss dismiss;
    OnDialog on_dialog;  // set for a dialog, empty for a box
  };
  QTimer timer_;
  std::deque<Expectation> expected_;
  std::vector<BoxRecord> boxes_;
  QStringList unexpected_;
  QPointer<QWidget> handled_;
};

// Reads a box as a BoxRecord.
BoxRecord ReadBox(const QMessageBox& box);

}  // namespace quembrel::testing
