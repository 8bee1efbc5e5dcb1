// The control classes a stored layout may name, each with the function that
// creates one on a form. A new control class adds a row to the table in
// control_classes.cpp; the form's builder looks names up there.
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

// Every class a layout may name, in no particular order.
std::span<const TControlClass> ControlClasses();

// A new control of the named class on form (owned by form's widget once the
// builder parents it); null when no class has that name.
TControl* CreateControlOfClass(std::string_view class_name, TForm& form);

}  // namespace quembrel
