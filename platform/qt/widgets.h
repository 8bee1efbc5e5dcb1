// The Qt widget behind each of the library's objects, for the Qt back end's
// own code and for tests that drive the widgets.
#pragma once

#include <QWidget>

#include "platform/qt/bit_btn_widget.h"
#include "platform/qt/edit_widget.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/hint_controller.h"
#include "platform/qt/image_widget.h"
#include "platform/qt/label_widget.h"
#include "platform/qt/qt_startup.h"
#include "platform/qt/static_text_widget.h"

namespace quembrel {

// Every control of the Qt back end is a widget.
inline QWidget& WidgetOf(const TControl& control) {
  return dynamic_cast<QWidget&>(const_cast<TControl&>(control));
}
inline QWidget* Widget(TControl* control) { return dynamic_cast<QWidget*>(control); }
inline EditWidget* Widget(TEdit* control) { return dynamic_cast<EditWidget*>(control); }
inline LabelWidget* Widget(TLabel* control) { return dynamic_cast<LabelWidget*>(control); }
inline BitBtnWidget* Widget(TBitBtn* control) { return dynamic_cast<BitBtnWidget*>(control); }
inline ImageWidget* Widget(TImage* control) { return dynamic_cast<ImageWidget*>(control); }
inline StaticTextWidget* Widget(TStaticText* control) {
  return dynamic_cast<StaticTextWidget*>(control);
}
inline const EditWidget* Widget(const TEdit* control) {
  return dynamic_cast<const EditWidget*>(control);
}
inline const LabelWidget* Widget(const TLabel* control) {
  return dynamic_cast<const LabelWidget*>(control);
}
inline FormWidget* Widget(TForm* form) {
  return form == nullptr ? nullptr : static_cast<FormWidget*>(&form->Window());
}

}  // namespace quembrel
