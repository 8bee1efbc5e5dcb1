/*
 * Keeps the whole text apart from the label's own, which holds just what fits. A new text and each
 * resize cut it afresh from the whole, so a widened line gets its end back.
 */
#include "designer/elided_line.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace quembrel::designer {

ElidedLine::ElidedLine(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // With the width ignored, a long text cannot widen the layout around it.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLine::SetText(const QString& text, const QString& tooltip) {
  full_ = text;
  tooltip_ = tooltip;
  setAccessibleName(full_);
  Elide();
}

QSize ElidedLine::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidedLine::Elide() {
  const int room = contentsRect().width() - 2 * margin();
  const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(room, 0));
  if (shown != text()) setText(shown);
  const bool cut = shown != full_;
  setToolTip(cut ? (tooltip_.isEmpty() ? full_ : full_ + QStringLiteral("\n\n") + tooltip_)
                 : tooltip_);
}

}  // namespace quembrel::designer
