/*
 * Provides a line edit that switches between editable and only shown, with colours and screen
 * reader states to match. SetReadOnly sets the flag, has ApplyLook choose the palette and then
 * announces the change. The first field built installs the factory through which Qt obtains a
 * ValueFieldAccessible, which keeps no copy of the text or state but asks the field each time.
 * Changes made through it go by way of Edit, so they follow the same rules whichever call they
 * come from.
 */
#include "designer/value_field.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>

namespace quembrel::designer {
namespace {

// What Qt's line edit tells a screen reader, with the states one at a time:
// read-only or editable, never both; editable text only while editable.
class ValueFieldAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
 public:
  explicit ValueFieldAccessible(ValueField* field)
      : QAccessibleWidget(field, QAccessible::EditableText) {}

  // The result is a bare pointer, so each cast must name the exact interface: with several base
  // classes their addresses differ.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !Field()->isReadOnly())
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = Field()->isReadOnly();
    state.editable = !state.readOnly;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? Field()->text() : QAccessibleWidget::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t == QAccessible::Value)
      Edit(text);
    else
      QAccessibleWidget::setText(t, text);
  }

  // QAccessibleTextInterface
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !Field()->hasSelectedText()) return;
    *start = Field()->selectionStart();
    *end = *start + Field()->selectionLength();
  }
  int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Field()->deselect();
  }
  // The interface gives an end, QLineEdit wants a length: 2 to 5 becomes start 2, length 3.
  void setSelection(int, int start, int end) override { Field()->setSelection(start, end - start); }
  int cursorPosition() const override { return Field()->cursorPosition(); }
  void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
  QString text(int start, int end) const override {
    return Field()->text().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Field()->text().size()); }
  QRect characterRect(int offset) const override {
    const QString text = Field()->text();
    // An offset equal to the length is a cursor position with no character behind it, so it has no
    // rectangle.
    if (offset < 0 || offset >= text.size()) return {};
    // Where the text starts unscrolled: enough for a magnifier to follow.
    const QFontMetrics metrics = Field()->fontMetrics();
    const QRect inside = Field()->contentsRect();
    const int x = inside.x() + Field()->textMargins().left() + 2 +
                  metrics.horizontalAdvance(text.left(offset));
    const QRect local(x, inside.y() + (inside.height() - metrics.height()) / 2,
                      metrics.horizontalAdvance(text.at(offset)), metrics.height());
    // Accessibility works in screen coordinates; offsetAtPoint maps the other way.
    return QRect(Field()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
  }
  // The line edit scrolls to keep its cursor in view, so moving the cursor is enough.
  void scrollToSubstring(int start, int) override { Field()->setCursorPosition(start); }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // QAccessibleEditableTextInterface, offered while the field is editable.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Works on a copy of the text, which Edit then applies. On "12.5", replacing 0 to 2 with "40"
  // gives "40.5"; an empty range inserts and an empty text deletes.
  void replaceText(int start, int end, const QString& text) override {
    Edit(Field()->text().replace(start, end - start, text));
  }

 private:
  // The cast holds because the factory creates this object for a ValueField only.
  ValueField* Field() const { return static_cast<ValueField*>(widget()); }

  // An edit through a screen reader is the user's, as typing is.
  void Edit(const QString& text) {
    if (Field()->isReadOnly() || text == Field()->text()) return;
    Field()->setText(text);
    // setText does not emit textEdited, and listeners such as SweepControls wait for that signal
    // alone.
    emit Field()->textEdited(text);
  }
};

// A null result leaves objects of other classes to Qt's other factories.
QAccessibleInterface* ValueFieldFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(ValueField::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType())
    return new ValueFieldAccessible(static_cast<ValueField*>(object));
  return nullptr;
}

}  // namespace

ValueField::ValueField(QWidget* parent) : QLineEdit(parent) {
  // A static local is initialised once, so the factory is installed once however many fields there
  // are.
  static const bool installed = [] {
    QAccessible::installFactory(&ValueFieldFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

void ValueField::SetReadOnly(bool read_only) {
  if (read_only == isReadOnly()) return;
  setReadOnly(read_only);
  ApplyLook();
  QAccessible::State changed;
  // The event names the states that changed, not their new values, so this is true in both
  // directions.
  changed.editable = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

void ValueField::ApplyLook() {
  // While this is set, changeEvent does not call ApplyLook, so a change event raised by setPalette
  // cannot start it again.
  applying_ = true;
  if (isReadOnly()) {
    // The background of what is only shown, as a label has it.
    QPalette shown = QApplication::palette(this);
    // The Disabled group keeps its own colours, so a disabled field still looks disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
      shown.setBrush(group, QPalette::Base, shown.brush(group, QPalette::Window));
    setPalette(shown);
  } else {
    // An empty palette sets no colours of its own, so the field inherits the usual ones again.
    setPalette(QPalette());
  }
  applying_ = false;
}

void ValueField::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  // A new desktop theme brings new colours to follow.
  if (!applying_ && isReadOnly() &&
      (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::StyleChange))
    ApplyLook();
}

}  // namespace quembrel::designer
