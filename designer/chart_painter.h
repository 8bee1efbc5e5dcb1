// Paints a chart scene with QPainter, shape for shape as the SVG writer
// writes it, in the scene's own pixel units: the caller's transform and
// device pixel ratio decide how sharp it lands.
#pragma once

#include <QFont>

#include "design/chart/chart.h"

class QPainter;

namespace quembrel::designer {

// Texts use family's face at the scene's pixel sizes, their units with µ and
// Ω where the face has them (the SVG keeps the scene's ASCII).
void PaintChartScene(QPainter& painter, const design::ChartScene& scene, const QString& family);

}  // namespace quembrel::designer
