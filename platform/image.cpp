/*
 * Draws a picture taken from a stored layout: ReadProperty fills the pixmap and asks for a
 * repaint, and paintEvent draws it unscaled from the top-left corner.
 */
#include "platform/image.h"

#include <QPainter>

#include "platform/graphics.h"

namespace quembrel {

TImage::TImage(TForm& form) : QWidget(nullptr), TControl(*this, form) {}

void TImage::ReadProperty(const LayoutProperty& property, std::string_view source) {
  if (property.name == "Picture.Data") {
    picture_ = QPixmap::fromImage(LoadLayoutPicture(property, source));
    update();
  } else if (property.name == "Align") {
    // alCustom leaves the placement to the stored bounds, as alNone does.
    const std::string& align = LayoutIdentName(property, source);
    if (align != "alCustom" && align != "alNone")
      ThrowLayoutError(source, property.line, "Align: only alNone and alCustom are supported");
  } else if (property.name == "Stretch" || property.name == "Center" ||
             property.name == "Transparent" || property.name == "Proportional") {
    // LayoutBool raises its own error for a value other than True or False. False passes without
    // action because paintEvent neither stretches nor centres the picture.
    if (LayoutBool(property, source))
      ThrowLayoutError(source, property.line, property.name + ": only False is supported");
  } else {
    TControl::ReadProperty(property, source);
  }
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

}  // namespace quembrel
