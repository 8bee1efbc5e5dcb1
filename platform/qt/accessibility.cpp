/*
 * Tells Qt's accessibility layer what each control is and what it is called. ControlFactory makes
 * an interface for a widget when Qt asks for one, and NameControls stores names and descriptions
 * on the widgets themselves. The two meet in CaptionAccessible, which prefers a stored name and
 * otherwise reads the caption afresh. A later change of caption therefore reaches the screen
 * reader without another call to NameControls, except where the caption was copied to another
 * control as its name.
 */
#include "platform/qt/accessibility.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <functional>
#include <string>

#include "platform/qt/widgets.h"

namespace quembrel {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A control that shows a caption: its text, and its name when nothing else
// names it.
class CaptionAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  // The caption comes through a function because the widget classes offer it in different ways;
  // the function holds a bare widget pointer and must not be called after the widget is gone.
  CaptionAccessible(QWidget* widget, std::function<QString()> caption)
      : QAccessibleWidget(widget, QAccessible::StaticText), caption_(std::move(caption)) {}

  // Asked each time: names may be given after the interface was made.
  QAccessible::Role role() const override {
    // A blank label that nothing names only draws a colour: a line.
    if (qobject_cast<const LabelWidget*>(widget()) != nullptr && caption_().trimmed().isEmpty() &&
        widget()->accessibleName().isEmpty())
      return QAccessible::Separator;
    return QAccessible::StaticText;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // QAccessibleWidget does not know of the second base class, so the text interface has to be
    // handed out here.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    // A name set by NameControls wins; the caption only fills in when there is none.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return caption_().trimmed();
    return QAccessibleWidget::text(t);
  }

  // The text interface: the caption, read-only, without selection or caret.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString caption = caption_();
    // Out-of-range offsets are clamped and a negative end means the end of the caption. For
    // "Hello", (2, -1) gives "llo", and (4, 2) gives an empty text because end is raised to 4.
    start = qBound(0, start, static_cast<int>(caption.size()));
    end = end < 0 ? static_cast<int>(caption.size())
                  : qBound(start, end, static_cast<int>(caption.size()));
    return caption.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(caption_().size()); }
  QRect characterRect(int offset) const override {
    const QString caption = caption_();
    if (offset < 0 || offset >= caption.size()) return {};
    const QFontMetrics metrics(widget()->font());
    // The text before the character gives its left edge, measured from the widget's own left edge,
    // as the caption is drawn on one line from there.
    const int x = metrics.horizontalAdvance(caption.left(offset));
    const QRect local(x, 0, metrics.horizontalAdvance(caption.at(offset)), metrics.height());
    return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = *end = 0;
    return {};
  }

 private:
  std::function<QString()> caption_;
};

QAccessibleInterface* ControlFactory(const QString&, QObject* object) {
  if (auto* label = qobject_cast<LabelWidget*>(object))
    return new CaptionAccessible(label, [label] { return label->CaptionText(); });
  if (auto* text = qobject_cast<StaticTextWidget*>(object))
    return new CaptionAccessible(text, [text] { return FromUtf8(text->Caption()); });
  if (auto* image = qobject_cast<ImageWidget*>(object))
    return new QAccessibleWidget(image, QAccessible::Graphic);
  if (auto* form = qobject_cast<FormWidget*>(object))
    return new QAccessibleWidget(form, QAccessible::Window);
  // Null leaves the object to Qt's other factories, so edits and buttons keep the interfaces Qt
  // has for them.
  return nullptr;
}

QString CaptionOf(const TControl* control) {
  if (const auto* label = dynamic_cast<const LabelWidget*>(control))
    return label->CaptionText().trimmed();
  if (const auto* text = dynamic_cast<const TStaticText*>(control))
    return FromUtf8(text->Caption()).trimmed();
  return {};
}

}  // namespace

void InstallAccessibleControls() { QAccessible::installFactory(ControlFactory); }

// The order of the three passes matters, as each may overwrite names set before it: first hints,
// then paired captions, then glyph texts. A label never takes its hint as a name, since a stored
// name would hide its caption.
void NameControls(TForm& form) {
  for (TControl* control : form.Controls()) {
    QWidget& widget = WidgetOf(*control);
    widget.setAccessibleDescription(FromUtf8(control->Hint()));
    // Pictures and other controls without a caption of their own.
    if (CaptionOf(control).isEmpty() && dynamic_cast<const TLabel*>(control) == nullptr)
      widget.setAccessibleName(FromUtf8(control->Hint()));
  }
  for (const TAccessibleCaption& pair : form.FormClass().captions) {
    TControl* caption = form.FindControl(pair.caption);
    TControl* control = form.FindControl(pair.control);
    // This copies the caption as it is now; a pair with a control that the form lacks is skipped.
    if (caption != nullptr && control != nullptr)
      WidgetOf(*control).setAccessibleName(CaptionOf(caption));
  }
  for (const TGlyphText& glyph : form.FormClass().glyph_texts)
    if (TControl* control = form.FindControl(glyph.control))
      WidgetOf(*control).setAccessibleName(FromUtf8(glyph.text));
}

}  // namespace quembrel
