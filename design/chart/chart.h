// A chart of curves against one x axis, laid out once as a scene of plain
// shapes in pixels (chart_shapes.h), so that the SVG writer and a QPainter
// draw the same picture: the sweep's L1, C1 and Ff, the gain, a waveform.
//
// Each curve has a panel of its own, one above the other, with the axis of
// its own unit (chart_axis.h: logarithmic when the values span more than a
// decade, or, for x, when the sweep was logarithmic) and its title in a
// corner the curve leaves free (chart_title.h), naming the unit its tick
// labels read in ("L1 (mH)" beside 2 mH, 5 mH, 10 mH; "L1 (H)" beside
// 500 uH, 1 mH) and the offset they are read from ("Vout − 12 V (uV)"); the
// x axis's title alike. With one_axis, every curve shares one panel and one
// axis, and the title names each curve in its colour. Every axis is linear
// for data marked linear (a waveform). A point that is not a finite number,
// or not above 0 on a logarithmic axis, breaks its curve; a point left alone
// is drawn as a dot, and so is every point of whole-number x (m), whose
// curves have nothing between their points. Without a single point to draw
// there are no axes, only the title and why.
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

// A point marked on a curve: the design, a resonance peak.
struct ChartMark {
  std::size_t curve;  // index into ChartData::curves
  double x, y;
};

// A labelled horizontal line across the panel of a curve, at y in the
// curve's unit (the gain's target); the panel's axis reaches it.
struct ChartLevel {
  std::size_t curve;
  double y;
  std::string label;
};

struct ChartData {
  std::string title;
  std::string x_name;  // "q"
  std::string x_unit;  // "" or "Hz"
  std::vector<double> x;
  bool x_logarithmic = false;  // the sweep was logarithmic
  // The x values are whole numbers (m): a linear axis of whole-number ticks,
  // and dots.
  bool x_whole = false;
  // Every axis linear whatever its span: a waveform, whose shape a
  // logarithmic axis would distort.
  bool linear = false;
  // Every curve in one panel on one y axis: gains in dB, to be compared.
  bool one_axis = false;
  std::vector<ChartCurve> curves;
  std::vector<ChartMark> marks;
  std::vector<ChartLevel> levels;
  // Why no point has a value, told in place of the panels when none has.
  std::string no_point_reason;
};

struct ChartPanel {
  ChartAxis y;
  ChartRect frame;
  std::size_t curve;  // index into ChartData::curves: its curve, the first of them on one axis
};

// Everything to draw, in drawing order: background, grid lines, the panels'
// frames, curves, markers, texts.
struct ChartScene {
  double width = 0, height = 0;
  ChartColor background{255, 255, 255};
  ChartAxis x;
  std::vector<ChartPanel> panels;  // none when there is no point to draw
  std::vector<ChartLine> grid;
  std::vector<ChartPolyline> curves;  // a curve may be several polylines where it breaks
  std::vector<ChartMarker> markers;
  std::vector<ChartText> texts;
};

// The curve colours, by curve index (L1 blue, C1 orange, Ff green).
ChartColor CurveColor(std::size_t index);

// Whether data has a point to draw: a finite x with a finite value of a curve.
bool HasPoint(const ChartData& data);

// Lays out the chart in width × height pixels (at least 200 × 200 are used).
ChartScene LayoutChart(const ChartData& data, double width, double height);

}  // namespace quembrel::design
