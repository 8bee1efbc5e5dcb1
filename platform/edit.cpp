/*
 * Sets an edit's defaults before its layout properties are read, and handles Text itself while
 * TControl reads every other property.
 */
#include "platform/edit.h"

namespace quembrel {

TEdit::TEdit(TForm& form) : TControl(form) {
  SetAutoSizeFlag(true);
  SetTabStopFlag(true);
  SetDefaultColor(clWindow);
}

void TEdit::ReadProperty(const LayoutProperty& property, std::string_view source) {
  if (property.name == "Text") {
    SetText(LayoutString(property, source));
  } else {
    TControl::ReadProperty(property, source);
  }
}

}  // namespace quembrel
