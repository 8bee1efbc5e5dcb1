/*
 * Shows the design's four figures and, when a series is chosen, the four of the standard parts
 * beside them, all in read-only fields. The series box is the only input: a change shows or hides
 * the parts and emits SeriesChanged, and new figures come only with the next ShowFigures() or
 * ShowNone(). Figures are matched to fields by position, so the order of the name arrays must be
 * that of the figure groups. has_design_ records which of the two was called last, and the getters
 * return nothing without a design.
 */
#include "designer/results_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "designer/engineer_units.h"
#include "designer/message_area.h"
#include "designer/value_field.h"

namespace quembrel::designer {
namespace {

// The three arrays of a group are read with one index, so an entry added or moved in one must be
// in the others too. These names serve both as labels and as the fields' object names.
constexpr std::array<const char*, 4> kResultNames = {"Rn", "L1", "C1", "Ff"};
constexpr std::array<const char*, 4> kResultWhat = {"Rn, load resistance", "L1, minimum inductance",
                                                    "C1, minimum capacitance",
                                                    "Ff, resonance frequency of the filter"};
constexpr std::array<const char*, 4> kResultTips = {
    "The load's resistance, Eo / In",
    "The critical inductance with the capacitor in place: below it the choke's current stops "
    "flowing in every period",
    "The capacitance that, with L1 and the load, reduces the ripple by exactly the factor q",
    "The resonance frequency of L1 and C1, 1 / (2\u03c0\u00b7\u221a(L1\u00b7C1))"};
constexpr std::array<const char*, 4> kPartNames = {"L", "C", "q", "Ff"};
constexpr std::array<const char*, 4> kPartWhat = {
    "L, standard inductance", "C, standard capacitance", "q, smoothing factor of the parts",
    "Ff, resonance frequency of the parts"};
constexpr std::array<const char*, 4> kPartTips = {
    "The smallest inductance of the series at or above the recommended 1.2 x L1",
    "The smallest capacitance of the series at or above C1",
    "The smoothing factor that the standard parts give",
    "The resonance frequency of the standard parts"};

const QString kNone = QStringLiteral("\u2014");

// The minimum width holds "000.000 mOhm" in the field's font, so that ordinary figures do not
// change the layout.
ValueField* ResultField(QWidget* parent, const char* name, const char* what, const char* tip) {
  auto* field = new ValueField(parent);
  field->setObjectName(QString::fromUtf8(name));
  field->SetReadOnly(true);
  field->setAccessibleName(QObject::tr(what));
  field->setToolTip(QObject::tr(tip));
  field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000.000 mOhm")));
  return field;
}

QString FromStd(const std::string& s) { return QString::fromStdString(s); }

// Where the design table puts the parts: after the design's four figures.
// The longest reason at the narrowest width of the pane.
constexpr int kStatusLines = 3;

}  // namespace

ResultsPanel::ResultsPanel(QWidget* parent) : QGroupBox(tr("Design"), parent) {
  auto* grid = new QGridLayout(this);
  for (std::size_t i = 0; i < 4; ++i) {
    const int row = static_cast<int>(i);
    results_[i] = ResultField(this, kResultNames[i], kResultWhat[i], kResultTips[i]);
    auto* label = new QLabel(QString::fromUtf8(kResultNames[i]), this);
    label->setBuddy(results_[i]);
    grid->addWidget(label, row, 0);
    grid->addWidget(results_[i], row, 1);
  }
  series_ = new QComboBox(this);
  series_->setObjectName(QStringLiteral("series"));
  // Index 0 stands for no series, which puts each series one place after its enum value. The list
  // below must keep the order of ESeries, as Series() and SetSeries() convert by adding or taking
  // away 1.
  series_->addItem(tr("none"));
  for (const auto s : {design::ESeries::kE6, design::ESeries::kE12, design::ESeries::kE24,
                       design::ESeries::kE48, design::ESeries::kE96, design::ESeries::kE192})
    series_->addItem(FromStd(std::string(design::ESeriesName(s))));
  series_->setAccessibleName(tr("Series of standard parts"));
  series_->setToolTip(tr("Pick standard parts from an IEC 60063 series, at or above the minimums"));
  auto* series_label = new QLabel(tr("Standard &parts"), this);
  series_label->setBuddy(series_);
  grid->addWidget(series_label, 0, 2);
  grid->addWidget(series_, 0, 3);
  for (std::size_t i = 0; i < 4; ++i) {
    parts_[i] = ResultField(this, kPartNames[i], kPartWhat[i], kPartTips[i]);
    // Replaces the name that ResultField() gave: "Ff" is in both groups, and without the prefix a
    // search by object name could find the wrong field.
    parts_[i]->setObjectName(QStringLiteral("part_") + QString::fromUtf8(kPartNames[i]));
    auto* label = new QLabel(QString::fromUtf8(kPartNames[i]), this);
    label->setBuddy(parts_[i]);
    part_labels_[i] = label;
    // Hidden without a series, they keep their room: the panes do not move.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(parts_[i])}) {
      QSizePolicy policy = w->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      w->setSizePolicy(policy);
    }
    // L, C and Ff beside L1, C1 and Ff; the parts' q below them.
    const int row = i == 2 ? 4 : i == 3 ? 3 : static_cast<int>(i) + 1;
    // The parts land in rows 1, 2, 4 and 3 for i = 0 to 3, as row 0 of these columns holds the
    // series box.
    grid->addWidget(label, row, 2);
    grid->addWidget(parts_[i], row, 3);
  }
  // Why there is no design, in room of its own that no reason widens.
  status_ = new MessageArea(kStatusLines, QColor(), tr("The design follows the inputs"), this);
  status_->setObjectName(QStringLiteral("status"));
  grid->addWidget(status_, 5, 0, 1, 4);
  // Extra height goes below, so the rows keep their places.
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  connect(series_, &QComboBox::currentIndexChanged, this, [this] {
    // The parts are shown or hidden before the signal, so that a listener which fills in new
    // figures finds the fields in their final state.
    EnableParts();
    emit SeriesChanged();
  });
  // Nothing has been chosen yet, so this hides the parts from the start; the box's first index was
  // set before the signal was connected.
  EnableParts();
}

void ResultsPanel::ShowFigures(const design::FigureGroups& figures) {
  has_design_ = true;
  const bool units = DrawsEngineerUnits(results_[0]->font());
  // A group shorter than its four fields gives empty texts for the rest, which also clears figures
  // left from an earlier design. The parts' group may thus be empty.
  const auto shown = [units](const std::vector<design::Figure>& group, std::size_t i) {
    return i < group.size() ? EngineerUnits(FromStd(group[i].cell.human), units) : QString();
  };
  for (std::size_t i = 0; i < results_.size(); ++i) results_[i]->setText(shown(figures.design, i));
  for (std::size_t i = 0; i < parts_.size(); ++i) parts_[i]->setText(shown(figures.parts, i));
  status_->Show({});
  EnableParts();
}

// Puts a dash in each result so that no old figure stands beside the reason. The parts get a dash
// only with a series and are emptied without one.
void ResultsPanel::ShowNone(const QString& reason) {
  has_design_ = false;
  for (QLineEdit* field : results_) field->setText(kNone);
  for (QLineEdit* field : parts_) field->setText(Series() ? kNone : QString());
  status_->Show({tr("No design: %1").arg(reason)});
  EnableParts();
}

// Changes only what is visible and enabled, never the texts, so it can be called at any time and
// in any order with the setting of figures.
void ResultsPanel::EnableParts() {
  // Without a series there are no parts: no empty boxes stand for them.
  const bool parts = Series().has_value();
  for (QLineEdit* field : parts_) {
    field->setEnabled(parts);
    field->setVisible(parts);
  }
  for (QLabel* label : part_labels_) label->setVisible(parts);
}

std::optional<design::ESeries> ResultsPanel::Series() const {
  // Covers both "none" at index 0 and an empty selection at -1. Index 2, the second series listed,
  // becomes the enum value 1.
  if (series_->currentIndex() <= 0) return std::nullopt;
  return static_cast<design::ESeries>(series_->currentIndex() - 1);
}

// Acts like a choice by the user: if the index changes, the parts are shown or hidden and
// SeriesChanged is emitted; if it is the same, nothing happens.
void ResultsPanel::SetSeries(std::optional<design::ESeries> series) {
  series_->setCurrentIndex(series ? static_cast<int>(*series) + 1 : 0);
}

// Returns an empty text without a design, not the dash on show, so a caller need not know the
// dash. The index must be below 4, as it is not checked.
QString ResultsPanel::Result(std::size_t index) const {
  return has_design_ ? results_[index]->text() : QString();
}

QString ResultsPanel::Part(std::size_t index) const {
  // The series is tested as well, because a field hidden by switching to "none" still holds its
  // last text until figures are shown again.
  return has_design_ && Series() ? parts_[index]->text() : QString();
}

QString ResultsPanel::Status() const { return status_->text(); }

}  // namespace quembrel::designer
