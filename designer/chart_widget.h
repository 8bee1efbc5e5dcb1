// The chart on screen: lays out the chart data at the widget's size
// with the same code as the SVG export, and paints the scene. Without data it
// shows why there is no chart. Its accessible description sums it up.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "design/chart/chart.h"
#include "design/chart/gain_chart.h"

namespace quembrel::designer {

class ChartWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ChartWidget(QWidget* parent = nullptr);

  // guides are drawn over the laid-out chart, at every size. mark_what names
  // the points marked on the curves in the summary a screen reader hears.
  void SetData(design::ChartData data, std::vector<design::ChartGuide> guides = {},
               const QString& mark_what = tr("The design"));
  // No chart; reason says why ("q must be greater than 0").
  void Clear(const QString& reason);

  // What a screen reader hears of the chart: what is plotted over which
  // range, and the marked points' values; or why there is no chart.
  //   "L1, C1 and Ff against fc, from 25 Hz to 400 Hz, logarithmic.
  //    The design at fc = 100 Hz: L1 = 6.632 mH, C1 = 8.016 mF, Ff = 21.83 Hz."
  // Marks at different places are told each with its own:
  //   "... The resonance peaks: gain without damping = 16.41 dB at f = 21.7 Hz,
  //    gain with damping = 6 dB at f = 15.1 Hz."
  QString Summary() const { return accessibleDescription(); }

  bool HasChart() const { return data_.has_value(); }
  const QString& Reason() const { return reason_; }
  // The scene as laid out for the current size (empty without a chart).
  const design::ChartScene& Scene() const { return scene_; }
  // The same chart laid out at another size, for the exports.
  design::ChartScene SceneAt(double width, double height) const;

  QSize sizeHint() const override { return {640, 460}; }
  QSize minimumSizeHint() const override { return {320, 280}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Relayout();
  QString NoChartText() const;
  QString SummaryOf(const design::ChartData& data) const;

  std::optional<design::ChartData> data_;
  std::vector<design::ChartGuide> guides_;
  design::ChartScene scene_;
  QString reason_;
  QString mark_what_;
};

}  // namespace quembrel::designer
