/*
 * Draws a laid-out chart scene through a caller's painter. Shapes go down from back to front:
 * background, grid, panel frames, curves, markers, then texts, so a later one covers an earlier
 * one. The painter's state is saved first and restored at the end, which leaves the caller's pen,
 * brush, font and render hints as they were.
 */
#include "designer/chart_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "designer/engineer_units.h"

namespace quembrel::designer {
namespace {

QColor ToQColor(design::ChartColor c) { return QColor(c.r, c.g, c.b); }
QPointF ToQPoint(design::ChartPoint p) { return QPointF(p.x, p.y); }

void PaintText(QPainter& painter, const design::ChartText& text, const QString& family,
               bool engineer_units) {
  QFont font(family);
  // Qt wants a whole pixel size above 0, so 11.6 becomes 12 and 0.3 becomes 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(text.size))));
  font.setBold(text.bold);
  painter.setFont(font);
  painter.setPen(ToQColor(text.color));
  // Units are replaced before measuring, since the new letters can change the width the anchor is
  // worked out from.
  const QString s =
      EngineerUnits(QString::fromUtf8(text.text.data(), static_cast<qsizetype>(text.text.size())),
                    engineer_units);
  const double width = QFontMetricsF(font).horizontalAdvance(s);
  double x = text.at.x;
  // drawText starts at the left end of the baseline, so for a text 40 wide at x = 100 a middle
  // anchor starts at 80 and an end anchor at 60.
  if (text.anchor == design::TextAnchor::kMiddle) x -= width / 2;
  if (text.anchor == design::TextAnchor::kEnd) x -= width;
  painter.drawText(QPointF(x, text.at.y), s);
}

}  // namespace

void PaintChartScene(QPainter& painter, const design::ChartScene& scene, const QString& family) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRectF(0, 0, scene.width, scene.height), ToQColor(scene.background));

  // Grid lines and frames sharp, curves and marks smooth, as an SVG viewer draws them.
  for (const auto& line : scene.grid) {
    painter.setPen(QPen(ToQColor(line.color), line.width));
    painter.drawLine(ToQPoint(line.from), ToQPoint(line.to));
  }
  // drawRect would fill the frame with the current brush and hide the grid under it.
  painter.setBrush(Qt::NoBrush);
  for (const auto& panel : scene.panels) {
    const design::ChartRect& frame = panel.frame;
    painter.setPen(QPen(ToQColor(frame.stroke), 1));
    painter.drawRect(QRectF(frame.x, frame.y, frame.width, frame.height));
  }

  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const auto& curve : scene.curves) {
    // A curve with a dot radius is drawn as separate filled dots, with no line joining them.
    if (curve.dot_radius > 0) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(ToQColor(curve.color));
      for (const auto& p : curve.points)
        painter.drawEllipse(ToQPoint(p), curve.dot_radius, curve.dot_radius);
      painter.setBrush(Qt::NoBrush);
      continue;
    }
    QPen pen(ToQColor(curve.color), curve.width);
    pen.setJoinStyle(Qt::RoundJoin);
    // Flat caps end the line exactly at its first and last points.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(curve.points.size()));
    for (const auto& p : curve.points) polygon << ToQPoint(p);
    painter.drawPolyline(polygon);
  }
  for (const auto& marker : scene.markers) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ToQColor(marker.color));
    painter.drawEllipse(ToQPoint(marker.center), marker.radius, marker.radius);
  }
  painter.setBrush(Qt::NoBrush);
  // Depends on the family alone, so it is asked once for the whole scene.
  const bool engineer_units = DrawsEngineerUnits(QFont(family));
  for (const auto& text : scene.texts) PaintText(painter, text, family, engineer_units);
  painter.restore();
}

}  // namespace quembrel::designer
