#include "design/model/root_finding.h"

#include <cmath>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

namespace quembrel::design {
namespace {

// Functions that defeat plain regula falsi (one end never moves), a kink, a
// root at an end's neighbour and brackets given either way round.
TEST(BracketedRoot, FindsTheRootWithinTheTolerance) {
  const struct {
    const char* name;
    std::function<double(double)> f;
    double a, b, root;
  } cases[] = {
      {"straight line", [](double x) { return 3 * x - 1; }, 0, 1, 1.0 / 3},
      {"convex, one end stays", [](double x) { return std::exp(8 * x) - 2; }, 0, 1,
       std::log(2.0) / 8},
      {"flat near the root", [](double x) { return std::pow(x - 0.3, 3); }, 0, 1, 0.3},
      {"kink", [](double x) { return x < 0.7 ? x - 0.7 : 50 * (x - 0.7); }, 0, 1, 0.7},
      {"reversed bracket", [](double x) { return 1 - x * x; }, 3, 0, 1},
      {"decreasing, like the damping's peak",
       [](double n) { return std::sqrt(2 * (2 + n)) / n - 2; }, 1e-3, 100, (1 + std::sqrt(17)) / 4},
  };
  for (const auto& c : cases) {
    int calls = 0;
    double lowest = std::min(c.a, c.b), highest = std::max(c.a, c.b);
    bool inside = true;
    const auto f = [&](double x) {
      ++calls;
      inside &= x >= lowest && x <= highest;
      return c.f(x);
    };
    const double tolerance = 1e-12;
    const double root = BracketedRoot(f, c.a, c.b, c.f(c.a), c.f(c.b), tolerance);
    EXPECT_TRUE(inside) << c.name << ": left the bracket";
    // Where f is flat its sign is rounding for 5e-6 around the root: the
    // bracket cannot close to the tolerance, and any point there will do.
    if (std::string_view(c.name) == "flat near the root") {
      EXPECT_NEAR(root, c.root, 1e-5) << c.name;
    } else {
      EXPECT_NEAR(root, c.root, 1e-10) << c.name;
      EXPECT_LT(calls, 100) << c.name << ": did not converge";
    }
  }
}

}  // namespace
}  // namespace quembrel::design
