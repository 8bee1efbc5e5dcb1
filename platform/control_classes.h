// The control classes a stored layout may name, each with the function that
// creates one on a form. A new control class adds a row to kControlClassesOf;
// each back end fills it with its own controls, and the form's builder looks
// names up there.
#pragma once

#include <span>
#include <string_view>

namespace quembrel {

class TControl;
class TForm;

struct TControlClass {
  std::string_view name;  // as the layout names it: "TEdit"
  TControl* (*create)(TForm& form);
};

// The layout's class names, each creating a back end's own control.
template <class Label, class Edit, class BitBtn, class Image, class StaticText>
inline constexpr TControlClass kControlClassesOf[] = {
    {"TLabel", [](TForm& form) -> TControl* { return new Label(form); }},
    {"TEdit", [](TForm& form) -> TControl* { return new Edit(form); }},
    {"TBitBtn", [](TForm& form) -> TControl* { return new BitBtn(form); }},
    {"TImage", [](TForm& form) -> TControl* { return new Image(form); }},
    {"TStaticText", [](TForm& form) -> TControl* { return new StaticText(form); }},
};

// Every class a layout may name, in no particular order: the back end's
// kControlClassesOf.
std::span<const TControlClass> ControlClasses();

// A new control of the named class on form (owned by form's widget once the
// builder parents it); null when no class has that name.
TControl* CreateControlOfClass(std::string_view class_name, TForm& form);

}  // namespace quembrel
