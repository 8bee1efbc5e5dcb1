// The one-dimensional root finding the design's solvers share.
#pragma once

#include <algorithm>
#include <cmath>

namespace quembrel::design {

// A root of f between a and b, where f(a) and f(b) differ in sign, to within
// tolerance: regula falsi with Anderson and Björck's weighting, which keeps
// an end that stays put from slowing it (about half the evaluations of the
// Illinois weighting on the damping's peak), and never leaves the bracket.
template <typename F>
double BracketedRoot(F&& f, double a, double b, double fa, double fb, double tolerance) {
  double c = a;
  for (int i = 0; i < 100 && std::abs(b - a) > tolerance; ++i) {
    c = (a * fb - b * fa) / (fb - fa);
    if (!(c > std::min(a, b) && c < std::max(a, b))) c = (a + b) / 2;
    const double fc = f(c);
    if (fc == 0) return c;
    if ((fc > 0) == (fb > 0)) {
      // c takes b's place and a stays: weigh a down by how far f fell.
      const double m = 1 - fc / fb;
      fa *= m > 0 ? m : 0.5;
    } else {
      a = b;
      fa = fb;
    }
    b = c;
    fb = fc;
  }
  return c;
}

}  // namespace quembrel::design
