// The filter's gain from input to output against frequency, as a chart of
// the same scene as the sweep: the gain of the parts built, and with the
// proposed damping branch when there is one, on one dB axis beside the
// damping target's line, each curve's resonance peak marked where it is,
// and fc and f_supply_leak as labelled lines across.
#pragma once

#include <string>
#include <vector>

#include "design/chart/chart.h"
#include "design/table/design_table.h"

namespace quembrel::design {

// A labelled vertical line across every panel at x.
struct ChartGuide {
  double x;
  std::string label;
};

// The points charted, as for the sweep.
inline constexpr std::size_t kGainPoints = 241;

// From a tenth of the lowest of f_peak (Ff without a peak), fc and
// f_supply_leak to ten times the higher of f_peak and fc, logarithmic; gains
// in dB, Gain of the row's parts: "gain", and "gain with damping" with a
// branch (the first then "gain without damping"). Each peak is marked at
// its own frequency (f_peak, the branch's f_peak), none where the gain has
// no peak; the target (damping_target_dB) is a level.
ChartData GainChartData(const DesignRow& row);
// fc, where the ripple's fundamental meets the filter, and f_supply_leak,
// where an unbalanced supply leaks (none for m = 1).
std::vector<ChartGuide> GainChartGuides(const DesignRow& row);

// Draws the guides into a laid-out scene, for the screen and the exports
// alike; a label that would meet the one before goes a line lower.
void AddGuides(ChartScene& scene, const std::vector<ChartGuide>& guides);

// The gain chart's points as CSV: f (Hz), gain (dB) and, with a branch,
// gain_damped (dB); numbers with a point in every locale, as the sweep's.
std::string GainCsv(const DesignRow& row);

}  // namespace quembrel::design
