#include "platform/qt/edit_widget.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <memory>

namespace quembrel {

namespace {
// Windows draws the sunken edge and the text margin as four thin borders on
// each side: 8 times the 1-pixel border height in all.
constexpr int kBorderAllowance = 8;

// A one-line edit takes a text up to its first line break.
QString FirstLine(const QString& text) {
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
  return end < 0 ? text : text.left(end);
}
}  // namespace

EditWidget::EditWidget(TForm& form) : QtControl(form) { setFocusPolicy(Qt::StrongFocus); }

std::string EditWidget::Text() const { return text().toStdString(); }

void EditWidget::SetText(std::string_view text) {
  setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void EditWidget::AdjustSize() { resize(width(), QFontMetrics(font()).height() + kBorderAllowance); }

void EditWidget::focusInEvent(QFocusEvent* event) {
  ShowSelection(isActiveWindow());
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) selectAll();
}

void EditWidget::focusOutEvent(QFocusEvent* event) {
  ShowSelection(false);
  QLineEdit::focusOutEvent(event);
}

void EditWidget::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) ShowSelection(hasFocus() && isActiveWindow());
}

void EditWidget::ShowSelection(bool show) {
  if (show == selection_shown_) return;
  selection_shown_ = show;
  // Hidden, the selection is drawn in the edit's own colours; it stays
  // selected and shows again with the focus.
  QPalette pal = palette();
  const QPalette shown = parentWidget() != nullptr ? parentWidget()->palette() : QPalette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(group, QPalette::Highlight,
                 show ? shown.color(group, QPalette::Highlight) : pal.color(group, QPalette::Base));
    pal.setColor(
        group, QPalette::HighlightedText,
        show ? shown.color(group, QPalette::HighlightedText) : pal.color(group, QPalette::Text));
  }
  setPalette(pal);
}

void EditWidget::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  // The sunken 3-D border over the style's 2-pixel frame: shadow and dark
  // shadow at the top left, highlight and light at the bottom right.
  QPainter painter(this);
  const QPalette& pal = palette();
  QRect r = rect();
  const QColor rings[2][2] = {{pal.color(QPalette::Dark), pal.color(QPalette::Light)},
                              {pal.color(QPalette::Shadow), pal.color(QPalette::Button)}};
  for (const auto& ring : rings) {
    painter.setPen(ring[0]);
    painter.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    painter.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    painter.setPen(ring[1]);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    r.adjust(1, 1, -1, -1);
  }
}

void EditWidget::PasteFirstLine(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  insert(FirstLine(QGuiApplication::clipboard()->text(mode)));
}

void EditWidget::dropEvent(QDropEvent* event) {
  // A drop is a paste with the mouse, and takes the first line as well.
  const QString text = event->mimeData()->text();
  const QString first = FirstLine(text);
  if (first.size() == text.size()) {
    QLineEdit::dropEvent(event);
    return;
  }
  QMimeData trimmed;
  trimmed.setText(first);
  QDropEvent drop(event->position(), event->possibleActions(), &trimmed, event->buttons(),
                  event->modifiers(), event->type());
  drop.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&drop);
  event->setDropAction(drop.dropAction());
  event->setAccepted(drop.isAccepted());
}

void EditWidget::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    PasteFirstLine(QClipboard::Clipboard);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void EditWidget::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the X selection where the press put the caret.
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    deselect();
    PasteFirstLine(QClipboard::Selection);
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void EditWidget::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // Qt 6.4 names none of the menu's actions; Paste is known by its text,
  // translated as the line edit translates it.
  const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste") &&
        action->text().section(u'\t', 0, 0) != paste)
      continue;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this] { PasteFirstLine(QClipboard::Clipboard); });
  }
  menu->exec(event->globalPos());
}

}  // namespace quembrel
