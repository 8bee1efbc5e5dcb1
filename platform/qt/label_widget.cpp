/*
 * Keeps the caption as a QString, converting from and to UTF-8 at the interface, and draws it as
 * one line over a filled background. A changed caption resizes an AutoSize label, schedules a
 * repaint and tells accessibility clients, in that order.
 */
#include "platform/qt/label_widget.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <utility>

namespace quembrel {

std::string LabelWidget::Caption() const { return caption_.toStdString(); }

void LabelWidget::SetCaption(std::string_view caption) {
  QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  // An unchanged caption stops here, so no repaint or accessibility event follows.
  if (text == caption_) return;
  const QString old = std::exchange(caption_, std::move(text));
  if (AutoSize()) AdjustSize();
  update();
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent event(this, 0, old, caption_);
    QAccessible::updateAccessibility(&event);
  }
}

void LabelWidget::AdjustSize() {
  const QFontMetrics metrics(font());
  // A blank is measured for an empty caption, so the label keeps some width.
  const QString measured = caption_.isEmpty() ? QStringLiteral(" ") : caption_;
  const int width = measured.contains(u'\t')
                        ? metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, measured).width()
                        : metrics.horizontalAdvance(measured);
  resize(width, metrics.height());
}

void LabelWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(EffectiveColor()));
  if (caption_.isEmpty()) return;
  painter.setFont(font());
  painter.setPen(ToQColor(EffectiveFont().color));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs,
                   caption_);
}

}  // namespace quembrel
