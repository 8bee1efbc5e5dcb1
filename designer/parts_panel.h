// The parts list to order from, as the design session gives it: a line
// saying what the values are, then a row per part and rating (the part's
// name on its first row), with µ and Ω where the font has them. Without a
// design the table is empty and the line says why.
#pragma once

#include <QString>
#include <QWidget>

#include "design/table/parts_list.h"

class QLabel;
class QTableWidget;

namespace quembrel::designer {

class PartsPanel : public QWidget {
  Q_OBJECT

 public:
  // The table's columns, in order.
  enum Column { kPart, kKey, kValue, kRating, kColumnCount };

  explicit PartsPanel(QWidget* parent = nullptr);

  void ShowList(const design::PartsList& list);
  void ShowNone(const QString& reason);

  // What the panel shows: the line above the table, the number of rows and
  // a cell's text.
  QString Values() const;
  int RowCount() const;
  QString Text(int row, Column column) const;

 private:
  QLabel* values_ = nullptr;
  QTableWidget* table_ = nullptr;
};

}  // namespace quembrel::designer
