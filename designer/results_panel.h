// The design's four results in engineering notation, the choice of a
// standard series and the parts it gives beside the minimums. The fields are
// read-only but selectable; AsText() is what Ctrl+C copies.
#pragma once

#include <QGroupBox>
#include <array>
#include <optional>

#include "design/e_series.h"
#include "design/si_design.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace quembrel::designer {

class ResultsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit ResultsPanel(QWidget* parent = nullptr);

  void ShowDesign(const design::Design& design, char decimal_separator);
  // No results; reason says why.
  void ShowNone(const QString& reason);

  std::optional<design::ESeries> Series() const;
  void SetSeries(std::optional<design::ESeries> series);
  QComboBox* SeriesBox() const { return series_; }

  // Rn, L1, C1, Ff as shown ("6.366 mH"), empty when there is no design.
  QString Result(std::size_t index) const;
  // L, C, q, Ff of the standard parts, empty without a series or design.
  QString Part(std::size_t index) const;
  QString Status() const;
  // "Rn = 6.000 Ohm\nL1 = 6.366 mH\nC1 = 8.356 mF\nFf = 21.82 Hz\n", or the reason.
  QString AsText() const;

 signals:
  void SeriesChanged();

 private:
  void ShowParts();

  std::array<QLineEdit*, 4> results_{};
  std::array<QLineEdit*, 4> parts_{};
  QComboBox* series_ = nullptr;
  QLabel* status_ = nullptr;
  std::optional<design::Design> design_;
  char separator_ = '.';
};

}  // namespace quembrel::designer
