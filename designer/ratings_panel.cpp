#include "designer/ratings_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <algorithm>

#include "designer/engineer_units.h"

namespace quembrel::designer {
namespace {

// Room for this many lines of warnings, whatever they say.
constexpr int kWarningLines = 4;
// Between two columns of figures; three of them where the box is wide.
constexpr int kColumnGap = 16;
constexpr int kMostColumns = 3;

// Stands in a value's place when there is no figure for it.
const QString kNone = QStringLiteral("\u2014");

// A rating's label: its words where they fit whole, else its column key
// ("VC_power_on_no_load"), as quembrel-calc names it. Cut short, several
// sentences would read alike ("Capacitor voltage, peak a..."). The size it
// asks for is the words' either way, so that the layout never swings
// between the two.
class RatingLabel : public QLabel {
 public:
  RatingLabel(const QString& sentence, const QString& key, QWidget* parent)
      : QLabel(sentence, parent), sentence_(sentence), key_(key) {}
  // Keys only, whatever the room (three columns).
  void SetKeysOnly(bool keys_only) {
    keys_only_ = keys_only;
    Choose();
  }
  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(sentence_) + 2 * margin(), QLabel::sizeHint().height()};
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Choose();
  }

 private:
  void Choose() {
    const bool fits = fontMetrics().horizontalAdvance(sentence_) + 2 * margin() <= width();
    const QString& text = !keys_only_ && fits ? sentence_ : key_;
    if (text != this->text()) setText(text);
  }
  QString sentence_, key_;
  bool keys_only_ = false;
};

// Raises the first letter alone and leaves the rest, so symbols and units further on keep their
// case. An empty text stays empty.
QString Sentence(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (!s.isEmpty()) s[0] = s[0].toUpper();
  return s;
}

}  // namespace

RatingsPanel::RatingsPanel(QWidget* parent) : QGroupBox(tr("Ratings and checks"), parent) {
  auto* grid = new QGridLayout(this);
  // Rows of a table, read across: tighter than a form's, so that all of
  // them fit a low screen beside the inputs.
  grid->setVerticalSpacing(std::max(1, fontMetrics().lineSpacing() / 7));
  MakeRows(design::FigureGroup::kRatings);
  MakeRows(design::FigureGroup::kRatings, true);
  source_heading_ = new QLabel(tr("Transformer and diodes"), this);
  source_heading_->setObjectName(QStringLiteral("source_heading"));
  QFont bold = source_heading_->font();
  bold.setBold(true);
  source_heading_->setFont(bold);
  MakeRows(design::FigureGroup::kSource);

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
  columns_ = 2;
  Arrange();
  ShowSource(false);
  ShowLosses(false);
}

void RatingsPanel::MakeRows(design::FigureGroup group, bool losses) {
  // The figure table with every group, so that the columns' labels are its
  // own; the losses' figures come last.
  const std::vector<design::TableColumn> columns =
      design::DesignColumns(std::nullopt, false, true, false, true);
  const std::vector<design::FigureGroup> groups =
      design::ColumnGroups(std::nullopt, false, true, false, true);
  const std::size_t first_loss = design::DesignColumns(std::nullopt, false, true).size();
  for (std::size_t column = losses ? first_loss : 0;
       column < (losses ? columns.size() : first_loss); ++column) {
    if (groups[column] != group) continue;
    Row row;
    row.key = columns[column].key;
    row.source = group == design::FigureGroup::kSource;
    row.losses = losses;
    const QString key = QString::fromStdString(row.key);
    const QString label =
        Sentence(design::ColumnLabel(column, std::nullopt, false, true, false, true));
    row.sentence = label;
    row.label = new RatingLabel(label, key, this);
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
    rows_.push_back(std::move(row));
  }
}

int RatingsPanel::PlaceRows(bool source, bool losses, int first_row) {
  auto* grid = static_cast<QGridLayout*>(layout());
  std::vector<const Row*> shown;
  for (const Row& row : rows_)
    if (row.source == source && row.losses == losses) shown.push_back(&row);
  if (shown.empty()) return first_row;
  // Down each column, then across: for the ratings, the choke and capacitor
  // first, light load and resonance after.
  const auto columns = static_cast<std::size_t>(columns_);
  const std::size_t per_column = (shown.size() + columns - 1) / columns;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int r = first_row + static_cast<int>(i % per_column);
    const int c = static_cast<int>(i / per_column) * 3;
    grid->addWidget(shown[i]->label, r, c);
    grid->addWidget(shown[i]->value, r, c + 1);
  }
  return first_row + static_cast<int>(per_column);
}

void RatingsPanel::Arrange() {
  auto* grid = static_cast<QGridLayout*>(layout());
  for (const Row& row : rows_) {
    grid->removeWidget(row.label);
    grid->removeWidget(row.value);
    static_cast<RatingLabel*>(row.label)->SetKeysOnly(columns_ > 2);
  }
  grid->removeWidget(source_heading_);
  grid->removeWidget(warnings_);
  const int span = 3 * columns_ - 1;
  int row = PlaceRows(false, false, 0);
  row = PlaceRows(false, true, row);
  grid->addWidget(source_heading_, row++, 0, 1, span);
  row = PlaceRows(true, false, row);
  grid->addWidget(warnings_, row, 0, 1, span);
  for (int c = 0; c < 3 * kMostColumns; ++c) {
    const bool used = c < span;
    grid->setColumnStretch(c, used && c % 3 == 1 ? 1 : 0);
    grid->setColumnMinimumWidth(c, used && c % 3 == 2 ? kColumnGap : 0);
  }
}

int RatingsPanel::WidthFor(int columns) const {
  const auto* grid = static_cast<const QGridLayout*>(layout());
  int label = 0, value = 0;
  for (const Row& row : rows_) {
    label = std::max(label, row.label->minimumWidth());
    value = std::max(value, row.value->minimumWidth());
  }
  const int spacing = std::max(0, grid->horizontalSpacing());
  const QMargins outer = contentsMargins(), inner = grid->contentsMargins();
  return outer.left() + outer.right() + inner.left() + inner.right() +
         columns * (label + spacing + value) + (columns - 1) * (kColumnGap + 2 * spacing);
}

QSize RatingsPanel::minimumSizeHint() const {
  return {WidthFor(2), QGroupBox::minimumSizeHint().height()};
}

QSize RatingsPanel::sizeHint() const { return {WidthFor(2), QGroupBox::sizeHint().height()}; }

void RatingsPanel::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  const int columns = width() >= WidthFor(kMostColumns) ? kMostColumns : 2;
  if (columns == columns_) return;
  columns_ = columns;
  Arrange();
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
    row.value->setToolTip(row.sentence + QStringLiteral(": ") + row.value->text());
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
    row.value->setToolTip(row.sentence);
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
  // A source's figure is shown only with its heading.
  const bool shown = row != nullptr && (!row->source || !source_heading_->isHidden());
  return shown && has_design_ ? row->value->text() : QString();
}

QString RatingsPanel::Label(std::string_view key) const {
  const Row* row = Find(key);
  return row != nullptr ? row->sentence : QString();
}

// Splitting an empty text would give a list with one empty string, hence the check. A warning with
// a line break inside would come back as two entries.
QStringList RatingsPanel::Warnings() const {
  return warnings_->text().isEmpty() ? QStringList() : warnings_->text().split(QLatin1Char('\n'));
}

}  // namespace quembrel::designer
