// A one-line edit with a sunken 3-D border. Its height follows its font
// (line height plus the border, 8 pixels); entering it from the keyboard
// selects its whole text, entering it by a mouse click selects nothing.
// Without the focus, or in an inactive window, its selection is hidden (and
// kept). Pasted or dropped text is taken up to its first line break.
#pragma once

#include <string>
#include <string_view>

#include "platform/control.h"

namespace quembrel {

class TEdit : public TControl {
 public:
  explicit TEdit(TForm& form);

  // The text as UTF-8.
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual void SelectAll() = 0;

  bool IsWindowed() const override { return true; }
  void ReadProperty(const LayoutProperty& property, std::string_view source) override;
};

}  // namespace quembrel
