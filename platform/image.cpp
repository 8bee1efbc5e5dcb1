/*
 * Sorts a picture control's layout properties: picture data goes to the back end's ReadPicture,
 * settings are accepted only at values that leave the drawing unchanged, and the rest falls to
 * TControl.
 */
#include "platform/image.h"

namespace quembrel {

void TImage::ReadProperty(const LayoutProperty& property, std::string_view source) {
  if (property.name == "Picture.Data") {
    ReadPicture(property, source);
  } else if (property.name == "Align") {
    // alCustom leaves the placement to the stored bounds, as alNone does.
    const std::string& align = LayoutIdentName(property, source);
    if (align != "alCustom" && align != "alNone")
      ThrowLayoutError(source, property.line, "Align: only alNone and alCustom are supported");
  } else if (property.name == "Stretch" || property.name == "Center" ||
             property.name == "Transparent" || property.name == "Proportional") {
    // False is accepted and not stored; a value that is not a boolean raises LayoutBool's own
    // error.
    if (LayoutBool(property, source))
      ThrowLayoutError(source, property.line, property.name + ": only False is supported");
  } else {
    TControl::ReadProperty(property, source);
  }
}

}  // namespace quembrel
