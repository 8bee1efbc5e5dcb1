// The design's four results, the choice of a standard series and the parts it
// gives beside the minimums, as the design table's cells word them, with µ
// and Ω where the font has them. The fields are read-only but selectable.
#pragma once

#include <QGroupBox>
#include <array>
#include <optional>
#include <vector>

#include "design/model/e_series.h"
#include "design/session/session.h"

class QComboBox;
class QLabel;

namespace quembrel::designer {

class MessageArea;
class ValueField;

class ResultsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit ResultsPanel(QWidget* parent = nullptr);

  // The design session's figures for the current Series().
  void ShowFigures(const design::FigureGroups& figures);
  // No results; reason says why.
  void ShowNone(const QString& reason);

  std::optional<design::ESeries> Series() const;
  void SetSeries(std::optional<design::ESeries> series);
  QComboBox* SeriesBox() const { return series_; }

  // Rn, L1, C1, Ff as shown ("6.632 mH"), empty when there is no design.
  QString Result(std::size_t index) const;
  // L, C, q, Ff of the standard parts, empty without a series or design.
  QString Part(std::size_t index) const;
  QString Status() const;

 signals:
  void SeriesChanged();

 private:
  void EnableParts();

  std::array<ValueField*, 4> results_{};
  std::array<ValueField*, 4> parts_{};
  std::array<QLabel*, 4> part_labels_{};
  QComboBox* series_ = nullptr;
  MessageArea* status_ = nullptr;
  bool has_design_ = false;
};

}  // namespace quembrel::designer
