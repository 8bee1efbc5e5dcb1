/*
 * Shows one line of text with an optional single border and soft bevel, set from a stored layout.
 * ReadProperty checks each value, refreshes the derived bevel_ flag and asks for a repaint.
 * paintEvent then works inwards, shrinking one rectangle past the border and bevel before it fills
 * and writes in what remains.
 */
#include "platform/static_text.h"

#include <QKeyEvent>
#include <QPainter>

namespace quembrel {

TStaticText::TStaticText(TForm& form) : QWidget(nullptr), TControl(*this, form) {
  // Never focused by Tab or by the mouse; only SelectNext gives it the focus.
  setFocusPolicy(Qt::NoFocus);
}

QRect TStaticText::InnerRect() const {
  // Must match the shrinking in paintEvent: one pixel for the border and two for the bevel's
  // rings. With both, a 100 by 20 control leaves 94 by 14.
  const int inset = (single_border_ ? 1 : 0) + (bevel_ ? 2 : 0);
  return rect().adjusted(inset, inset, -inset, -inset);
}

void TStaticText::ReadProperty(const LayoutProperty& property, std::string_view source) {
  const std::string& name = property.name;
  if (name == "Caption") {
    caption_ = QString::fromStdString(LayoutString(property, source));
  } else if (name == "Alignment") {
    const std::string& value = LayoutIdentName(property, source);
    if (value == "taLeftJustify") {
      alignment_ = Qt::AlignLeft;
    } else if (value == "taCenter") {
      alignment_ = Qt::AlignHCenter;
    } else if (value == "taRightJustify") {
      alignment_ = Qt::AlignRight;
    } else {
      ThrowLayoutError(source, property.line, "Alignment: unknown alignment");
    }
  } else if (name == "BorderStyle") {
    const std::string& value = LayoutIdentName(property, source);
    if (value != "sbsNone" && value != "sbsSingle")
      ThrowLayoutError(source, property.line, "BorderStyle: sbsNone or sbsSingle expected");
    // Reached only for the two accepted names, so a false result means sbsNone.
    single_border_ = value == "sbsSingle";
  } else if (name == "BevelKind") {
    bevel_kind_ = LayoutIdentName(property, source);
    if (bevel_kind_ != "bkNone" && bevel_kind_ != "bkSoft")
      ThrowLayoutError(source, property.line, "BevelKind: bkNone or bkSoft expected");
  } else if (name == "BevelOuter" || name == "BevelInner") {
    // The value is checked but not stored, as the bevel is drawn raised in any case.
    const std::string& value = LayoutIdentName(property, source);
    if (value != "bvRaised")
      ThrowLayoutError(source, property.line, name + ": only bvRaised is supported");
  } else {
    TControl::ReadProperty(property, source);
  }
  // Derived again after every property that is read, so bevel_ follows bevel_kind_ whatever the
  // order in the layout.
  bevel_ = bevel_kind_ == "bkSoft";
  update();
}

void TStaticText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect r = rect();
  if (single_border_) {
    painter.setPen(ToQColor(clWindowText));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is reduced by one to keep them inside the widget.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  if (bevel_) {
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
      // The shadow lines start one pixel in, so the bottom-left and top-right corner pixels keep
      // the light colour drawn before them.
      painter.drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
      painter.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());
      r.adjust(1, 1, -1, -1);
    }
  }
  painter.fillRect(r, ToQColor(EffectiveColor()));
  painter.setFont(font());
  painter.setPen(ToQColor(EffectiveFont().color));
  painter.drawText(r, static_cast<int>(alignment_ | Qt::AlignTop | Qt::TextSingleLine), caption_);
}

void TStaticText::keyPressEvent(QKeyEvent* event) {
  // Arrow keys are offered to HandleArrowKey first; a key it does not take gets QWidget's default
  // handling.
  if (!HandleArrowKey(event->key())) QWidget::keyPressEvent(event);
}

}  // namespace quembrel
