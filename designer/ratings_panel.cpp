#include "designer/ratings_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

#include "designer/engineer_units.h"

namespace quembrel::designer {
namespace {

// Room for this many lines of warnings, whatever they say.
constexpr int kWarningLines = 4;

const QString kNone = QStringLiteral("\u2014");

QString Sentence(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

}  // namespace

RatingsPanel::RatingsPanel(QWidget* parent) : QGroupBox(tr("Ratings and checks"), parent) {
  auto* grid = new QGridLayout(this);
  int row = AddRows(design::FigureGroup::kRatings, 0);
  row = AddRows(design::FigureGroup::kRatings, row, true);
  source_heading_ = new QLabel(tr("Transformer and diodes"), this);
  source_heading_->setObjectName(QStringLiteral("source_heading"));
  QFont bold = source_heading_->font();
  bold.setBold(true);
  source_heading_->setFont(bold);
  grid->addWidget(source_heading_, row++, 0, 1, 5);
  row = AddRows(design::FigureGroup::kSource, row);
  grid->setColumnMinimumWidth(2, 16);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(4, 1);

  warnings_ = new QLabel(this);
  warnings_->setObjectName(QStringLiteral("warnings"));
  warnings_->setWordWrap(true);
  warnings_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  warnings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  warnings_->setAccessibleName(tr("Warnings"));
  warnings_->setFixedHeight(warnings_->fontMetrics().lineSpacing() * kWarningLines +
                            2 * warnings_->margin());
  QPalette warm = warnings_->palette();
  warm.setColor(QPalette::WindowText, QColor(170, 60, 0));
  warnings_->setPalette(warm);
  grid->addWidget(warnings_, row, 0, 1, 5);
  ShowSource(false);
  ShowLosses(false);
}

int RatingsPanel::AddRows(design::FigureGroup group, int first_row, bool losses) {
  auto* grid = static_cast<QGridLayout*>(layout());
  // The figure table with every group, so that the columns' labels are its
  // own; the losses' figures come last.
  const std::vector<design::TableColumn> columns =
      design::DesignColumns(std::nullopt, false, true, false, true);
  const std::vector<design::FigureGroup> groups =
      design::ColumnGroups(std::nullopt, false, true, false, true);
  const std::size_t first_loss = design::DesignColumns(std::nullopt, false, true).size();
  std::vector<std::size_t> shown;
  for (std::size_t c = losses ? first_loss : 0; c < (losses ? columns.size() : first_loss); ++c)
    if (groups[c] == group) shown.push_back(c);
  const std::size_t count = shown.size();
  // Two columns of figures: for the ratings, the choke and capacitor on the
  // left, light load and resonance on the right.
  const std::size_t per_column = (count + 1) / 2;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t column = shown[i];
    Row row;
    row.key = columns[column].key;
    row.source = group == design::FigureGroup::kSource;
    row.losses = losses;
    const QString key = QString::fromStdString(row.key);
    const QString label =
        Sentence(design::ColumnLabel(column, std::nullopt, false, true, false, true));
    row.label = new QLabel(label, this);
    row.label->setToolTip(label);
    row.value = new QLabel(kNone, this);
    // A long label or text ("above 630 V: no standard rating") is cut short
    // in a narrow window rather than widening it; the tooltip has it whole.
    row.label->setMinimumWidth(row.label->fontMetrics().averageCharWidth() * 16);
    row.value->setMinimumWidth(
        row.value->fontMetrics().horizontalAdvance(QStringLiteral("000.0 mOhm")));
    row.value->setObjectName(key);
    row.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row.value->setAccessibleName(label);
    row.value->setToolTip(label);
    const int r = first_row + static_cast<int>(i % per_column);
    const int c = static_cast<int>(i / per_column) * 3;
    grid->addWidget(row.label, r, c);
    grid->addWidget(row.value, r, c + 1);
    rows_.push_back(std::move(row));
  }
  return first_row + static_cast<int>(per_column);
}

void RatingsPanel::ShowSource(bool shown) {
  source_heading_->setVisible(shown);
  for (Row& row : rows_) {
    if (!row.source) continue;
    row.label->setVisible(shown);
    row.value->setVisible(shown);
  }
}

void RatingsPanel::ShowLosses(bool shown) {
  for (Row& row : rows_) {
    if (!row.losses) continue;
    row.label->setVisible(shown);
    row.value->setVisible(shown);
  }
}

void RatingsPanel::ShowFigures(const std::vector<design::Figure>& ratings,
                               const std::vector<design::Figure>& source,
                               const std::vector<std::string>& warnings) {
  has_design_ = true;
  const bool units = DrawsEngineerUnits(font());
  for (Row& row : rows_) {
    const std::vector<design::Figure>& figures = row.source ? source : ratings;
    const auto figure = std::find_if(figures.begin(), figures.end(),
                                     [&row](const design::Figure& f) { return f.key == row.key; });
    row.value->setText(figure == figures.end()
                           ? kNone
                           : EngineerUnits(QString::fromStdString(figure->cell.human), units));
    row.value->setToolTip(row.label->text() + QStringLiteral(": ") + row.value->text());
  }
  ShowSource(!source.empty());
  ShowLosses(std::any_of(ratings.begin(), ratings.end(), [this](const design::Figure& f) {
    const Row* row = Find(f.key);
    return row != nullptr && row->losses;
  }));
  QStringList lines;
  for (const std::string& warning : warnings)
    lines << EngineerUnits(Sentence(warning) + QLatin1Char('.'), units);
  warnings_->setText(lines.join(QLatin1Char('\n')));
  // The whole text, should it be longer than the area.
  warnings_->setToolTip(warnings_->text());
  warnings_->setAccessibleDescription(warnings_->text());
}

void RatingsPanel::ShowNone() {
  has_design_ = false;
  ShowSource(false);
  ShowLosses(false);
  for (Row& row : rows_) {
    row.value->setText(kNone);
    row.value->setToolTip(row.label->text());
  }
  warnings_->clear();
  warnings_->setToolTip(QString());
  warnings_->setAccessibleDescription(QString());
}

const RatingsPanel::Row* RatingsPanel::Find(std::string_view key) const {
  for (const Row& row : rows_)
    if (row.key == key) return &row;
  return nullptr;
}

QString RatingsPanel::Figure(std::string_view key) const {
  const Row* row = Find(key);
  // A source's figure is shown only with its heading, the losses' with them.
  const bool shown = row != nullptr && (!row->source || !source_heading_->isHidden()) &&
                     (!row->losses || !row->value->isHidden());
  return shown && has_design_ ? row->value->text() : QString();
}

QString RatingsPanel::Label(std::string_view key) const {
  const Row* row = Find(key);
  return row != nullptr ? row->label->text() : QString();
}

QStringList RatingsPanel::Warnings() const {
  return warnings_->text().isEmpty() ? QStringList() : warnings_->text().split(QLatin1Char('\n'));
}

}  // namespace quembrel::designer
