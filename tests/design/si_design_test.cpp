// The SI design against values worked out apart from the code, by summing the
// rectifier's harmonics through the network (filter_reference.py), and the
// rules for inputs.
#include "design/model/si_design.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "calc/exceptions.h"

namespace quembrel::design {
namespace {

// Inputs stand in the order m, fc, Em1, Eo, q, In, and the four results are written out by hand.
// Rn is Eo / In, so the first case gives 12 / 2 = 6. Ff is the resonance of L1 with C1, 1 /
// (2π√(L1·C1)), about 21.83 there.
struct DesignCase {
  DesignInputs inputs;
  double Rn, L1, C1, Ff;
};

class DesignCaseTest : public testing::TestWithParam<DesignCase> {};

// The reference truncates its series of harmonics: it holds about 8 digits.
void ExpectClose(double actual, double expected) {
  // The tolerance is relative because the results run from about 1e-3 to 1e9, which no single
  // absolute bound could suit. An expected value of zero would demand an exact match.
  EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-7) << "expected " << expected;
}

TEST_P(DesignCaseTest, MatchesTheIndependentlyComputedDesign) {
  const DesignCase& c = GetParam();
  const Design d = ComputeDesign(c.inputs);
  ExpectClose(d.Rn, c.Rn);
  ExpectClose(d.L1, c.L1);
  ExpectClose(d.C1, c.C1);
  ExpectClose(d.Ff, c.Ff);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, DesignCaseTest,
    testing::Values(
        DesignCase{{2, 100, 8, 12, 20, 2}, 6, 0.00663177981533, 0.00801641062644, 21.8280582882},
        DesignCase{
            {6, 300, 30.9, 540, 10, 20}, 27, 0.000895571062183, 0.00345686699338, 90.4542070051},
        DesignCase{{3, 150, 336, 375, 357, 21},
                   17.857142857142858,
                   0.0169082843342,
                   0.0238363567272,
                   7.92775868846},
        DesignCase{{1, 50, 0.001, 1e6, 1.5, 1e-3},
                   1e9,
                   0.0055858257026,
                   0.00453474513156,
                   31.6227766017}));

struct RuleCase {
  Input input;
  double value;
  const char* message;  // nullptr: the value is fine
};

class InputRuleTest : public testing::TestWithParam<RuleCase> {};

// A rule is tested twice, by CheckInput on the lone value and by ComputeDesign on a whole design,
// and both must give the same text.
TEST_P(InputRuleTest, NamesTheInputAndItsRule) {
  const RuleCase& c = GetParam();
  const auto problem = CheckInput(c.input, c.value);
  // The other inputs are valid, so an error can come only from the value put in on the next line.
  DesignInputs inputs{2, 100, 8, 12, 20, 2};
  At(inputs, c.input) = c.value;
  if (c.message == nullptr) {
    EXPECT_FALSE(problem.has_value()) << problem->what();
    EXPECT_NO_THROW(ComputeDesign(inputs));
    return;
  }
  // Fatal on purpose: the lines below dereference the optional.
  ASSERT_TRUE(problem.has_value());
  EXPECT_STREQ(problem->what(), c.message);
  EXPECT_EQ(problem->input(), c.input);
  try {
    ComputeDesign(inputs);
    // Reached only when nothing was thrown. An exception of another type passes the handler and
    // fails the test in GoogleTest.
    ADD_FAILURE() << "no DesignError";
  } catch (const DesignError& error) {
    EXPECT_STREQ(error.what(), c.message);
  }
}

constexpr double kInf = INFINITY;
constexpr const char* kTooManyPulses =
    "m must be at most 10000: above it the rectifier's waveform is beyond the digits of the "
    "arithmetic";
constexpr const char* kNoSmoothing =
    "q must be greater than 1: a filter with q \u2264 1 does not smooth";

// Values sit on both sides of each limit: m = 10000 passes and 10001 fails. For q the sign is
// judged first, so 0 and -0.0 (equal to 0) get the general message, while 0.5 and 1 get
// kNoSmoothing. An infinite m breaks the whole-number rule, not the finite one.
INSTANTIATE_TEST_SUITE_P(
    Rules, InputRuleTest,
    testing::Values(RuleCase{Input::kM, 1, nullptr}, RuleCase{Input::kM, 12, nullptr},
                    RuleCase{Input::kM, 0, "m must be a whole number of at least 1"},
                    RuleCase{Input::kM, 2.5, "m must be a whole number of at least 1"},
                    RuleCase{Input::kM, -3, "m must be a whole number of at least 1"},
                    RuleCase{Input::kM, kInf, "m must be a whole number of at least 1"},
                    RuleCase{Input::kM, 10000, nullptr}, RuleCase{Input::kM, 10001, kTooManyPulses},
                    RuleCase{Input::kM, 1e9, kTooManyPulses},
                    RuleCase{Input::kQ, 0, "q must be greater than 0"},
                    RuleCase{Input::kQ, -0.0, "q must be greater than 0"},
                    RuleCase{Input::kQ, 1, kNoSmoothing}, RuleCase{Input::kQ, 0.5, kNoSmoothing},
                    RuleCase{Input::kQ, 1.05, nullptr}, RuleCase{Input::kQ, 1e6, nullptr},
                    RuleCase{Input::kFc, -50, "fc must be greater than 0"},
                    RuleCase{Input::kEm1, NAN, "Em1 must be a finite number"},
                    RuleCase{Input::kEo, kInf, "Eo must be a finite number"},
                    RuleCase{Input::kIn, 0, "In must be greater than 0"}));

TEST(SiDesign, FirstBrokenRuleInInputOrderWins) {
  try {
    // Both q = 0 and In = -1 are invalid; q comes earlier in the inputs, so it is the one
    // reported.
    ComputeDesign({2, 100, 8, 12, 0, -1});
    FAIL() << "no DesignError";
  } catch (const DesignError& error) {
    EXPECT_EQ(error.input(), Input::kQ);
  }
}

TEST(SiDesign, ResultsBeyondDoubleAreAnErrorNotInfinity) {
  // ω² underflows: C1 would be infinite.
  try {
    // A positive fc passes its own rule, so the failure shows only in the result and the error
    // names no input.
    ComputeDesign({2, 1e-300, 8, 12, 20, 2});
    FAIL() << "no DesignError";
  } catch (const DesignError& error) {
    EXPECT_FALSE(error.input().has_value());
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(std::string(error.what()).rfind("C1 ", 0), 0u) << error.what();
  }
}

TEST(SiDesign, NoInductanceAtAllIsAnErrorOfTheDesign) {
  // Just above q = 1 the filter barely smooths: no choke keeps the current
  // continuous against a ripple of two thirds of Eo.
  try {
    // This q passes the rule q > 1; the refusal comes from the design calculation. With the same
    // other inputs, q = 1.05 is accepted above.
    ComputeDesign({2, 100, 8, 12, 1.0000001, 2});
    FAIL() << "no DesignError";
  } catch (const DesignError& error) {
    EXPECT_FALSE(error.input().has_value());
    EXPECT_EQ(std::string(error.what()).rfind("no inductance keeps", 0), 0u) << error.what();
  }
}

TEST(SiDesign, InputNamesAreFoundInAnyCase) {
  EXPECT_EQ(InputByName("EM1"), Input::kEm1);
  EXPECT_EQ(InputByName("in"), Input::kIn);
  EXPECT_EQ(InputByName("Fc"), Input::kFc);
  // Case is ignored, but the whole name must match: a first letter is not enough.
  EXPECT_FALSE(InputByName("f").has_value());
  EXPECT_FALSE(InputByName("").has_value());
}

}  // namespace
}  // namespace quembrel::design
