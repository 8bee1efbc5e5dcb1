/*
 * Decodes the picture that a layout property names into a pixmap and paints it unscaled from the
 * top left corner, clipped to the widget.
 */
#include "platform/qt/image_widget.h"

#include <QPainter>

#include "platform/qt/qt_graphics.h"

namespace quembrel {

void ImageWidget::ReadPicture(const LayoutProperty& property, std::string_view source) {
  picture_ = QPixmap::fromImage(LoadLayoutPicture(property, source));
  update();
}

void ImageWidget::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

}  // namespace quembrel
