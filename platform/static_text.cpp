#include "platform/static_text.h"

namespace quembrel {

void TStaticText::ReadProperty(const LayoutProperty& property, std::string_view source) {
  const std::string& name = property.name;
  if (name == "Caption") {
    caption_ = LayoutString(property, source);
  } else if (name == "Alignment") {
    const std::string& value = LayoutIdentName(property, source);
    if (value == "taLeftJustify") {
      alignment_ = TAlignment::taLeftJustify;
    } else if (value == "taCenter") {
      alignment_ = TAlignment::taCenter;
    } else if (value == "taRightJustify") {
      alignment_ = TAlignment::taRightJustify;
    } else {
      ThrowLayoutError(source, property.line, "Alignment: unknown alignment");
    }
  } else if (name == "BorderStyle") {
    const std::string& value = LayoutIdentName(property, source);
    if (value != "sbsNone" && value != "sbsSingle")
      ThrowLayoutError(source, property.line, "BorderStyle: sbsNone or sbsSingle expected");
    single_border_ = value == "sbsSingle";
  } else if (name == "BevelKind") {
    bevel_kind_ = LayoutIdentName(property, source);
    if (bevel_kind_ != "bkNone" && bevel_kind_ != "bkSoft")
      ThrowLayoutError(source, property.line, "BevelKind: bkNone or bkSoft expected");
  } else if (name == "BevelOuter" || name == "BevelInner") {
    const std::string& value = LayoutIdentName(property, source);
    if (value != "bvRaised")
      ThrowLayoutError(source, property.line, name + ": only bvRaised is supported");
  } else {
    TControl::ReadProperty(property, source);
  }
  bevel_ = bevel_kind_ == "bkSoft";
  Invalidate();
}

}  // namespace quembrel
