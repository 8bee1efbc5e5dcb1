/*
 * Lays out the rectifier choice, the mains frequency, the source's losses, the damping target and
 * the capacitor's resistance in one group box, and passes them on as the text typed. Nothing is
 * parsed here: an edit emits Changed, Choice() hands over the texts, and ShowReasons() takes back
 * why a text has no meaning. The combo box's index is the RectifierChoice value and an array
 * position is the SourceField value, so plain casts convert between them and the orders must
 * agree. EnableFields() keeps the fields that can be typed in in step with the rectifier.
 */
#include "designer/options_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "designer/engineer_units.h"
#include "designer/message_area.h"

namespace quembrel::designer {
namespace {

using design::RectifierChoice;
using design::SourceField;

// Each reason a line, and room for two: more go to the tooltip.
constexpr int kMessageLines = 2;

// The texts of one source field, held untranslated and passed through tr() in the constructor. An
// & in a label makes the letter after it the shortcut to the field, so a new one must not reuse a
// letter taken in this panel.
struct SourceText {
  const char* label;
  const char* what;  // accessible name
  const char* tooltip;
};

// In the order of design::SourceField.
const std::array<SourceText, design::kSourceFieldCount> kSourceTexts = {{
    {"&Winding resistance", "Winding resistance in ohms",
     "The resistance of each secondary phase winding, referred to the secondary, in ohms"},
    {"Lea&kage inductance", "Leakage inductance in henries",
     "The leakage inductance of each secondary phase winding, referred to the secondary, in "
     "henries: it sets the commutation overlap"},
    {"Diode dr&op", "Diode drop in volts",
     "Each diode's forward drop while it conducts, in volts, in series with its resistance"},
    {"Diode resistance", "Diode resistance in ohms",
     "Each diode's resistance while it conducts, in series with its drop, in ohms"},
    {"Choke resista&nce", "Choke resistance in ohms",
     "The resistance of the choke's winding, in ohms: the design counts it with every "
     "rectifier (behind a real one Eo is then the DC at the load), and so do Simulate and "
     "the netlist"},
}};

// Sets no validator, so any text can be typed and reaches Choice() unchanged. The minimum width is
// eight zeros in the field's font, and the grid may make it wider.
QLineEdit* NumberEdit(QWidget* parent, const QString& name, const QString& what,
                      const QString& tip) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setAccessibleName(what);
  edit->setToolTip(tip);
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 8);
  return edit;
}

// The view need not end in a null, so its size is passed along. The test for empty text keeps s[0]
// within the string.
QString Capitalised(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

}  // namespace

// The grid has eight columns: label, field and unit in 0 to 2, a gap in 3, label, field and unit
// again in 4 to 6, and the spare width in 7.
OptionsPanel::OptionsPanel(QWidget* parent) : QGroupBox(tr("Rectifier and damping"), parent) {
  auto* grid = new QGridLayout(this);
  rectifier_ = new QComboBox(this);
  rectifier_->setObjectName(QStringLiteral("rectifier"));
  // In the order of design::RectifierChoice, which the index is.
  for (std::size_t i = 0; i < design::kRectifierChoiceCount; ++i) {
    const auto choice = static_cast<RectifierChoice>(i);
    const QString title = Capitalised(design::RectifierChoiceTitle(choice));
    // The title runs on into the mains field to its right, so that the row reads as one phrase up
    // to "Hz". The given ripple uses no mains frequency and keeps its bare title.
    rectifier_->addItem(choice == RectifierChoice::kGiven ? title
                                                          : tr("%1 on mains of").arg(title));
  }
  // The longest kind's name need not widen the pane: the list shows it whole.
  rectifier_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  rectifier_->setMinimumContentsLength(24);
  rectifier_->setAccessibleName(tr("Rectifier"));
  rectifier_->setToolTip(
      tr("Given fc and Em1: the ripple of the rectifier at hand, as typed.\n"
         "Ideal rectifier: an ideal m-pulse rectifier on the mains frequency gives "
         "fc = m\u00b7mains and Em1 = 2\u00b7Eo/(m\u00b2 \u2212 1) (\u03c0\u00b7Eo/2 for m = 1).\n"
         "A real rectifier (half-wave with freewheeling diode, centre-tap, bridge, three-phase "
         "star or bridge) on the mains, with the windings' resistance and leakage and the "
         "diodes: its kind gives m, and Eo is the DC wanted at the load; the design states the "
         "transformer and the diodes."));
  auto* rectifier_label = new QLabel(tr("Rect&ifier"), this);
  rectifier_label->setBuddy(rectifier_);
  mains_ = NumberEdit(this, QStringLiteral("mains"), tr("Mains frequency in hertz"),
                      tr("The frequency of the supply the rectifier runs on, in hertz"));
  grid->addWidget(rectifier_label, 0, 0);
  grid->addWidget(rectifier_, 0, 1, 1, 4);
  grid->addWidget(mains_, 0, 5);
  grid->addWidget(new QLabel(QStringLiteral("Hz"), this), 0, 6);

  // Two fields a row, beside each other: label, field, unit.
  const bool omega = DrawsEngineerUnits(font());
  // Fields fill the rows from 1 on, left then right: i = 3 gives row 1 + 3/2 = 2 and column (3 %
  // 2)·4 = 4, and i = 4 gives row 3, column 0.
  for (std::size_t i = 0; i < design::kSourceFieldCount; ++i) {
    const SourceText& t = kSourceTexts[i];
    const auto field = static_cast<SourceField>(i);
    source_[i] = NumberEdit(this, QString::fromLatin1(design::SourceFieldKey(field)), tr(t.what),
                            tr(t.tooltip));
    auto* label = new QLabel(tr(t.label), this);
    label->setBuddy(source_[i]);
    label->setToolTip(source_[i]->toolTip());
    const int row = 1 + static_cast<int>(i / 2), column = static_cast<int>(i % 2) * 4;
    grid->addWidget(label, row, column);
    grid->addWidget(source_[i], row, column + 1);
    grid->addWidget(
        new QLabel(EngineerUnits(QString::fromLatin1(design::SourceFieldUnit(field)), omega), this),
        row, column + 2);
    // textChanged also fires when code sets a different text, not only on typing, so SetChoice()
    // can emit Changed once per field that differs.
    connect(source_[i], &QLineEdit::textChanged, this, &OptionsPanel::Changed);
  }

  damping_ = NumberEdit(
      this, QStringLiteral("damping_peak"), tr("Damping peak target in decibels"),
      tr("The highest resonance peak of the filter's gain that needs no damping; above it a "
         "damping branch Rd\u2013Cd across C is proposed that brings the peak down to it"));
  auto* damping_label = new QLabel(tr("&Damping peak target"), this);
  damping_label->setBuddy(damping_);
  // With five source fields this is row 1 + 5/2 = 3, whose left half holds the fifth field and
  // whose right half is free. An even number of fields would give a new row here, so the two never
  // overlap.
  const int damping_row = 1 + static_cast<int>(design::kSourceFieldCount / 2);
  grid->addWidget(damping_label, damping_row, 4);
  grid->addWidget(damping_, damping_row, 5);
  grid->addWidget(new QLabel(QStringLiteral("dB"), this), damping_row, 6);
  // Beside the choke's resistance: both are losses of the filter's own parts.
  esr_ = NumberEdit(this, QStringLiteral("esr"), tr("Capacitor ESR in ohms"),
                    tr("The capacitor's equivalent series resistance, in ohms, in series with C: "
                       "the design counts it behind the ideal rectifier, Simulate and the "
                       "netlist with every rectifier"));
  auto* esr_label = new QLabel(tr("Capacitor ESR"), this);
  esr_label->setBuddy(esr_);
  esr_label->setToolTip(esr_->toolTip());
  const int esr_row = damping_row + 1;
  grid->addWidget(esr_label, esr_row, 0);
  grid->addWidget(esr_, esr_row, 1);
  grid->addWidget(new QLabel(EngineerUnits(QStringLiteral("Ohm"), omega), this), esr_row, 2);
  connect(esr_, &QLineEdit::textChanged, this, &OptionsPanel::Changed);

  // The reasons under the fields, where their length moves nothing: a line
  // each at the pane's usual width, the tooltip for more.
  messages_ = new MessageArea(kMessageLines, QColor(190, 20, 20),
                              tr("Every number of the rectifier has a meaning"), this);
  messages_->setObjectName(QStringLiteral("option_reasons"));
  grid->addWidget(messages_, esr_row + 1, 0, 1, 8);
  // Column 3 separates the two halves, and column 7 takes the width left over so that the units
  // stay beside their fields.
  grid->setColumnMinimumWidth(3, 12);
  grid->setColumnStretch(7, 1);

  // Every field must exist by now, as SetChoice() and EnableFields() use them all. The first texts
  // are the defaults of OptionsChoice, so they are written in one place only.
  SetChoice({});
  connect(rectifier_, &QComboBox::currentIndexChanged, this, [this] {
    // The fields are switched before the signal goes out, so a listener finds them already
    // matching the new rectifier.
    EnableFields();
    emit Changed();
  });
  connect(mains_, &QLineEdit::textChanged, this, &OptionsPanel::Changed);
  connect(damping_, &QLineEdit::textChanged, this, &OptionsPanel::Changed);
}

// Includes the texts of disabled fields as they stand: the reader decides by the rectifier which
// of them count, and what was typed is still there when the rectifier is switched back.
OptionsChoice OptionsPanel::Choice() const {
  OptionsChoice choice{Rectifier(), mains_->text(), damping_->text(), {}, esr_->text()};
  for (std::size_t i = 0; i < design::kSourceFieldCount; ++i) choice.source[i] = source_[i]->text();
  return choice;
}

// Sets the widgets one after another, and each real change emits Changed once the signals are
// connected. A listener that calls Choice() in between therefore gets new values for the widgets
// already set and old ones for the rest.
void OptionsPanel::SetChoice(const OptionsChoice& choice) {
  rectifier_->setCurrentIndex(static_cast<int>(choice.rectifier));
  mains_->setText(choice.mains);
  damping_->setText(choice.damping_peak);
  for (std::size_t i = 0; i < design::kSourceFieldCount; ++i) source_[i]->setText(choice.source[i]);
  esr_->setText(choice.esr);
  // Needed besides the combo box's signal, which is not sent when the index stays the same and is
  // not yet connected when the constructor calls this.
  EnableFields();
}

// Switches fields on and off without touching their texts. The damping target and the capacitor's
// resistance are not handled here, so they can be typed in with every rectifier.
void OptionsPanel::EnableFields() {
  const RectifierChoice choice = Rectifier();
  mains_->setEnabled(choice != RectifierChoice::kGiven);
  const bool source = design::SourceKind(choice).has_value();
  for (QLineEdit* edit : source_) edit->setEnabled(source);
  // The design and the simulated circuit have the choke's resistance whatever
  // the rectifier.
  SourceEdit(SourceField::kChokeResistance)->setEnabled(true);
}

RectifierChoice OptionsPanel::Rectifier() const {
  // A combo box with nothing selected has index -1, which is taken as the first choice rather than
  // cast to a value outside the enum.
  return static_cast<RectifierChoice>(std::max(rectifier_->currentIndex(), 0));
}

// Replaces all the reasons at once, so an empty string clears the one before it, and leaving out
// esr clears that too. Each reason is kept for the getters and set as its field's accessible
// description, so a screen reader tells it with the field.
void OptionsPanel::ShowReasons(const QString& mains, const QString& damping,
                               const std::array<QString, design::kSourceFieldCount>& source,
                               const QString& esr) {
  mains_reason_ = mains;
  esr_reason_ = esr;
  esr_->setAccessibleDescription(esr_reason_);
  damping_reason_ = damping;
  source_reasons_ = source;
  mains_->setAccessibleDescription(mains_reason_);
  damping_->setAccessibleDescription(damping_reason_);
  for (std::size_t i = 0; i < design::kSourceFieldCount; ++i)
    source_[i]->setAccessibleDescription(source_reasons_[i]);
  // Only reasons that say something are listed, in the order mains, source fields, damping,
  // capacitor. As the area has few lines, the later ones are the first to be left to the tooltip.
  QStringList reasons;
  if (!mains_reason_.isEmpty()) reasons << mains_reason_;
  for (const QString& reason : source_reasons_)
    if (!reason.isEmpty()) reasons << reason;
  if (!damping_reason_.isEmpty()) reasons << damping_reason_;
  if (!esr_reason_.isEmpty()) reasons << esr_reason_;
  messages_->Show(reasons);
}

QLineEdit* OptionsPanel::SourceEdit(SourceField field) const {
  return source_[static_cast<std::size_t>(field)];
}

// The getters return what the last ShowReasons() call gave, and are empty before the first; they
// do not look at the field's present text.
QString OptionsPanel::MainsReason() const { return mains_reason_; }
QString OptionsPanel::DampingReason() const { return damping_reason_; }
QString OptionsPanel::SourceReason(SourceField field) const {
  return source_reasons_[static_cast<std::size_t>(field)];
}

}  // namespace quembrel::designer
