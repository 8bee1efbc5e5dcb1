// A chart's axis: the range it shows, its ticks and their labels, and the
// mapping from values to pixels.
//
// ScaleAxis picks the scale: logarithmic when the finite values are all
// above 0 and either span more than a decade (max > 10·min) or the caller
// prefers it (a logarithmic sweep); else linear. A linear axis widens to
// ticks at 1, 2 or 5 times a power of ten ({2, 7} -> 2 .. 7 in steps of 1);
// a range within rounding of one value is first widened by 10 % of the value
// each way, so that a flat curve gets a few ticks, not 2^53. A logarithmic
// axis shows exactly the values' range, labels the powers of ten (every n-th
// beyond 8 decades) and, within 3 decades, also 2 and 5 times them; the other
// digits are minor ticks, dropped beyond 4 decades. linear keeps the axis
// linear whatever its values (a waveform). With fewer than two
// labelled ticks the range's ends are labelled ({3, 4} -> 3 and 4).
#pragma once

#include <string>
#include <vector>

#include "design/chart/chart_shapes.h"

namespace quembrel::design {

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

// The axis for values (pixels still to be set by the caller).
ChartAxis ScaleAxis(const std::vector<double>& values, bool prefer_logarithmic,
                    bool linear = false);

// A tick label: the value with up to 3 significant digits and the SI prefix
// of FormatEngineering, trailing zeros dropped ("10 mH", "2.5 kHz"); without
// a unit, or without a prefixed one, the bare number with up to 6 digits
// ("0.5", "0.03", "40000", "1.5e+06").
std::string TickLabel(double value, const std::string& unit, bool prefixed_unit = true);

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
