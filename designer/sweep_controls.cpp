/*
 * Turns the chart's choices into a SweepChoice and shows the range that was resolved from it. A
 * user's change emits Changed; the owner can then read Choice and hand the resolved sweep to
 * ShowRange. The two bound fields serve both directions: typed input when the range is free,
 * display when it follows the design. UpdateEditable keeps them in the state that matches the
 * checkbox and the view.
 */
#include "designer/sweep_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "calc/decimal_separator.h"
#include "design/session/session.h"
#include "design/text/engineering_notation.h"
#include "designer/value_field.h"

namespace quembrel::designer {

using design::Input;

SweepControls::SweepControls(QWidget* parent) : QWidget(parent) {
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  view_ = new QComboBox(this);
  view_->setObjectName(QStringLiteral("chart_view"));
  // The order of these two items matters: GainView and SetChoice take index 1 to be the gain.
  view_->addItem(tr("L1, C1 and Ff"));
  view_->addItem(tr("Gain against frequency"));
  view_->setAccessibleName(tr("What the chart shows"));
  view_->setToolTip(
      tr("L1, C1 and Ff against one input, or the filter's gain from input to "
         "output against frequency, without and with damping"));
  auto* view_label = new QLabel(tr("&Chart"), this);
  view_label->setBuddy(view_);
  input_ = new QComboBox(this);
  input_->setObjectName(QStringLiteral("chart_input"));
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    const std::string_view name = design::InputName(static_cast<Input>(i));
    // The input's number travels as item data, so Choice and SetChoice do not depend on the text
    // or position. The length is passed because a string_view need not end in a null.
    input_->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                    static_cast<int>(i));
  }
  input_->setAccessibleName(tr("Input on the chart's horizontal axis"));
  auto* input_label = new QLabel(tr("a&gainst"), this);
  input_label->setBuddy(input_);

  around_ = new QCheckBox(tr("&Around the design (\u00f7 4 to \u00d7 4)"), this);
  around_->setObjectName(QStringLiteral("around_design"));
  around_->setToolTip(tr("Sweep from a quarter of the input's value to four times it"));
  from_ = new ValueField(this);
  from_->setObjectName(QStringLiteral("sweep_from"));
  from_->setAccessibleName(tr("Chart from"));
  to_ = new ValueField(this);
  to_->setObjectName(QStringLiteral("sweep_to"));
  to_->setAccessibleName(tr("Chart to"));
  // A bound the range picks ("0.00625", "1600") shows whole at the smallest width.
  for (ValueField* bound : {from_, to_})
    bound->setMinimumWidth(bound->fontMetrics().horizontalAdvance(QStringLiteral("0.000625")) +
                           bound->sizeHint().width() -
                           bound->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17);
  // Alt+F is the File menu's.
  auto* from_label = new QLabel(tr("f&rom"), this);
  from_label->setBuddy(from_);
  auto* to_label = new QLabel(tr("&to"), this);
  to_label->setBuddy(to_);
  logarithmic_ = new QCheckBox(tr("&Logarithmic"), this);
  logarithmic_->setObjectName(QStringLiteral("logarithmic"));
  logarithmic_->setChecked(true);
  // Both boxes are ticked before any signal is connected, so building the widget emits no Changed.
  around_->setChecked(true);

  // In three short rows, so that the chart beside the design needs no more
  // width than they do.
  auto* what = new QHBoxLayout;
  what->addWidget(view_label);
  what->addWidget(view_);
  what->addWidget(input_label);
  what->addWidget(input_);
  what->addStretch(1);
  auto* how = new QHBoxLayout;
  how->addWidget(around_);
  how->addWidget(logarithmic_);
  how->addStretch(1);
  auto* range = new QHBoxLayout;
  range->addWidget(from_label);
  range->addWidget(from_);
  range->addWidget(to_label);
  range->addWidget(to_);
  range->addStretch(1);
  rows->addLayout(what);
  rows->addLayout(how);
  rows->addLayout(range);

  // The fields are updated first, so a listener to Changed sees them already enabled or disabled
  // for the new view.
  connect(view_, &QComboBox::currentIndexChanged, this, [this] {
    UpdateEditable();
    emit Changed();
  });
  connect(input_, &QComboBox::currentIndexChanged, this, &SweepControls::Changed);
  connect(around_, &QCheckBox::toggled, this, [this] {
    UpdateEditable();
    emit Changed();
  });
  connect(logarithmic_, &QCheckBox::toggled, this, &SweepControls::Changed);
  // Only the user's edits: Resolve writes the bounds it picks around the design.
  connect(from_, &QLineEdit::textEdited, this, &SweepControls::Changed);
  connect(to_, &QLineEdit::textEdited, this, &SweepControls::Changed);
  // Needed because the box was ticked before its signal was connected; without it the bounds would
  // start out editable.
  UpdateEditable();
}

void SweepControls::UpdateEditable() {
  const QString follows =
      tr("The range follows the design; untick \u201cAround the design\u201d to type it");
  for (ValueField* bound : {from_, to_}) {
    // Following the design makes a bound read-only, while the gain view below disables it
    // altogether. The two states are independent, so coming back from the gain view restores the
    // right one.
    bound->SetReadOnly(around_->isChecked());
    bound->setToolTip(around_->isChecked() ? follows : QString());
  }
  // The gain has its own axis: the sweep's choices wait for their view.
  for (QWidget* w : std::initializer_list<QWidget*>{input_, around_, from_, to_, logarithmic_})
    w->setEnabled(!GainView());
}

bool SweepControls::GainView() const { return view_->currentIndex() == 1; }

// The bounds are handed over as raw text, unchecked, even when the range follows the design. The
// values must stay in the order of SweepChoice's fields.
SweepChoice SweepControls::Choice() const {
  return {static_cast<Input>(input_->currentData().toInt()),
          around_->isChecked(),
          from_->text(),
          to_->text(),
          logarithmic_->isChecked(),
          GainView()};
}

// Each combo or checkbox that really changes emits Changed, so one call can emit it up to four
// times, with the later controls still at their old values. Setting the texts emits nothing.
void SweepControls::SetChoice(const SweepChoice& choice) {
  const int index = input_->findData(static_cast<int>(choice.input));
  // An input that is not in the list leaves the current one selected.
  if (index >= 0) input_->setCurrentIndex(index);
  around_->setChecked(choice.around_design);
  from_->setText(choice.from);
  to_->setText(choice.to);
  logarithmic_->setChecked(choice.logarithmic);
  view_->setCurrentIndex(choice.gain_view ? 1 : 0);
  UpdateEditable();
}

void SweepControls::ShowRange(const std::optional<design::Sweep>& sweep) {
  if (!sweep) {
    ShowNoRange();
    return;
  }
  // With the box unticked the bounds belong to the user and must not be overwritten.
  if (!around_->isChecked()) return;
  const char separator = DecimalSeparator();
  // setText does not raise textEdited, so showing a range emits no Changed and cannot set off
  // another round. An input of 400 around the design has the bounds 100 and 1600.
  from_->setText(QString::fromStdString(design::ShortestText(sweep->from, separator)));
  to_->setText(QString::fromStdString(design::ShortestText(sweep->to, separator)));
  // Removes the dash that ShowNoRange may have left, so it cannot reappear when the user empties
  // the field.
  from_->setPlaceholderText(QString());
  to_->setPlaceholderText(QString());
}

void SweepControls::ShowNoRange() {
  if (!around_->isChecked()) return;
  // The range of an earlier design would pass for this one's.
  for (ValueField* bound : {from_, to_}) {
    // The field has to be empty for the dash to show, as a placeholder is hidden behind text. The
    // dash is not part of text(), so Choice reports an empty bound.
    bound->clear();
    bound->setPlaceholderText(QStringLiteral("\u2014"));
  }
}

}  // namespace quembrel::designer
