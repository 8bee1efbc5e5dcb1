/*
 * Searches the back end's table row by row for an exact, case-sensitive class name and creates the
 * control through the first match's function.
 */
#include "platform/control_classes.h"

#include <algorithm>

namespace quembrel {

TControl* CreateControlOfClass(std::string_view class_name, TForm& form) {
  const std::span<const TControlClass> classes = ControlClasses();
  const auto found = std::find_if(classes.begin(), classes.end(),
                                  [&](const TControlClass& c) { return c.name == class_name; });
  return found == classes.end() ? nullptr : found->create(form);
}

}  // namespace quembrel
