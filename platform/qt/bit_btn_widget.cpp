/*
 * Draws a push button by hand and turns clicks and keys into the control's Clicked. SetGlyph makes
 * a masked pixmap of the picture, and paintEvent puts it at GlyphOrigin inside an edge that
 * depends on focus and on whether the button is down. Clicks by mouse or key all pass through Qt's
 * clicked signal, which the constructor connects once.
 */
#include "platform/qt/bit_btn_widget.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>

namespace quembrel {

BitBtnWidget::BitBtnWidget(TForm& form) : QtControl(form) {
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
}

void BitBtnWidget::SetGlyph(const QImage& image) {
  if (image.isNull()) {
    glyph_ = QPixmap();
  } else {
    // The bottom-left pixel names the transparent colour: every pixel equal to it is masked out,
    // wherever it lies in the picture.
    const QRgb transparent = image.pixel(0, image.height() - 1);
    glyph_ = QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32));
    glyph_.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent, Qt::MaskInColor)));
  }
  update();
}

QPoint BitBtnWidget::GlyphOrigin() const {
  const QRect face = rect().adjusted(1, 1, -1, -1);
  // The + 1 gives an odd spare pixel to the left and top: a face 23 wide with a glyph 16 wide
  // leaves 7, so 4 go left and 3 right.
  return {face.left() + (face.width() - glyph_.width() + 1) / 2,
          face.top() + (face.height() - glyph_.height() + 1) / 2};
}

void BitBtnWidget::ReadGlyph(const LayoutProperty& property, std::string_view source) {
  SetGlyph(LoadLayoutPicture(property, source));
}

void BitBtnWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  const QColor face = ToQColor(clBtnFace);
  const QColor light = pal.color(QPalette::Light);
  const QColor shadow = pal.color(QPalette::Dark);
  const QColor dark = pal.color(QPalette::Shadow);
  const QColor frame = pal.color(QPalette::WindowText);
  QRect r = rect();
  painter.fillRect(r, face);
  const bool focused = hasFocus();
  if (focused) {
    painter.setPen(frame);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    // The focus frame takes the outermost pixel, so the edge below is drawn one pixel further in.
    r.adjust(1, 1, -1, -1);
  }
  if (isDown()) {
    painter.setPen(shadow);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  } else {
    // Raised edge: light and shadow lines, the darkest outermost.
    painter.setPen(light);
    // The light lines stop one pixel short, leaving the corners to the dark lines.
    painter.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    painter.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    painter.setPen(dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.setPen(shadow);
    painter.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() - QPoint(1, 1));
    painter.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() - QPoint(1, 1));
  }
  if (!glyph_.isNull())
    painter.drawPixmap(GlyphOrigin() + (isDown() ? QPoint(1, 1) : QPoint()), glyph_);
  if (focused) {
    QPen dotted(frame);
    dotted.setStyle(Qt::DotLine);
    painter.setPen(dotted);
    // Measured from the whole widget, not from r, so the dotted line stays 4 pixels inside each
    // side.
    painter.drawRect(rect().adjusted(4, 4, -5, -5));
  }
}

void BitBtnWidget::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return;
  if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    click();
    return;
  }
  // Arrow keys are offered to the control first, because QAbstractButton would move the focus by
  // its own rules.
  if (HandleArrowKey(event->key())) return;
  QAbstractButton::keyPressEvent(event);
}

}  // namespace quembrel
