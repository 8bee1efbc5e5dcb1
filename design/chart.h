// The chart of a sweep: L1, C1 and Ff against the swept input, laid out once
// as a scene of plain shapes in pixels, so that the SVG writer and a QPainter
// draw the same picture.
//
// Three panels share one x axis, one curve each, each with the axis of its own
// unit. An axis is logarithmic when its values are all above 0 and span more
// than a decade (max > 10·min), or, for x, when the sweep was logarithmic and
// its points are above 0; else linear with ticks at 1, 2 or 5 times a power of
// ten; every axis is linear for data marked linear. A point that is not a finite number, or not
// above 0 on a logarithmic axis, breaks its curve.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quembrel::design {

struct ChartCurve {
  std::string name;            // "L1"
  std::string unit;            // "H"
  std::vector<double> values;  // one per x value
  // Tick labels carry the unit with an SI prefix ("10 mH"); when false they
  // are bare numbers and only the panel's title names the unit.
  bool prefixed_unit = true;
};

struct ChartData {
  std::string title;
  std::string x_name;  // "q"
  std::string x_unit;  // "" or "Hz"
  std::vector<double> x;
  bool x_logarithmic = false;  // the sweep was logarithmic
  // Every axis linear whatever its span: a waveform, whose shape a
  // logarithmic axis would distort.
  bool linear = false;
  std::vector<ChartCurve> curves;
  // A design to mark on each curve: its x and one y per curve.
  std::optional<double> mark_x;
  std::vector<double> mark_y;
};

struct ChartColor {
  std::uint8_t r, g, b;
};

struct ChartPoint {
  double x, y;
};

// Maps data values to pixels along one direction.
struct ChartAxis {
  double min = 0, max = 1;              // data range shown
  double pixel_min = 0, pixel_max = 1;  // where min and max land (pixel_max < pixel_min for y)
  bool logarithmic = false;
  std::vector<double> ticks;        // labelled values
  std::vector<double> minor_ticks;  // unlabelled grid lines
  double Map(double value) const;
  bool Shows(double value) const;  // finite, and above 0 on a logarithmic axis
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
  ChartPoint center;
  double radius;
  ChartColor color;
};

struct ChartPanel {
  ChartAxis y;
  ChartRect frame;
  std::size_t curve;  // index into ChartData::curves
};

// Everything to draw, in drawing order: background, grid lines, frames,
// curves, markers, texts.
struct ChartScene {
  double width = 0, height = 0;
  ChartColor background{255, 255, 255};
  ChartAxis x;
  std::vector<ChartPanel> panels;
  std::vector<ChartLine> grid;
  std::vector<ChartRect> frames;
  std::vector<ChartPolyline> curves;  // a curve may be several polylines where it breaks
  std::vector<ChartMarker> markers;
  std::vector<ChartText> texts;
};

// The curve colours, by curve index (L1 blue, C1 orange, Ff green).
ChartColor CurveColor(std::size_t index);

// Lays out the chart in width × height pixels (at least 200 × 200 are used).
ChartScene LayoutChart(const ChartData& data, double width, double height);

// A tick label: the value with up to 3 significant digits and the SI prefix
// of FormatEngineering, trailing zeros dropped ("10 mH", "2.5 kHz"); without
// a unit, or without a prefixed one, the bare number with up to 6 digits
// ("0.5", "0.03", "40000", "1.5e+06").
std::string TickLabel(double value, const std::string& unit, bool prefixed_unit = true);

}  // namespace quembrel::design
