// The standard series against the published IEC 60063 values, and picking
// parts from them.
#include "design/model/e_series.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quembrel::design {
namespace {

// The published tables, as printed in the standard (E48 and E96 are every
// second value of the next finer series, so E192 and E24 carry them all).
const char* const kE24 =
    "1.0 1.1 1.2 1.3 1.5 1.6 1.8 2.0 2.2 2.4 2.7 3.0 3.3 3.6 3.9 4.3 4.7 5.1 5.6 6.2 6.8 7.5 8.2 "
    "9.1";
// Kept as literals because the values can't be generated by rounding: 10^(185/192) rounds to 9.19,
// yet the standard prints 9.20.
const char* const kE192 =
    "1.00 1.01 1.02 1.04 1.05 1.06 1.07 1.09 1.10 1.11 1.13 1.14 1.15 1.17 1.18 1.20 "
    "1.21 1.23 1.24 1.26 1.27 1.29 1.30 1.32 1.33 1.35 1.37 1.38 1.40 1.42 1.43 1.45 "
    "1.47 1.49 1.50 1.52 1.54 1.56 1.58 1.60 1.62 1.64 1.65 1.67 1.69 1.72 1.74 1.76 "
    "1.78 1.80 1.82 1.84 1.87 1.89 1.91 1.93 1.96 1.98 2.00 2.03 2.05 2.08 2.10 2.13 "
    "2.15 2.18 2.21 2.23 2.26 2.29 2.32 2.34 2.37 2.40 2.43 2.46 2.49 2.52 2.55 2.58 "
    "2.61 2.64 2.67 2.71 2.74 2.77 2.80 2.84 2.87 2.91 2.94 2.98 3.01 3.05 3.09 3.12 "
    "3.16 3.20 3.24 3.28 3.32 3.36 3.40 3.44 3.48 3.52 3.57 3.61 3.65 3.70 3.74 3.79 "
    "3.83 3.88 3.92 3.97 4.02 4.07 4.12 4.17 4.22 4.27 4.32 4.37 4.42 4.48 4.53 4.59 "
    "4.64 4.70 4.75 4.81 4.87 4.93 4.99 5.05 5.11 5.17 5.23 5.30 5.36 5.42 5.49 5.56 "
    "5.62 5.69 5.76 5.83 5.90 5.97 6.04 6.12 6.19 6.26 6.34 6.42 6.49 6.57 6.65 6.73 "
    "6.81 6.90 6.98 7.06 7.15 7.23 7.32 7.41 7.50 7.59 7.68 7.77 7.87 7.96 8.06 8.16 "
    "8.25 8.35 8.45 8.56 8.66 8.76 8.87 8.98 9.09 9.20 9.31 9.42 9.53 9.65 9.76 9.88";

// "1.0 1.1" -> 10, 11: the printed digits without their point.
std::vector<unsigned> Digits(const char* table) {
  std::istringstream words(table);
  std::vector<unsigned> values;
  for (std::string word; words >> word;) {
    // Drops the character at index 1, so each word needs exactly one digit before its point:
    // "4.70" becomes "470". A word such as "10.0" would lose a digit instead.
    word.erase(1, 1);
    values.push_back(static_cast<unsigned>(std::stoul(word)));
  }
  return values;
}

// Keeps indices 0, 2, 4 and so on, so the result starts with the same value as its input. An empty
// input gives an empty result.
std::vector<unsigned> EverySecond(const std::vector<unsigned>& values) {
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < values.size(); i += 2) out.push_back(values[i]);
  return out;
}

std::vector<unsigned> Table(ESeries series) {
  // Copied into a vector so that both sides of the comparisons below have one type and compare
  // element by element.
  const auto mantissas = ESeriesMantissas(series);
  return {mantissas.begin(), mantissas.end()};
}

TEST(ESeries, TablesAreThePublishedValues) {
  const std::vector<unsigned> e24 = Digits(kE24);
  const std::vector<unsigned> e192 = Digits(kE192);
  // The counts come first and stop the test, since one value lost or doubled in the text would
  // shift every series derived from it by position.
  ASSERT_EQ(e24.size(), 24u);
  ASSERT_EQ(e192.size(), 192u);
  EXPECT_EQ(Table(ESeries::kE24), e24);
  EXPECT_EQ(Table(ESeries::kE12), EverySecond(e24));
  // Halving twice takes every fourth value of E24: 1.0, 1.5, 2.2, 3.3, 4.7, 6.8.
  EXPECT_EQ(Table(ESeries::kE6), EverySecond(EverySecond(e24)));
  EXPECT_EQ(Table(ESeries::kE192), e192);
  EXPECT_EQ(Table(ESeries::kE96), EverySecond(e192));
  EXPECT_EQ(Table(ESeries::kE48), EverySecond(EverySecond(e192)));
}

TEST(ESeries, NamesAndDigits) {
  EXPECT_EQ(ESeriesByName("E12"), ESeries::kE12);
  EXPECT_EQ(ESeriesByName("e192"), ESeries::kE192);
  EXPECT_FALSE(ESeriesByName("E13").has_value());
  // "E1" begins both "E12" and "E192", so a lookup that matched on a prefix would wrongly accept
  // it.
  EXPECT_FALSE(ESeriesByName("E1").has_value());
  EXPECT_EQ(ESeriesName(ESeries::kE96), "E96");
  EXPECT_EQ(SignificantDigits(ESeries::kE24), 2);
  EXPECT_EQ(SignificantDigits(ESeries::kE48), 3);
}

// One pick: value and expected share a unit, and expected includes the decade, not just the
// mantissa.
struct PickCase {
  double value;
  ESeries series;
  double expected;
};

class NextStandardValueTest : public testing::TestWithParam<PickCase> {};

TEST_P(NextStandardValueTest, PicksTheSmallestValueAtOrAbove) {
  const PickCase& c = GetParam();
  // Compared to within a few units in the last place, because scaling a mantissa by a power of ten
  // may round differently from the literal.
  EXPECT_DOUBLE_EQ(NextStandardValue(c.value, c.series), c.expected);
}

// The two 4.7e-6 rows with a factor bracket the tolerance: a relative excess of 1e-12 still counts
// as on the series, while 1e-6 moves up to 5.6e-6. At the top of a decade the pick wraps: E48 ends
// at 9.53, so 0.0999 gives 0.1.
INSTANTIATE_TEST_SUITE_P(
    Picks, NextStandardValueTest,
    testing::Values(PickCase{6.366e-3, ESeries::kE12, 6.8e-3},
                    PickCase{8.356e-3, ESeries::kE12, 10e-3},               // 8.2 mF is below
                    PickCase{4.7e-6, ESeries::kE12, 4.7e-6},                // on the series
                    PickCase{4.7e-6 * (1 + 1e-12), ESeries::kE12, 4.7e-6},  // rounding noise
                    PickCase{4.7e-6 * (1 + 1e-6), ESeries::kE12, 5.6e-6},
                    PickCase{2.61, ESeries::kE24, 2.7},   // no 2.6 in E24
                    PickCase{9.15, ESeries::kE24, 10},    // into the next decade
                    PickCase{9.19, ESeries::kE192, 9.2},  // E192's 9.20
                    PickCase{1e-12, ESeries::kE6, 1e-12}, PickCase{123456, ESeries::kE96, 124000},
                    PickCase{0.0999, ESeries::kE48, 0.1}));

class NearestStandardValueTest : public testing::TestWithParam<PickCase> {};

TEST_P(NearestStandardValueTest, PicksTheNearestByRatio) {
  const PickCase& c = GetParam();
  EXPECT_DOUBLE_EQ(NearestStandardValue(c.value, c.series), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Picks, NearestStandardValueTest,
    testing::Values(PickCase{0.9968, ESeries::kE12, 1.0},    // just below a value
                    PickCase{0.4367, ESeries::kE12, 0.47},   // 0.47/0.4367 < 0.4367/0.39
                    PickCase{1.09, ESeries::kE12, 1.0},      // 1.09 < 1.2/1.09
                    PickCase{1.1, ESeries::kE12, 1.2},       // 1.2/1.1 < 1.1
                    PickCase{9.0, ESeries::kE12, 8.2},       // across the decade, below
                    PickCase{9.5, ESeries::kE12, 10},        // across the decade, above
                    PickCase{4.7e3, ESeries::kE24, 4.7e3},   // on the series
                    PickCase{0.095, ESeries::kE6, 0.1},      // 0.1/0.095 < 0.095/0.068
                    PickCase{9.14, ESeries::kE192, 9.09}));  // 9.09 and 9.20 either side

TEST(ESeries, StandardPartsOf2Phases100Hz8V12V) {
  const Design design = ComputeDesign({2, 100, 8, 12, 20, 2});
  const StandardParts parts = PickStandardParts(design, ESeries::kE12);
  // The choke at or above 1.2·L1 = 7.958 mH, not L1's 6.8 mH.
  EXPECT_NEAR(RecommendedChoke(design), 1.2 * design.L1, 1e-15);
  EXPECT_DOUBLE_EQ(parts.L, 8.2e-3);
  EXPECT_DOUBLE_EQ(parts.C, 8.2e-3);
  // |1 + jωL(1/Rn + jωC)| and 1/(2π√(LC)), worked out apart in Python.
  EXPECT_NEAR(parts.q, 25.55971650800117, 1e-12);
  EXPECT_NEAR(parts.Ff, 19.409139401450652, 1e-12);
  // Larger parts never smooth less than asked.
  EXPECT_GE(parts.q, 20);
}

}  // namespace
}  // namespace quembrel::design
