// A chart's axis: the range it shows, its ticks and their labels, and the
// mapping from values to pixels.
//
// ScaleAxis picks the scale: logarithmic when the finite values are all
// above 0 and either span more than a decade (max > 10·min) or the caller
// prefers it (a logarithmic sweep); else linear. A linear axis widens to
// ticks at 1, 2 or 5 times a power of ten ({2, 7} -> 2 .. 7 in steps of 1).
// A range within rounding of one value (a flat curve, a lone point) is shown
// linear, 1 % of the value either side of it ({5, 5} -> 4.95 .. 5.05, ticks
// 4.96 .. 5.04): the value sits in the middle. Whole numbers (m) are shown
// linear, half a unit beyond their ends, with ticks at whole numbers only
// ({1, 12} -> 0.5 .. 12.5, ticks 1, 2 .. 12; {3, 48} -> ticks 5, 10 .. 45,
// the others minor). A
// logarithmic axis shows exactly the values' range, labels the powers of ten
// (every n-th beyond 8 decades) and, within 3 decades, also 2 and 5 times
// them; the other digits are minor ticks, dropped beyond 4 decades; with
// fewer than two of these inside, it takes round linear steps ({3, 4} ->
// 3, 3.2 .. 4). linear keeps the axis linear whatever its values (a
// waveform).
//
// Tick labels are told apart: they take as many significant digits as their
// step needs (3 at least: ticks 21.81, 21.82 .. 21.85 read "21.81 Hz"), and
// where that would be more than kMaxTickDigits, the axis shows the ticks
// less an offset ("+2 uV", "-2 uV" beside "Vout − 12 V").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "design/chart/chart_shapes.h"

namespace quembrel::design {

// The most significant digits a tick label takes before the axis shows an offset.
inline constexpr int kMaxTickDigits = 6;

// Maps data values to pixels along one direction.
struct ChartAxis {
  double min = 0, max = 1;              // data range shown
  double pixel_min = 0, pixel_max = 1;  // where min and max land (pixel_max < pixel_min for y)
  bool logarithmic = false;
  std::vector<double> ticks;        // labelled values
  std::vector<double> minor_ticks;  // unlabelled grid lines
  // The labels: this many significant digits, of the tick less label_offset
  // when there is one, which offset_digits digits write.
  int label_digits = 3;
  std::optional<double> label_offset;
  int offset_digits = 3;
  double Map(double value) const;
  bool Shows(double value) const;  // finite, and above 0 on a logarithmic axis
};

// The axis for values (pixels still to be set by the caller). whole: the
// values are whole numbers, and so are the ticks.
ChartAxis ScaleAxis(const std::vector<double>& values, bool prefer_logarithmic, bool linear = false,
                    bool whole = false);

// A tick label: the value with `digits` significant digits (3 unless told)
// and the SI prefix of FormatEngineering, trailing zeros dropped ("10 mH",
// "2.5 kHz"); without a unit, or without a prefixed one, the bare number with
// at least 6 digits ("0.5", "0.03", "40000", "1.5e+06").
std::string TickLabel(double value, const std::string& unit, bool prefixed_unit = true,
                      int digits = 3);

// The label of one of axis's ticks: TickLabel in the axis's digits, of the
// tick less the offset, signed then ("+2 uV", "0 V", "-2 uV").
std::string AxisTickLabel(const ChartAxis& axis, double tick, const std::string& unit,
                          bool prefixed_unit);
// The axis's offset as a label ("12 V"); empty without one.
std::string AxisOffsetLabel(const ChartAxis& axis, const std::string& unit, bool prefixed_unit);

// The tick labels' size in pixels.
inline constexpr double kTickLabelSize = 11;

// Where a tick label goes: under a horizontal axis, centred on its tick at
// baseline `across`; beside a vertical one, ending at x = `across`.
enum class TickSide { kBelow, kLeft };

// The labels of axis's ticks, skipping each tick that would come closer than
// min_gap pixels to the last one labelled.
std::vector<ChartText> TickTexts(const ChartAxis& axis, const std::string& unit, bool prefixed_unit,
                                 TickSide side, double across, double min_gap);

}  // namespace quembrel::design
