#include "platform/label.h"

namespace quembrel {

TLabel::TLabel(TForm& form) : TControl(form) { SetAutoSizeFlag(true); }

void TLabel::ReadProperty(const LayoutProperty& property, std::string_view source) {
  if (property.name == "Caption") {
    SetCaption(LayoutString(property, source));
  } else if (property.name == "Transparent" || property.name == "WordWrap") {
    // Only the defaults (False) are supported; anything else would draw wrongly.
    if (LayoutBool(property, source))
      ThrowLayoutError(source, property.line, property.name + ": only False is supported");
  } else {
    TControl::ReadProperty(property, source);
  }
}

}  // namespace quembrel
