#include "platform/edit.h"

#include <QFocusEvent>
#include <QFontMetrics>

namespace quembrel {

namespace {
// Windows draws the sunken edge and the text margin as four thin borders on
// each side: 8 times the 1-pixel border height in all.
constexpr int kBorderAllowance = 8;
}  // namespace

TEdit::TEdit(TForm& form) : QLineEdit(nullptr), TControl(*this, form) {
  SetAutoSizeFlag(true);
  SetTabStopFlag(true);
  SetDefaultColor(clWindow);
  setFocusPolicy(Qt::StrongFocus);
}

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(std::string_view text) {
  setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TEdit::ReadProperty(const LayoutProperty& property, std::string_view source) {
  if (property.name == "Text") {
    SetText(LayoutString(property, source));
  } else {
    TControl::ReadProperty(property, source);
  }
}

void TEdit::AdjustSize() { resize(width(), QFontMetrics(font()).height() + kBorderAllowance); }

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) selectAll();
}

}  // namespace quembrel
