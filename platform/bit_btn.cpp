/*
 * A focusable button that passes clicks to its handler and reads its glyph itself, leaving other
 * layout properties to TControl.
 */
#include "platform/bit_btn.h"

#include "platform/dispatch.h"

namespace quembrel {

TBitBtn::TBitBtn(TForm& form) : TControl(form) { SetTabStopFlag(true); }

void TBitBtn::Clicked() {
  // Without a handler, a click does nothing.
  if (on_click_) Dispatch(this, [this] { on_click_(this); });
}

void TBitBtn::ReadProperty(const LayoutProperty& property, std::string_view source) {
  if (property.name == "Glyph.Data") {
    ReadGlyph(property, source);
  } else {
    TControl::ReadProperty(property, source);
  }
}

}  // namespace quembrel
