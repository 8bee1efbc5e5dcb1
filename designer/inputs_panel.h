// The six inputs in the window's order and tab order, each with its unit, a
// tooltip saying what it is, and room beside it for the reason when its text
// has no physical meaning.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <array>
#include <string>

#include "design/si_design.h"

class QAction;
class QLabel;
class QLineEdit;

namespace quembrel::designer {

class InputsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit InputsPanel(QWidget* parent = nullptr);

  QLineEdit* Edit(design::Input input) const;
  // The texts as typed, UTF-8, in input order.
  std::array<std::string, design::kInputCount> Texts() const;
  QStringList TextList() const;
  void SetTexts(const QStringList& texts);

  // Marks an input as unusable and says why beside it; Unmark takes that back.
  void Mark(design::Input input, const QString& reason);
  void Unmark(design::Input input);
  QString Reason(design::Input input) const;

 signals:
  void Changed();

 private:
  struct Row {
    QLineEdit* edit = nullptr;
    QLabel* reason = nullptr;
    QAction* warning = nullptr;
  };
  std::array<Row, design::kInputCount> rows_;
};

}  // namespace quembrel::designer
