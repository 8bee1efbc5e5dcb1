/*
 * Holds a row per input, indexed by the value of design::Input, so that enum, kTexts and rows_
 * must keep one order. A text that changes in a field the user owns, typed or put there by
 * SetTexts, comes out as Changed, on which a listener can read Texts. Mark, Unmark and ShowDerived
 * bring the answer back without emitting Changed, so calling them while handling it starts no
 * loop. A row carries two independent states: a non-empty reason means marked, a set typed means
 * derived.
 */
#include "designer/inputs_panel.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>

#include "designer/message_area.h"

namespace quembrel::designer {
namespace {

using design::Input;

// Two reasons at the width of the fields, or one of the longest.
constexpr int kMessageLines = 2;

struct InputText {
  const char* label;
  const char* unit;
  const char* what;  // accessible name
  const char* tooltip;
};

// In the order of design::Input.
const std::array<InputText, design::kInputCount> kTexts = {{
    {"m", "pulses", "m, pulse count of the rectifier",
     "m: the rectifier's pulse count, the ripple periods per mains period: 1 half-wave, 2 "
     "single-phase full-wave, 3 three-phase star, 6 three-phase bridge, 12 twelve-pulse"},
    {"fc", "Hz", "fc, ripple frequency in hertz",
     "fc: the frequency of the ripple's fundamental, in hertz"},
    {"Em1", "V", "Em1, ripple amplitude in volts",
     "Em1: the amplitude of the ripple's fundamental at the filter's input, in volts"},
    {"Eo", "V", "Eo, DC voltage in volts",
     "Eo: the direct voltage at the filter's input, in volts; behind a real rectifier, the DC "
     "wanted at the load"},
    {"q", "", "q, smoothing factor",
     "q: the smoothing factor, how many times the filter reduces the ripple's fundamental; "
     "greater than 1"},
    {"In", "A", "In, load current in amperes",
     "In: the load's direct current, in amperes: the lightest load the filter must smooth at, "
     "since below it the choke's current stops flowing"},
}};

}  // namespace

InputsPanel::InputsPanel(QWidget* parent) : QGroupBox(tr("Inputs"), parent) {
  auto* grid = new QGridLayout(this);
  const QIcon warning_icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    const InputText& t = kTexts[i];
    const int row = static_cast<int>(i);
    Row& r = rows_[i];
    auto* name = new QLabel(QString::fromUtf8(t.label), this);
    r.edit = new QLineEdit(this);
    r.edit->setObjectName(QString::fromUtf8(t.label));
    r.edit->setAccessibleName(tr(t.what));
    r.edit->setToolTip(tr(t.tooltip));
    r.edit->setMinimumWidth(r.edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 12);
    name->setBuddy(r.edit);
    name->setToolTip(r.edit->toolTip());
    // The field owns the action but does not show it yet: Mark adds it and Unmark only takes it
    // off, so one action serves for the panel's life.
    r.warning = new QAction(warning_icon, QString(), r.edit);
    grid->addWidget(name, row, 0);
    grid->addWidget(r.edit, row, 1);
    // No label for no unit: a screen reader would name it after the group.
    if (*t.unit != '\0') grid->addWidget(new QLabel(QString::fromUtf8(t.unit), this), row, 2);
    // textChanged, unlike textEdited, also fires for setText, which is how SetTexts reaches the
    // listeners.
    connect(r.edit, &QLineEdit::textChanged, this, &InputsPanel::Changed);
  }
  // The reasons under the fields, in room of their own: however long, they
  // move and widen nothing.
  const int below = static_cast<int>(design::kInputCount);
  messages_ =
      new MessageArea(kMessageLines, QColor(190, 20, 20), tr("Every input has a meaning"), this);
  messages_->setObjectName(QStringLiteral("input_reasons"));
  // Spans the empty fourth column too, whose stretch takes the spare width.
  grid->addWidget(messages_, below, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  // Extra height goes below the rows, so the fields stay where they are.
  grid->setRowStretch(below + 1, 1);
  // Tab order follows the input order.
  for (std::size_t i = 1; i < design::kInputCount; ++i)
    setTabOrder(rows_[i - 1].edit, rows_[i].edit);
}

QLineEdit* InputsPanel::Edit(Input input) const {
  return rows_[static_cast<std::size_t>(input)].edit;
}

std::array<std::string, design::kInputCount> InputsPanel::Texts() const {
  std::array<std::string, design::kInputCount> texts;
  const QStringList list = TextList();
  for (std::size_t i = 0; i < design::kInputCount; ++i)
    texts[i] = list[static_cast<qsizetype>(i)].toStdString();
  return texts;
}

// With "100" typed and "300" derived over it, this gives "100" and ShownTexts gives "300".
QStringList InputsPanel::TextList() const {
  QStringList texts;
  for (const Row& r : rows_) texts << r.typed.value_or(r.edit->text());
  return texts;
}

QStringList InputsPanel::ShownTexts() const {
  QStringList texts;
  for (const Row& r : rows_) texts << r.edit->text();
  return texts;
}

// A short list leaves the remaining inputs as they are, and extra texts are ignored. A derived
// input only stores its text for later, silently. Each other field that differs emits Changed at
// once, when the inputs after it still have their old texts.
void InputsPanel::SetTexts(const QStringList& texts) {
  for (std::size_t i = 0; i < design::kInputCount && i < static_cast<std::size_t>(texts.size());
       ++i) {
    Row& r = rows_[i];
    if (r.typed)
      r.typed = texts[static_cast<qsizetype>(i)];
    else
      r.edit->setText(texts[static_cast<qsizetype>(i)]);
  }
}

// The reason must not be empty, since an empty one is what tells an unmarked row.
void InputsPanel::Mark(Input input, const QString& reason) {
  Row& r = rows_[static_cast<std::size_t>(input)];
  if (r.reason == reason) return;
  r.reason = reason;
  // The icon in the field is a button to a screen reader: it says what it warns of.
  r.warning->setText(tr("Warning: %1").arg(reason));
  r.warning->setToolTip(reason);
  r.edit->setAccessibleDescription(reason);
  // A field already marked gets the new words only; its icon stays in place.
  if (!r.edit->actions().contains(r.warning))
    r.edit->addAction(r.warning, QLineEdit::TrailingPosition);
  ShowReasons();
}

void InputsPanel::Unmark(Input input) {
  Row& r = rows_[static_cast<std::size_t>(input)];
  if (r.reason.isEmpty()) return;
  r.reason.clear();
  r.edit->setAccessibleDescription(QString());
  r.edit->removeAction(r.warning);
  ShowReasons();
}

// Rebuilt from the rows each time, so the reasons stand in input order, whichever was marked
// first.
void InputsPanel::ShowReasons() {
  QStringList reasons;
  for (const Row& r : rows_)
    if (!r.reason.isEmpty()) reasons << r.reason;
  messages_->Show(reasons);
}

QString InputsPanel::Reason(Input input) const {
  return rows_[static_cast<std::size_t>(input)].reason;
}

void InputsPanel::ShowDerived(Input input, const std::optional<QString>& value) {
  Row& r = rows_[static_cast<std::size_t>(input)];
  // The shown value is not the user's typing: it changes nothing by itself.
  const QSignalBlocker blocker(r.edit);
  if (value) {
    // Only the first derived value saves the text. With "100" typed, showing "300" and then "600"
    // still gives back "100"; saving again would keep "300" as if it had been typed.
    if (!r.typed) r.typed = r.edit->text();
    r.edit->setText(*value);
    r.edit->setEnabled(false);
  } else if (r.typed) {
    r.edit->setText(*r.typed);
    r.typed.reset();
    r.edit->setEnabled(true);
  }
}

// Tests that a text is stored, not what it says: a field derived over an empty text counts too.
bool InputsPanel::IsDerived(Input input) const {
  return rows_[static_cast<std::size_t>(input)].typed.has_value();
}

}  // namespace quembrel::designer
