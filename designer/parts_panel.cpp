/*
 * Shows a parts list as a read-only table under a line of text that tells what the values are.
 * ShowList() and ShowNone() each replace the whole content, so the panel keeps no copy of the list
 * and the getters read the texts back from the widgets. The Column enum gives the order for the
 * headings, the cells and Text() alike.
 */
#include "designer/parts_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "designer/engineer_units.h"

namespace quembrel::designer {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

PartsPanel::PartsPanel(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  values_ = new QLabel(this);
  values_->setObjectName(QStringLiteral("parts_values"));
  values_->setWordWrap(true);
  values_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  values_->setAccessibleName(tr("What the values are"));
  column->addWidget(values_);

  table_ = new QTableWidget(0, kColumnCount, this);
  table_->setObjectName(QStringLiteral("parts_table"));
  table_->setAccessibleName(tr("Parts list"));
  // The headings follow the Column enum: a new column needs its place there, here and in the texts
  // of ShowList().
  table_->setHorizontalHeaderLabels({tr("Part"), tr("Figure"), tr("Value"), tr("Rating")});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setWordWrap(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  column->addWidget(table_, 1);
}

void PartsPanel::ShowList(const design::PartsList& list) {
  const bool units = DrawsEngineerUnits(font());
  QString values = Q(list.values);
  if (!values.isEmpty()) values[0] = values[0].toUpper();
  values_->setText(values + QLatin1Char('.'));
  table_->setRowCount(static_cast<int>(list.rows.size()));
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const design::PartsListRow& row = list.rows[i];
    const int r = static_cast<int>(i);
    // Compares with the row before only, so a part's rows must be adjacent: parts L, L, C show
    // "L", "", "C", while L, C, L would name L twice.
    const bool first = i == 0 || list.rows[i - 1].part != row.part;
    const QString texts[kColumnCount] = {first ? Q(row.part) : QString(), Q(row.key),
                                         EngineerUnits(Q(row.cell.human), units), Q(row.rating)};
    for (int c = 0; c < kColumnCount; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      // The whole row in a tooltip, whatever the columns' widths cut.
      item->setToolTip(Q(row.part) + QStringLiteral(": ") + Q(row.rating) + QStringLiteral(" = ") +
                       texts[kValue]);
      // The table takes ownership of the item and deletes the one it replaces, so a new item is
      // made for each cell every time.
      table_->setItem(r, c, item);
    }
  }
  table_->resizeColumnsToContents();
}

// An empty reason leaves the line blank instead of a sentence without its end.
void PartsPanel::ShowNone(const QString& reason) {
  values_->setText(reason.isEmpty() ? QString() : tr("No parts list: %1.").arg(reason));
  table_->setRowCount(0);
}

QString PartsPanel::Values() const { return values_->text(); }

int PartsPanel::RowCount() const { return table_->rowCount(); }

QString PartsPanel::Text(int row, Column column) const {
  // item() gives null for a cell outside the table, which is returned as an empty text.
  const QTableWidgetItem* item = table_->item(row, column);
  return item != nullptr ? item->text() : QString();
}

}  // namespace quembrel::designer
