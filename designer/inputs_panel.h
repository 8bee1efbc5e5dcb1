// The six inputs in the window's order and tab order, each with its unit and
// a tooltip saying what it is. A text without physical meaning puts a warning
// in its field and its reason in the room under the fields. An input the design takes from
// elsewhere (fc and Em1 of an ideal rectifier) shows that value, greyed, and keeps the text typed
// for when it is the user's again.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <array>
#include <optional>
#include <string>

#include "design/model/si_design.h"

class QAction;
class QLineEdit;

namespace quembrel::designer {

class MessageArea;

class InputsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit InputsPanel(QWidget* parent = nullptr);

  QLineEdit* Edit(design::Input input) const;
  // The texts as typed, UTF-8, in input order; for a derived input, the text
  // typed before it was derived.
  std::array<std::string, design::kInputCount> Texts() const;
  QStringList TextList() const;
  // The texts in the fields, derived values included.
  QStringList ShownTexts() const;
  void SetTexts(const QStringList& texts);

  // Marks an input as unusable and says why; Unmark takes that back.
  void Mark(design::Input input, const QString& reason);
  void Unmark(design::Input input);
  QString Reason(design::Input input) const;

  // Shows value in place of the typed text and greys the field; none gives
  // the field back with its typed text.
  void ShowDerived(design::Input input, const std::optional<QString>& value);
  bool IsDerived(design::Input input) const;

 signals:
  void Changed();

 private:
  struct Row {
    QLineEdit* edit = nullptr;
    QString reason;  // empty while the text has a meaning
    QAction* warning = nullptr;
    std::optional<QString> typed;  // set while the field shows a derived value
  };
  void ShowReasons();

  std::array<Row, design::kInputCount> rows_;
  MessageArea* messages_ = nullptr;
};

}  // namespace quembrel::designer
