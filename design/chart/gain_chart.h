// The filter's gain from input to output against frequency, as a chart of
// the same scene as the sweep: the gain of the parts built, and with the
// proposed damping branch when there is one, each in its own panel on one
// logarithmic frequency axis, the resonance peak marked on each and fc as a
// labelled line across them.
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

// From a tenth of the lower of f_peak (Ff without a peak) and fc to ten
// times the higher, logarithmic; gains in dB, Gain of the row's parts.
ChartData GainChartData(const DesignRow& row);
// fc, where the ripple's fundamental meets the filter.
std::vector<ChartGuide> GainChartGuides(const DesignRow& row);

// Draws the guides into a laid-out scene, for the screen and the exports alike.
void AddGuides(ChartScene& scene, const std::vector<ChartGuide>& guides);

}  // namespace quembrel::design
