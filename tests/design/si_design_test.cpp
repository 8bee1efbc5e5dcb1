// The SI design against values worked out apart from the code, in 40-digit
// decimal arithmetic (Python's decimal module), and the rules for inputs.
#include "design/si_design.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "calc/exceptions.h"

namespace quembrel::design {
namespace {

struct DesignCase {
  DesignInputs inputs;
  double Rn, L1, C1, Ff;
};

class DesignCaseTest : public testing::TestWithParam<DesignCase> {};

void ExpectClose(double actual, double expected) {
  EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-13) << "expected " << expected;
}

TEST_P(DesignCaseTest, MatchesTheIndependentlyComputedDesign) {
  const DesignCase& c = GetParam();
  const Design d = ComputeDesign(c.inputs);
  ExpectClose(d.Rn, c.Rn);
  ExpectClose(d.L1, c.L1);
  ExpectClose(d.C1, c.C1);
  ExpectClose(d.Ff, c.Ff);
  // Ff = fc / sqrt(q + 1) whatever the rest.
  ExpectClose(d.Ff, At(c.inputs, Input::kFc) / std::sqrt(At(c.inputs, Input::kQ) + 1));
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignCaseTest,
                         testing::Values(DesignCase{{2, 100, 8, 12, 20, 2},
                                                    6,
                                                    0.0063661977236758134,
                                                    0.0083556345123245047,
                                                    21.821789023599237},
                                         DesignCase{{6, 300, 30.9, 540, 10, 20},
                                                    27,
                                                    0.00081964795692326096,
                                                    0.003777139965503449,
                                                    90.453403373329081},
                                         DesignCase{{3, 150, 336, 375, 357, 21},
                                                    17.857142857142858,
                                                    0.016976527263135501,
                                                    0.023740612344541053,
                                                    7.92774633872535},
                                         DesignCase{{1, 50, 0.001, 1e6, 0.5, 1e-3},
                                                    1e9,
                                                    0.0031830988618379067,
                                                    0.0047746482927568598,
                                                    40.824829046386299}));

struct RuleCase {
  Input input;
  double value;
  const char* message;  // nullptr: the value is fine
};

class InputRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(InputRuleTest, NamesTheInputAndItsRule) {
  const RuleCase& c = GetParam();
  const auto problem = CheckInput(c.input, c.value);
  DesignInputs inputs{2, 100, 8, 12, 20, 2};
  At(inputs, c.input) = c.value;
  if (c.message == nullptr) {
    EXPECT_FALSE(problem.has_value()) << problem->what();
    EXPECT_NO_THROW(ComputeDesign(inputs));
    return;
  }
  ASSERT_TRUE(problem.has_value());
  EXPECT_STREQ(problem->what(), c.message);
  EXPECT_EQ(problem->input(), c.input);
  try {
    ComputeDesign(inputs);
    ADD_FAILURE() << "no DesignError";
  } catch (const DesignError& error) {
    EXPECT_STREQ(error.what(), c.message);
  }
}

constexpr double kInf = INFINITY;

INSTANTIATE_TEST_SUITE_P(
    Rules, InputRuleTest,
    testing::Values(RuleCase{Input::kM, 1, nullptr}, RuleCase{Input::kM, 12, nullptr},
                    RuleCase{Input::kM, 0, "m must be a whole number of at least 1"},
                    RuleCase{Input::kM, 2.5, "m must be a whole number of at least 1"},
                    RuleCase{Input::kM, -3, "m must be a whole number of at least 1"},
                    RuleCase{Input::kM, kInf, "m must be a whole number of at least 1"},
                    RuleCase{Input::kQ, 0, "q must be greater than 0"},
                    RuleCase{Input::kQ, -0.0, "q must be greater than 0"},
                    RuleCase{Input::kQ, 1e-300, nullptr},
                    RuleCase{Input::kFc, -50, "fc must be greater than 0"},
                    RuleCase{Input::kEm1, NAN, "Em1 must be a finite number"},
                    RuleCase{Input::kEo, kInf, "Eo must be a finite number"},
                    RuleCase{Input::kIn, 0, "In must be greater than 0"}));

TEST(SiDesign, FirstBrokenRuleInInputOrderWins) {
  try {
    ComputeDesign({2, 100, 8, 12, 0, -1});
    FAIL() << "no DesignError";
  } catch (const DesignError& error) {
    EXPECT_EQ(error.input(), Input::kQ);
  }
}

TEST(SiDesign, ResultsBeyondDoubleAreAnErrorNotInfinity) {
  // ω² underflows: C1 would be infinite.
  try {
    ComputeDesign({2, 1e-300, 8, 12, 20, 2});
    FAIL() << "no DesignError";
  } catch (const DesignError& error) {
    EXPECT_FALSE(error.input().has_value());
    EXPECT_EQ(std::string(error.what()).rfind("C1 ", 0), 0u) << error.what();
  }
}

TEST(SiDesign, ReadsTextsWithTheProgramsConversion) {
  const DesignInputs inputs = ReadDesignInputs({"2", " 100 ", "8e0", "12.", "+20", "2"});
  EXPECT_EQ(inputs, (DesignInputs{2, 100, 8, 12, 20, 2}));
  EXPECT_THROW(ReadDesignInputs({"2", "100", "8", "12", "20", "2A"}), EConvertError);
  // Beyond double but within Extended: read as infinity, then refused.
  const DesignInputs huge = ReadDesignInputs({"2", "100", "8", "1e400", "20", "2"});
  EXPECT_TRUE(std::isinf(At(huge, Input::kEo)));
}

TEST(SiDesign, InputNamesAreFoundInAnyCase) {
  EXPECT_EQ(InputByName("EM1"), Input::kEm1);
  EXPECT_EQ(InputByName("in"), Input::kIn);
  EXPECT_EQ(InputByName("Fc"), Input::kFc);
  EXPECT_FALSE(InputByName("f").has_value());
  EXPECT_FALSE(InputByName("").has_value());
}

}  // namespace
}  // namespace quembrel::design
