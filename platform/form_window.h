// What a form asks of its back end's top-level window. The form keeps the
// stored state and decides; the window only shows it. Each back end defines
// one class derived from TFormWindow and CreateFormWindow, which makes it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/layout_reader.h"

namespace quembrel {

class TControl;
class TForm;

class TFormWindow {
 public:
  virtual ~TFormWindow() = default;

  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual void Move(int left, int top) = 0;
  // Resizes the client area; a fixed size is released first and kept after.
  virtual void SetClientSize(int width, int height) = 0;
  // Fixes the client size where it is: a dialog frame has no sizing border.
  virtual void FixSize() = 0;
  virtual void SetColor(TColor color) = 0;
  virtual void SetFont(const TFont& font) = 0;
  // Icon.Data: the picture resource the layout names.
  virtual void ReadIcon(const LayoutProperty& property, std::string_view source) = 0;
  // The form owns the control's native part from here on.
  virtual void Adopt(TControl& control) = 0;
  // Every control built and scaled: stacking and names for screen readers.
  virtual void Built() = 0;
  virtual void Show() = 0;

  // The control with the focus; null when none of the form's has it.
  virtual TControl* FocusedControl() const = 0;
  // The screen's resolution, pixels per inch, as scaling uses it.
  virtual int ScreenPixelsPerInch() const = 0;
  // The height of "0" in the font as this back end draws it.
  virtual int TextHeight(const TFont& font) const = 0;
};

std::unique_ptr<TFormWindow> CreateFormWindow(TForm& form);

// The layout text of a resource, raising an Exception naming the form class
// when it cannot be read.
std::string ReadLayoutResource(const std::string& resource, const std::string& class_name);

}  // namespace quembrel
