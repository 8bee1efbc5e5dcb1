/*
 * Turns a class name from a layout into a new control by searching one constant table.
 */
#include "platform/control_classes.h"

#include <algorithm>

#include "platform/bit_btn.h"
#include "platform/edit.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/static_text.h"

namespace quembrel {
namespace {

// Gives each constructor the same plain function signature, so that its address fits the table's
// create field.
template <class Control>
TControl* Create(TForm& form) {
  return new Control(form);
}

constexpr TControlClass kControlClasses[] = {
    {"TLabel", &Create<TLabel>},           {"TEdit", &Create<TEdit>},
    {"TBitBtn", &Create<TBitBtn>},         {"TImage", &Create<TImage>},
    {"TStaticText", &Create<TStaticText>},
};

}  // namespace

std::span<const TControlClass> ControlClasses() { return kControlClasses; }

TControl* CreateControlOfClass(std::string_view class_name, TForm& form) {
  // Names must match exactly, case included: "TEdit" is found, "tedit" gives null.
  const auto* found = std::find_if(std::begin(kControlClasses), std::end(kControlClasses),
                                   [&](const TControlClass& c) { return c.name == class_name; });
  return found == std::end(kControlClasses) ? nullptr : found->create(form);
}

}  // namespace quembrel
