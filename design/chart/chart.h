// The chart of a sweep: L1, C1 and Ff against the swept input, laid out once
// as a scene of plain shapes in pixels (chart_shapes.h), so that the SVG
// writer and a QPainter draw the same picture.
//
// Three panels share one x axis, one curve each, each with the axis of its own
// unit (chart_axis.h: logarithmic when the values span more than a decade, or,
// for x, when the sweep was logarithmic) and its title in a corner the curve
// leaves free (chart_title.h), naming the unit its tick labels read in
// ("L1 (mH)" beside 2 mH, 5 mH, 10 mH; "L1 (H)" beside 500 uH, 1 mH); the x
// axis's title alike. Every axis is linear for data marked linear
// (a waveform). A point that is not a finite number, or not
// above 0 on a logarithmic axis, breaks its curve.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "design/chart/chart_axis.h"
#include "design/chart/chart_shapes.h"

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

struct ChartPanel {
  ChartAxis y;
  ChartRect frame;
  std::size_t curve;  // index into ChartData::curves
};

// Everything to draw, in drawing order: background, grid lines, the panels'
// frames, curves, markers, texts.
struct ChartScene {
  double width = 0, height = 0;
  ChartColor background{255, 255, 255};
  ChartAxis x;
  std::vector<ChartPanel> panels;
  std::vector<ChartLine> grid;
  std::vector<ChartPolyline> curves;  // a curve may be several polylines where it breaks
  std::vector<ChartMarker> markers;
  std::vector<ChartText> texts;
};

// The curve colours, by curve index (L1 blue, C1 orange, Ff green).
ChartColor CurveColor(std::size_t index);

// Lays out the chart in width × height pixels (at least 200 × 200 are used).
ChartScene LayoutChart(const ChartData& data, double width, double height);

}  // namespace quembrel::design
