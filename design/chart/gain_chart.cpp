/*
 * Computes the gain curves of one table row as chart data, and draws labelled guide lines into a
 * scene. The row's parts are first made dimensionless, then the gain is taken at frequencies
 * relative to fc. AddGuides works on the scene's x axis and panel frames, so it comes after the
 * layout.
 */
#include "design/chart/gain_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/model/filter_network.h"

namespace quembrel::design {
namespace {

// A gain of 1 is 0 dB and 10 is 20 dB; a gain of 0 gives minus infinity, which breaks the curve
// instead of being drawn.
double Decibels(double gain) { return 20 * std::log10(gain); }

// The filter normalised as filter_network.h takes it.
struct Normalised {
  double x, b;
  DampingBranch damping;
};

Normalised Normalise(const DesignRow& row) {
  const Design& d = row.design;
  const FilterRatings& r = row.ratings;
  // Reactances and the damping resistor are taken relative to Rn at d.omega; without a damping
  // branch the last member keeps its defaults.
  Normalised n{d.omega * r.L / d.Rn, d.omega * d.Rn * r.C, {}};
  if (r.damping) n.damping = {r.damping->Rd / d.Rn, d.omega * d.Rn * r.damping->Cd};
  return n;
}

constexpr ChartColor kGuideColor{110, 110, 110};

}  // namespace

ChartData GainChartData(const DesignRow& row) {
  const Design& d = row.design;
  const FilterRatings& r = row.ratings;
  const double fc = d.omega / (2 * std::numbers::pi);
  const double centre = r.f_peak > 0 ? r.f_peak : r.Ff;
  // With fc at 50 Hz and the centre at 500 Hz, the chart runs from 5 Hz to 5 kHz.
  const double from = std::min(centre, fc) / 10, to = std::max(centre, fc) * 10;
  const Normalised n = Normalise(row);

  ChartData data;
  data.title = r.damping ? "Gain from input to output, without and with damping"
                         : "Gain from input to output";
  data.x_name = "f";
  data.x_unit = "Hz";
  data.x_logarithmic = true;
  data.curves.push_back({"gain", "dB", {}, false});
  if (r.damping) data.curves.push_back({"damped", "dB", {}, false});
  for (std::size_t i = 0; i < kGainPoints; ++i) {
    // Reaches both 0 and 1, so both ends are charted. Equal steps of t are equal ratios of f: from
    // 5 to 5000, point 80 of 240 has t = 1/3 and f = 50.
    const double t = static_cast<double>(i) / static_cast<double>(kGainPoints - 1);
    const double f = from * std::pow(to / from, t);
    data.x.push_back(f);
    data.curves[0].values.push_back(Decibels(Gain(f / fc, n.x, n.b)));
    if (r.damping) data.curves[1].values.push_back(Decibels(Gain(f / fc, n.x, n.b, n.damping)));
  }
  if (r.f_peak > 0) {
    data.mark_x = r.f_peak;
    data.mark_y.push_back(r.peak_dB);
    // The damped mark is taken at the undamped peak's frequency, not at the damped curve's own
    // maximum. mark_y has to follow the order of the curves.
    if (r.damping) data.mark_y.push_back(Decibels(Gain(r.f_peak / fc, n.x, n.b, n.damping)));
  }
  return data;
}

std::vector<ChartGuide> GainChartGuides(const DesignRow& row) {
  return {{row.design.omega / (2 * std::numbers::pi), "fc"}};
}

void AddGuides(ChartScene& scene, const std::vector<ChartGuide>& guides) {
  for (const ChartGuide& guide : guides) {
    // Mapping needs a value the axis can show, and the label below needs a first panel.
    if (!scene.x.Shows(guide.x) || scene.panels.empty()) continue;
    const double x = scene.x.Map(guide.x);
    // The lines join the grid, which is drawn before the curves, so the curves stay on top.
    for (const ChartPanel& panel : scene.panels)
      scene.grid.push_back(
          {{x, panel.frame.y}, {x, panel.frame.y + panel.frame.height}, kGuideColor, 1.5});
    const ChartRect& top = scene.panels.front().frame;
    scene.texts.push_back(
        {{x + 3, top.y + 13}, guide.label, TextAnchor::kStart, 12, kGuideColor, true});
  }
}

}  // namespace quembrel::design
