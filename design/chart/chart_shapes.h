// The plain shapes a chart scene is made of, in pixels with y growing
// downwards; the SVG writer and the designer's QPainter draw them alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quembrel::design {

struct ChartColor {
  std::uint8_t r, g, b;
};

struct ChartPoint {
  double x, y;
};

enum class TextAnchor { kStart, kMiddle, kEnd };

struct ChartLine {
  ChartPoint from, to;
  ChartColor color;
  double width;
};
struct ChartRect {
  double x, y, width, height;
  ChartColor stroke;
};
struct ChartPolyline {
  std::size_t curve;  // index into ChartData::curves
  std::vector<ChartPoint> points;
  ChartColor color;
  double width;
  // Above 0: a dot of this radius at each point, the points not joined (a
  // whole-number input has nothing between them; a lone point no line).
  double dot_radius = 0;
};
struct ChartText {
  ChartPoint at;  // the baseline's anchor point
  std::string text;
  TextAnchor anchor;
  double size;  // pixels
  ChartColor color;
  bool bold;
};
struct ChartMarker {
  std::size_t curve;  // the curve it marks a point of
  ChartPoint center;
  double radius;
  ChartColor color;
};

}  // namespace quembrel::design
