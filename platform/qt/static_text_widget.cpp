#include "platform/qt/static_text_widget.h"

#include <QKeyEvent>
#include <QPainter>

namespace quembrel {

StaticTextWidget::StaticTextWidget(TForm& form) : QtControl(form) {
  // Never focused by Tab or by the mouse; only SelectNext gives it the focus.
  setFocusPolicy(Qt::NoFocus);
}

Qt::Alignment StaticTextWidget::Alignment() const {
  switch (TextAlignment()) {
    case TAlignment::taCenter:
      return Qt::AlignHCenter;
    case TAlignment::taRightJustify:
      return Qt::AlignRight;
    case TAlignment::taLeftJustify:
      break;
  }
  return Qt::AlignLeft;
}

QRect StaticTextWidget::InnerRect() const {
  const int inset = Inset();
  return rect().adjusted(inset, inset, -inset, -inset);
}

void StaticTextWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect r = rect();
  if (HasBorder()) {
    painter.setPen(ToQColor(clWindowText));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  if (HasSoftRaisedBevel()) {
    // A soft raised bevel: two raised rings, light at the top left and
    // shadow at the bottom right, softer than the classic 3-D edge.
    const QPalette& pal = palette();
    const QColor rings[2][2] = {{pal.color(QPalette::Light), pal.color(QPalette::Dark)},
                                {pal.color(QPalette::Midlight), pal.color(QPalette::Mid)}};
    for (const auto& ring : rings) {
      painter.setPen(ring[0]);
      painter.drawLine(r.topLeft(), r.topRight());
      painter.drawLine(r.topLeft(), r.bottomLeft());
      painter.setPen(ring[1]);
      painter.drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
      painter.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());
      r.adjust(1, 1, -1, -1);
    }
  }
  painter.fillRect(r, ToQColor(EffectiveColor()));
  painter.setFont(font());
  painter.setPen(ToQColor(EffectiveFont().color));
  painter.drawText(r, static_cast<int>(Alignment() | Qt::AlignTop | Qt::TextSingleLine),
                   QString::fromStdString(Caption()));
}

void StaticTextWidget::keyPressEvent(QKeyEvent* event) {
  if (!HandleArrowKey(event->key())) QWidget::keyPressEvent(event);
}

}  // namespace quembrel
