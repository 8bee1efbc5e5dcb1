/*
 * Lays out a word-wrapped label of fixed height; Show then puts the joined messages in its text,
 * tooltip and accessible name together.
 */
#include "designer/message_area.h"

#include <utility>

namespace quembrel::designer {

MessageArea::MessageArea(int lines, QColor colour, QString empty_name, QWidget* parent)
    : QLabel(parent), empty_name_(std::move(empty_name)) {
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (colour.isValid()) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
  }
  // Ignored: the area takes the width its column has and never asks for more.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Without this the layout would close the gap when Show hides the label, and the widgets below
  // would jump.
  policy.setRetainSizeWhenHidden(true);
  setSizePolicy(policy);
  setFixedHeight(fontMetrics().lineSpacing() * lines + 2 * margin());
  // Starts hidden, with empty_name_ as the accessible name.
  Show({});
}

void MessageArea::Show(const QStringList& messages) {
  const QString text = messages.join(QLatin1Char('\n'));
  setText(text);
  setToolTip(text);
  setAccessibleName(text.isEmpty() ? empty_name_ : text);
  setVisible(!text.isEmpty());
}

}  // namespace quembrel::designer
