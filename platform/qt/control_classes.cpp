#include "platform/control_classes.h"

#include <algorithm>

#include "platform/qt/widgets.h"

namespace quembrel {
namespace {

template <class Control>
TControl* Create(TForm& form) {
  return new Control(form);
}

constexpr TControlClass kControlClasses[] = {
    {"TLabel", &Create<LabelWidget>},           {"TEdit", &Create<EditWidget>},
    {"TBitBtn", &Create<BitBtnWidget>},         {"TImage", &Create<ImageWidget>},
    {"TStaticText", &Create<StaticTextWidget>},
};

}  // namespace

std::span<const TControlClass> ControlClasses() { return kControlClasses; }

TControl* CreateControlOfClass(std::string_view class_name, TForm& form) {
  const auto* found = std::find_if(std::begin(kControlClasses), std::end(kControlClasses),
                                   [&](const TControlClass& c) { return c.name == class_name; });
  return found == std::end(kControlClasses) ? nullptr : found->create(form);
}

}  // namespace quembrel
