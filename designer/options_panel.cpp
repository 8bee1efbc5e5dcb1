/*
 * Builds the fields for the rectifier choice, the mains frequency and the damping target, and
 * passes them on as plain text. Nothing is parsed here: Choice hands out the texts as typed, and
 * whoever judges them returns the reasons through ShowReasons. An edit or a new rectifier choice
 * emits Changed, upon which a listener can read Choice again.
 */
#include "designer/options_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "designer/message_area.h"

namespace quembrel::designer {
namespace {

// The edit belongs to parent; its least width is that of eight zeros in its own font.
QLineEdit* NumberEdit(QWidget* parent, const QString& name, const QString& what,
                      const QString& tip) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setAccessibleName(what);
  edit->setToolTip(tip);
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 8);
  return edit;
}

}  // namespace

OptionsPanel::OptionsPanel(QWidget* parent) : QGroupBox(tr("Rectifier and damping"), parent) {
  auto* grid = new QGridLayout(this);
  rectifier_ = new QComboBox(this);
  rectifier_->setObjectName(QStringLiteral("rectifier"));
  // The order counts: IdealRectifier and SetChoice take index 0 as the given values and 1 as the
  // ideal rectifier.
  rectifier_->addItem(tr("Given fc and Em1"));
  rectifier_->addItem(tr("Ideal rectifier on mains of"));
  rectifier_->setAccessibleName(tr("Rectifier"));
  rectifier_->setToolTip(
      tr("Given fc and Em1: the ripple of the rectifier at hand, as typed.\n"
         "Ideal rectifier: an ideal m-pulse rectifier on the mains frequency gives "
         "fc = m\u00b7mains and Em1 = 2\u00b7Eo/(m\u00b2 \u2212 1) (\u03c0\u00b7Eo/2 for m = 1)."));
  auto* rectifier_label = new QLabel(tr("Rect&ifier"), this);
  rectifier_label->setBuddy(rectifier_);
  mains_ = NumberEdit(this, QStringLiteral("mains"), tr("Mains frequency in hertz"),
                      tr("The frequency of the supply the rectifier runs on, in hertz"));
  grid->addWidget(rectifier_label, 0, 0);
  grid->addWidget(rectifier_, 0, 1);
  grid->addWidget(mains_, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Hz"), this), 0, 3);

  damping_ = NumberEdit(
      this, QStringLiteral("damping_peak"), tr("Damping peak target in decibels"),
      tr("The highest resonance peak of the filter's gain that needs no damping; above it a "
         "damping branch Rd\u2013Cd across C is proposed that brings the peak down to it"));
  auto* damping_label = new QLabel(tr("&Damping peak target"), this);
  damping_label->setBuddy(damping_);
  // Spans two columns so that the damping field lines up under the mains field in column 2.
  grid->addWidget(damping_label, 1, 0, 1, 2);
  grid->addWidget(damping_, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("dB"), this), 1, 3);
  // The reasons under the fields, where their length moves nothing: a line
  // at the pane's usual width, the tooltip for more.
  messages_ = new MessageArea(1, QColor(190, 20, 20), tr("Both numbers have a meaning"), this);
  messages_->setObjectName(QStringLiteral("option_reasons"));
  grid->addWidget(messages_, 2, 0, 1, 5);
  grid->setColumnStretch(4, 1);

  // Fills in the defaults of OptionsChoice, 50 and 6, before the signals are connected, so
  // construction emits no Changed.
  SetChoice({});
  connect(rectifier_, &QComboBox::currentIndexChanged, this, [this] {
    // The field is switched before Changed goes out, so a listener finds it in its new state. Its
    // text stays while it is disabled.
    mains_->setEnabled(IdealRectifier());
    emit Changed();
  });
  connect(mains_, &QLineEdit::textChanged, this, &OptionsPanel::Changed);
  connect(damping_, &QLineEdit::textChanged, this, &OptionsPanel::Changed);
}

OptionsChoice OptionsPanel::Choice() const {
  return {IdealRectifier(), mains_->text(), damping_->text()};
}

// Once connected, each setter that alters a value emits Changed itself, so a listener may see
// Choice() with some parts still old.
void OptionsPanel::SetChoice(const OptionsChoice& choice) {
  rectifier_->setCurrentIndex(choice.ideal_rectifier ? 1 : 0);
  mains_->setText(choice.mains);
  // Set here too, as the combo box does not signal when its index stays the same.
  mains_->setEnabled(choice.ideal_rectifier);
  damping_->setText(choice.damping_peak);
}

bool OptionsPanel::IdealRectifier() const { return rectifier_->currentIndex() == 1; }

// Both reasons are kept for the getters and for screen readers; the non-empty ones are shown,
// mains first. With both empty, the message area hides.
void OptionsPanel::ShowReasons(const QString& mains, const QString& damping) {
  mains_reason_ = mains;
  damping_reason_ = damping;
  mains_->setAccessibleDescription(mains_reason_);
  damping_->setAccessibleDescription(damping_reason_);
  QStringList reasons;
  for (const QString* reason : {&mains_reason_, &damping_reason_})
    if (!reason->isEmpty()) reasons << *reason;
  messages_->Show(reasons);
}

QString OptionsPanel::MainsReason() const { return mains_reason_; }
QString OptionsPanel::DampingReason() const { return damping_reason_; }

}  // namespace quembrel::designer
