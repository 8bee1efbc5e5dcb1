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
// at_b is eval(b), where the coarse grid has it already.
template <typename Eval>
WorstAt RefineWorst(const Eval& eval, double b, double h, double fa, double fb, double fc,
                    const Sloped& at_b) {
  const double curvature = fa - 2 * fb + fc;
  const double vertex = curvature < 0 ? b + std::clamp(h * (fa - fc) / (2 * curvature), -h, h) : b;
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

template <typename Eval>
WorstAt RefineWorst(const Eval& eval, double b, double h, double fa, double fb, double fc) {
  return RefineWorst(eval, b, h, fa, fb, fc, eval(b));
}

// The same for a figure whose slope at b may be zero without a peak there
// (switched on at the rectifier's cusp, where its voltage and so the push
// are none): from the vertex of the parabola through the three, Newton's
// step on the slope with the parabola's curvature, then the secant, or
// regula falsi once the slope has turned; within a step of b. The highest
// value met, b's own fb when none is higher.
// Within low and high, when given, rather than a step either side.
template <typename Eval>
WorstAt WorstBySlope(Eval&& eval, double b, double h, double fa, double fb, double fc,
                     double low = -HUGE_VAL, double high = HUGE_VAL) {
  const double curvature = (fa - 2 * fb + fc) / (h * h);
  WorstAt worst{fb, b};
  const auto at = [&](double theta) {
    const Sloped e = eval(theta);
    if (e.value > worst.value) worst = {e.value, theta};
    return e.slope;
  };
  low = std::max(low, b - h), high = std::min(high, b + h);
  const auto within = [low, high](double t) { return std::clamp(t, low, high); };
  double t0 = curvature < 0 ? within(b + (fa - fc) / (2 * h * curvature)) : b;
  double g0 = at(t0);
  // Where the push is none (at the cusp, or where the part of the period
  // that conducts begins), the slope is nothing; it turns only beside it.
  if (!(std::abs(g0) * h > 1e-12 * std::abs(fb)))
    g0 = at(t0 = t0 < high ? within(t0 + h / 8) : within(t0 - h / 8));
  if (g0 == 0) return worst;
  double t1 = within(curvature < 0 ? t0 - g0 / curvature : t0 + (g0 > 0 ? h : -h) / 4);
  for (int i = 0; i < 8 && t1 != t0; ++i) {
    const double g1 = at(t1);
    if (g1 == 0) break;
    if ((g1 > 0) != (g0 > 0)) {
      BracketedRoot(at, t0, t1, g0, g1, 1e-3 * h);
      break;
    }
    // Still rising (or falling) the same way: on by the secant, at least
    // as far again.
    double t2 = t1 - g1 * (t1 - t0) / (g1 - g0);
    if (!std::isfinite(t2) || (t2 - t1) * (t1 - t0) <= 0) t2 = t1 + (t1 - t0);
    t2 = within(t2);
    if (!(std::abs(t2 - t1) > 1e-3 * h)) break;
    t0 = t1, g0 = g1, t1 = t2;
  }
  return worst;
}

}  // namespace quembrel::design
