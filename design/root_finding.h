// The one-dimensional root finding the design's solvers share.
#pragma once

#include <algorithm>
#include <cmath>

namespace quembrel::design {

// A root of f between a and b, where f(a) and f(b) differ in sign (the
// Illinois variant of regula falsi: fast on smooth functions, never leaves
// the bracket).
template <typename F>
double BracketedRoot(F&& f, double a, double b, double fa, double fb, double tolerance) {
  int side = 0;
  double c = a;
  for (int i = 0; i < 100 && std::abs(b - a) > tolerance; ++i) {
    c = (a * fb - b * fa) / (fb - fa);
    if (!(c > std::min(a, b) && c < std::max(a, b))) c = (a + b) / 2;
    const double fc = f(c);
    if (fc == 0) return c;
    if ((fc > 0) == (fb > 0)) {
      b = c;
      fb = fc;
      if (side == -1) fa /= 2;
      side = -1;
    } else {
      a = c;
      fa = fc;
      if (side == 1) fb /= 2;
      side = 1;
    }
  }
  return c;
}

}  // namespace quembrel::design
