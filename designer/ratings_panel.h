// What to order the parts by, under the design: each rating and check of the
// design table with its label and its text (µ and Ω where the font has
// them), in two columns, or three where the box is wide enough (a low
// window widens it rather than scroll), each then under its column key
// ("VC_power_on", as quembrel-calc names it), its words in its tooltip,
// as a label cut short would leave several alike; behind a real rectifier, what the transformer and
// the diodes must be, under a heading of their own; then the table's warnings in an area of fixed
// height, so that a longer or shorter warning never moves the controls around it.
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

  // The design session's ratings, the source's figures (none: the heading
  // and its rows are hidden) and the warnings.
  void ShowFigures(const std::vector<design::Figure>& ratings,
                   const std::vector<design::Figure>& source,
                   const std::vector<std::string>& warnings);
  void ShowNone();

  // The figure's text as shown ("3.999 A"), its label, by its column key
  // ("IL_peak"); empty for a key the panel does not show or without a design.
  QString Figure(std::string_view key) const;
  QString Label(std::string_view key) const;
  // The warnings as shown, one a line.
  QStringList Warnings() const;
  QLabel* WarningArea() const { return warnings_; }
  // "Transformer and diodes", shown with a source.
  QLabel* SourceHeading() const { return source_heading_; }
  // The width the box needs for this many columns of figures, and how many
  // it shows.
  int WidthFor(int columns) const;
  int Columns() const { return columns_; }

  // As narrow as two columns, whatever it shows now.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Row {
    std::string key;
    bool source = false;  // of the source's group
    bool losses = false;  // shown only with the losses' figures
    QString sentence;     // what it is, in words
    QLabel* label = nullptr;
    QLabel* value = nullptr;
  };
  const Row* Find(std::string_view key) const;
  // losses: the losses' figures alone, which come last in the table.
  void MakeRows(design::FigureGroup group, bool losses = false);
  // The rows of a block (the ratings, the losses' or the source's) in the
  // grid, columns_ wide from first_row on; returns the next free row.
  int PlaceRows(bool source, bool losses, int first_row);
  // Lays the grid out again for the columns its width takes.
  void Arrange();
  void ShowSource(bool shown);
  void ShowLosses(bool shown);

  std::vector<Row> rows_;
  QLabel* source_heading_ = nullptr;
  QLabel* warnings_ = nullptr;
  bool has_design_ = false;
  int columns_ = 0;
};

}  // namespace quembrel::designer
