// A field for a number that is at times, or always, only shown: the results,
// and the chart's range while it follows the design. Read-only, it looks it
// (the window's background in place of a field's) and tells a screen reader
// that it is read-only and not editable, where Qt's own line edit reports both.
#pragma once

#include <QLineEdit>

namespace quembrel::designer {

class ValueField : public QLineEdit {
  Q_OBJECT

 public:
  explicit ValueField(QWidget* parent = nullptr);

  // In place of QLineEdit::setReadOnly, which is not virtual: sets the look too.
  void SetReadOnly(bool read_only);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ApplyLook();
  bool applying_ = false;
};

}  // namespace quembrel::designer
