#include "designer/chart_widget.h"

#include <QPainter>

#include "designer/chart_painter.h"

namespace quembrel::designer {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
  setAccessibleName(tr("Chart of the design"));
  // The scene fills every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartWidget::SetData(design::ChartData data, std::vector<ChartGuide> guides) {
  data_ = std::move(data);
  guides_ = std::move(guides);
  reason_.clear();
  Relayout();
}

void ChartWidget::Clear(const QString& reason) {
  data_.reset();
  reason_ = reason;
  scene_ = {};
  setAccessibleDescription(reason);
  update();
}

design::ChartScene ChartWidget::SceneAt(double width, double height) const {
  if (!data_) return {};
  design::ChartScene scene = design::LayoutChart(*data_, width, height);
  AddGuides(scene, guides_);
  return scene;
}

void ChartWidget::Relayout() {
  scene_ = SceneAt(width(), height());
  setAccessibleDescription(QString::fromStdString(data_ ? data_->title : std::string()));
  update();
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (data_) Relayout();
}

void ChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (data_) {
    PaintChartScene(painter, scene_, font().family());
    return;
  }
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                   reason_.isEmpty() ? tr("No chart") : tr("No chart: %1").arg(reason_));
}

}  // namespace quembrel::designer
