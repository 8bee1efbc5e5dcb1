// A one-line edit. Its height follows its font (line height plus the 3-D
// border, 8 pixels); entering it from the keyboard selects its whole text,
// entering it by a mouse click selects nothing.
#pragma once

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
};

}  // namespace quembrel
