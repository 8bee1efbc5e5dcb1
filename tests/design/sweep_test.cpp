/*
 * Checks that ParseSweep turns "input=start:end:count", with an optional ":log", into a Sweep
 * whose Point(i) runs from start to end, and that it refuses malformed texts with a DesignError of
 * kind kRange.
 */
#include "design/sweep/sweep.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace quembrel::design {
namespace {

TEST(Sweep, LinearPointsRunFromStartToEnd) {
  const Sweep sweep = ParseSweep("fc=50:150:5");
  EXPECT_EQ(sweep.input, Input::kFc);
  EXPECT_EQ(sweep.count, 5u);
  EXPECT_FALSE(sweep.logarithmic);
  const double expected[] = {50, 75, 100, 125, 150};
  // Five points make four steps: (150 - 50) / 4 = 25.
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(sweep.Point(i), expected[i]);
}

TEST(Sweep, LogarithmicEndsAreExact) {
  const Sweep sweep = ParseSweep("Q=0.1:1000:5:log");
  EXPECT_EQ(sweep.input, Input::kQ);
  EXPECT_EQ(sweep.Point(0), 0.1);
  EXPECT_EQ(sweep.Point(4), 1000.0);  // not 0.1·10^4 with its rounding
  // Four equal ratios span 0.1 to 1000, so each is the fourth root of 10000, which is 10. Inner
  // points may carry rounding; the ends may not.
  EXPECT_NEAR(sweep.Point(1), 1.0, 1e-15);
  EXPECT_NEAR(sweep.Point(2), 10.0, 1e-14);
  // Falling sweeps work too.
  const Sweep down = ParseSweep("in=10:1:3:log");
  EXPECT_EQ(down.Point(2), 1.0);
  EXPECT_NEAR(down.Point(1), std::sqrt(10.0), 1e-15);
}

TEST(Sweep, OnePointIsTheStart) {
  const Sweep sweep = ParseSweep("m=3:9:1");
  EXPECT_EQ(sweep.Point(0), 3.0);
}

TEST(Sweep, ManyPointsEndExactlyAtTheEnd) {
  const Sweep sweep = ParseSweep("eo=0.1:0.7:1000000");
  EXPECT_EQ(sweep.Point(999999), 0.7);
  // The last point must be reached by its own step, not by clamping earlier ones.
  EXPECT_LT(sweep.Point(999998), 0.7);
}

class SweepErrorTest : public testing::TestWithParam<const char*> {};

TEST_P(SweepErrorTest, IsRefusedWithAReason) {
  try {
    ParseSweep(GetParam());
    FAIL() << "accepted";
  } catch (const DesignError& error) {
    EXPECT_EQ(error.kind(), DesignError::Kind::kRange);
    EXPECT_FALSE(std::string(error.what()).empty());
  }
}

// Covers missing or extra parts, unknown names, unreadable or overflowing numbers, bad counts, and
// logarithmic starts at or below 0.
INSTANTIATE_TEST_SUITE_P(Refused, SweepErrorTest,
                         testing::Values("q", "x=1:2:3", "q=1:2", "q=1:2:3:lin", "q=1:2:3:log:x",
                                         "q=a:2:3", "q=1:1e400:3", "q=1:2:0", "q=1:2:-1",
                                         "q=1:2:2.5", "q=1:2:100000001", "q=0:10:5:log",
                                         "q=-1:10:5:log", "q=1:2:"));

}  // namespace
}  // namespace quembrel::design
