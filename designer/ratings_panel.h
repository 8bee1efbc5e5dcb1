// What to order the parts by, under the design: each rating and check of the
// design table with its label and its text (µ and Ω where the font has
// them), then the table's warnings in an area of fixed height, so that a
// longer or shorter warning never moves the controls around it.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <optional>
#include <string_view>
#include <vector>

#include "design/session/session.h"

class QLabel;

namespace quembrel::designer {

class RatingsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit RatingsPanel(QWidget* parent = nullptr);

  // The design session's ratings and warnings.
  void ShowFigures(const std::vector<design::Figure>& ratings,
                   const std::vector<std::string>& warnings);
  void ShowNone();

  // The figure's text as shown ("3.999 A"), its label, by its column key
  // ("IL_peak"); empty for a key the panel does not show or without a design.
  QString Figure(std::string_view key) const;
  QString Label(std::string_view key) const;
  // The warnings as shown, one a line.
  QStringList Warnings() const;
  QLabel* WarningArea() const { return warnings_; }

 private:
  struct Row {
    std::string key;
    QLabel* label = nullptr;
    QLabel* value = nullptr;
  };
  const Row* Find(std::string_view key) const;

  std::vector<Row> rows_;
  QLabel* warnings_ = nullptr;
  bool has_design_ = false;
};

}  // namespace quembrel::designer
