// The refinement of a figure's worst switch-on instant that the undamped and
// the damped network share: the best of a coarse grid of instants, refined by
// the secant on the figure's slope in the instant.
#pragma once

#include <algorithm>
#include <cmath>

#include "design/model/root_finding.h"

namespace quembrel::design {

// A figure at one switch-on instant and its slope in that instant. Where the
// figure peaks in θ, its slope in θ0 is the slope at fixed θ (the envelope):
// the network's response, at the peak, to the input's value at θ0.
struct Sloped {
  double value, slope;
};

struct WorstAt {
  double value, theta;
};

// The worst instant near b, the best of a coarse grid a step h apart with
// its neighbours' values fa and fc: the secant on the slope from b and the
// vertex of the parabola through the three, within a step of b. The highest
// value met, and where.
template <typename Eval>
WorstAt RefineWorst(const Eval& eval, double b, double h, double fa, double fb, double fc) {
  const double curvature = fa - 2 * fb + fc;
  const double vertex = curvature < 0 ? b + std::clamp(h * (fa - fc) / (2 * curvature), -h, h) : b;
  const Sloped at_b = eval(b);
  WorstAt worst{at_b.value, b};
  double t0 = b, g0 = at_b.slope;
  double t1 = vertex != b ? vertex : b + (g0 > 0 ? h : -h) / 4;
  for (int i = 0; i < 5; ++i) {
    const Sloped at = eval(t1);
    if (at.value > worst.value) worst = {at.value, t1};
    if (at.slope == g0) break;
    const double t2 = std::clamp(t1 - at.slope * (t1 - t0) / (at.slope - g0), b - h, b + h);
    // The peak is flat at the worst instant: a thousandth of the grid's step
    // leaves the figure within about 1e-6 of its own size.
    if (!(std::abs(t2 - t1) > 1e-3 * h)) break;
    t0 = t1, g0 = at.slope;
    t1 = t2;
  }
  return worst;
}

// The same from the vertex of the parabola through the three: steps of h/4
// along the slope until it turns, then regula falsi on the slope between the
// last two; the highest value met, b's own fb when none is higher. For a
// figure whose slope at b may be zero without a peak there (switched on at
// the rectifier's cusp, where its voltage is zero, the push is none).
template <typename Eval>
WorstAt WorstBySlope(Eval&& eval, double b, double h, double fa, double fb, double fc) {
  const double curvature = fa - 2 * fb + fc;
  double t = curvature < 0 ? b + std::clamp(h * (fa - fc) / (2 * curvature), -h, h) : b;
  WorstAt worst{fb, b};
  const auto at = [&](double theta) {
    const Sloped e = eval(theta);
    if (e.value > worst.value) worst = {e.value, theta};
    return e.slope;
  };
  double g = at(t);
  if (g == 0) return worst;
  const double direction = g > 0 ? 1 : -1;
  for (int i = 0; i < 8; ++i) {
    const double next = std::clamp(t + direction * h / 4, b - h, b + h);
    if (next == t) return worst;
    const double g_next = at(next);
    if ((g_next > 0) != (g > 0) || g_next == 0) {
      BracketedRoot(at, t, next, g, g_next, 1e-4 * h);
      return worst;
    }
    t = next, g = g_next;
  }
  return worst;
}

}  // namespace quembrel::design
