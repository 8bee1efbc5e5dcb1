#include "designer/results_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "design/engineering_notation.h"

namespace quembrel::designer {
namespace {

constexpr std::array<const char*, 4> kResultNames = {"Rn", "L1", "C1", "Ff"};
constexpr std::array<const char*, 4> kResultWhat = {"Rn, load resistance", "L1, minimum inductance",
                                                    "C1, minimum capacitance",
                                                    "Ff, resonance frequency of the filter"};
constexpr std::array<const char*, 4> kResultTips = {
    "The load's resistance, Eo / In",
    "The critical inductance: below it the choke's current stops flowing in every period",
    "The least capacitance that, with L1, reduces the ripple by the factor q",
    "The resonance frequency of L1 and C1, fc / sqrt(q + 1)"};
constexpr std::array<const char*, 4> kPartNames = {"L", "C", "q", "Ff"};
constexpr std::array<const char*, 4> kPartWhat = {
    "L, standard inductance", "C, standard capacitance", "q, smoothing factor of the parts",
    "Ff, resonance frequency of the parts"};
constexpr std::array<const char*, 4> kPartTips = {
    "The smallest inductance of the series at or above L1",
    "The smallest capacitance of the series at or above C1",
    "The smoothing factor that the standard parts give",
    "The resonance frequency of the standard parts"};

const QString kNone = QStringLiteral("\u2014");

QLineEdit* ResultField(QWidget* parent, const char* name, const char* what, const char* tip) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromUtf8(name));
  field->setReadOnly(true);
  field->setAccessibleName(QObject::tr(what));
  field->setToolTip(QObject::tr(tip));
  field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000.000 mOhm")));
  return field;
}

QString FromStd(const std::string& s) { return QString::fromStdString(s); }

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
    parts_[i]->setObjectName(QStringLiteral("part_") + QString::fromUtf8(kPartNames[i]));
    auto* label = new QLabel(QString::fromUtf8(kPartNames[i]), this);
    label->setBuddy(parts_[i]);
    // L, C and Ff beside L1, C1 and Ff; the parts' q below them.
    const int row = i == 2 ? 4 : i == 3 ? 3 : static_cast<int>(i) + 1;
    grid->addWidget(label, row, 2);
    grid->addWidget(parts_[i], row, 3);
  }
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(status_, 5, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  connect(series_, &QComboBox::currentIndexChanged, this, [this] {
    ShowParts();
    emit SeriesChanged();
  });
  ShowParts();
}

void ResultsPanel::ShowDesign(const design::Design& design, char decimal_separator) {
  design_ = design;
  separator_ = decimal_separator;
  const std::array<double, 4> values = {design.Rn, design.L1, design.C1, design.Ff};
  const std::array<const char*, 4> units = {"Ohm", "H", "F", "Hz"};
  for (std::size_t i = 0; i < 4; ++i)
    results_[i]->setText(FromStd(design::FormatEngineering(values[i], units[i], 4, separator_)));
  status_->clear();
  ShowParts();
}

void ResultsPanel::ShowNone(const QString& reason) {
  design_.reset();
  for (QLineEdit* field : results_) field->setText(kNone);
  status_->setText(tr("No design: %1").arg(reason));
  ShowParts();
}

void ResultsPanel::ShowParts() {
  const auto series = Series();
  for (QLineEdit* field : parts_) field->setEnabled(series.has_value());
  if (!series || !design_) {
    for (QLineEdit* field : parts_) field->setText(series ? kNone : QString());
    return;
  }
  const design::StandardParts parts = design::PickStandardParts(*design_, *series);
  const int digits = design::SignificantDigits(*series);
  parts_[0]->setText(FromStd(design::FormatEngineering(parts.L, "H", digits, separator_)));
  parts_[1]->setText(FromStd(design::FormatEngineering(parts.C, "F", digits, separator_)));
  parts_[2]->setText(FromStd(design::FormatSignificant(parts.q, 4, separator_)));
  parts_[3]->setText(FromStd(design::FormatEngineering(parts.Ff, "Hz", 4, separator_)));
}

std::optional<design::ESeries> ResultsPanel::Series() const {
  if (series_->currentIndex() <= 0) return std::nullopt;
  return static_cast<design::ESeries>(series_->currentIndex() - 1);
}

void ResultsPanel::SetSeries(std::optional<design::ESeries> series) {
  series_->setCurrentIndex(series ? static_cast<int>(*series) + 1 : 0);
}

QString ResultsPanel::Result(std::size_t index) const {
  return design_ ? results_[index]->text() : QString();
}

QString ResultsPanel::Part(std::size_t index) const {
  return design_ && Series() ? parts_[index]->text() : QString();
}

QString ResultsPanel::Status() const { return status_->text(); }

QString ResultsPanel::AsText() const {
  if (!design_) return status_->text() + QLatin1Char('\n');
  QString text;
  for (std::size_t i = 0; i < 4; ++i)
    text += QString::fromUtf8(kResultNames[i]) + QStringLiteral(" = ") + results_[i]->text() +
            QLatin1Char('\n');
  return text;
}

}  // namespace quembrel::designer
