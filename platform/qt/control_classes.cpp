/*
 * Lists the Qt widget classes that this back end offers as controls.
 */
#include "platform/control_classes.h"

#include "platform/qt/widgets.h"

namespace quembrel {

std::span<const TControlClass> ControlClasses() {
  return kControlClassesOf<LabelWidget, EditWidget, BitBtnWidget, ImageWidget, StaticTextWidget>;
}

}  // namespace quembrel
