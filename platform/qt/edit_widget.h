// The Qt edit: a QLineEdit (see platform/edit.h for what it does).
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <string>

#include "platform/edit.h"
#include "platform/qt/qt_control.h"

namespace quembrel {

class EditWidget : public QtControl<QLineEdit, TEdit> {
  Q_OBJECT

 public:
  explicit EditWidget(TForm& form);

  std::string Text() const override;
  void SetText(std::string_view text) override;
  void SelectAll() override { selectAll(); }

 protected:
  void AdjustSize() override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Pastes the clipboard's text (or the X selection's) up to its first line break.
  void PasteFirstLine(QClipboard::Mode mode);
  // The selection shows only while the edit has the focus in the active window.
  void ShowSelection(bool show);

  bool selection_shown_ = true;
};

}  // namespace quembrel
