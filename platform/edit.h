// A one-line edit with a sunken 3-D border. Its height follows its font
// (line height plus the border, 8 pixels); entering it from the keyboard
// selects its whole text, entering it by a mouse click selects nothing.
// Without the focus, or in an inactive window, its selection is hidden (and
// kept). Pasted or dropped text is taken up to its first line break.
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <string>

#include "platform/control.h"

namespace quembrel {

class TEdit : public QLineEdit, public TControl {
  Q_OBJECT

 public:
  explicit TEdit(TForm& form);

  // The text as UTF-8.
  std::string Text() const;
  void SetText(std::string_view text);

  bool IsWindowed() const override { return true; }
  void ReadProperty(const LayoutProperty& property, std::string_view source) override;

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
