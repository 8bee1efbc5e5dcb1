/*
 * Keeps a one-line caption and paints it over a filled rectangle. Code and the layout reader both
 * set the text through SetCaption, which stores it, lets AdjustSize resize the widget while
 * AutoSize holds, then asks for a repaint and tells accessibility clients.
 */
#include "platform/label.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <utility>

namespace quembrel {

TLabel::TLabel(TForm& form) : TControl(*this, form) { SetAutoSizeFlag(true); }

std::string TLabel::Caption() const { return caption_.toStdString(); }

void TLabel::SetCaption(std::string_view caption) {
  QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  // An unchanged caption stops here, so it causes no resize, repaint or accessibility event.
  if (text == caption_) return;
  // The old text is kept because the accessibility event reports both texts.
  const QString old = std::exchange(caption_, std::move(text));
  if (AutoSize()) AdjustSize();
  update();
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent event(this, 0, old, caption_);
    QAccessible::updateAccessibility(&event);
  }
}

void TLabel::ReadProperty(const LayoutProperty& property, std::string_view source) {
  if (property.name == "Caption") {
    SetCaption(LayoutString(property, source));
  } else if (property.name == "Transparent" || property.name == "WordWrap") {
    // Only the defaults (False) are supported; anything else would draw wrongly.
    if (LayoutBool(property, source))
      ThrowLayoutError(source, property.line, property.name + ": only False is supported");
  } else {
    TControl::ReadProperty(property, source);
  }
}

void TLabel::AdjustSize() {
  const QFontMetrics metrics(font());
  const QString measured = caption_.isEmpty() ? QStringLiteral(" ") : caption_;
  // horizontalAdvance does not expand tabs, so a caption holding one is measured with the same
  // flags paintEvent draws with; otherwise the width would not match the drawn text.
  const int width = measured.contains(u'\t')
                        ? metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, measured).width()
                        : metrics.horizontalAdvance(measured);
  resize(width, metrics.height());
}

void TLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(EffectiveColor()));
  if (caption_.isEmpty()) return;
  painter.setFont(font());
  painter.setPen(ToQColor(EffectiveFont().color));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs,
                   caption_);
}

}  // namespace quembrel
