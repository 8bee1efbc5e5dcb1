/*
 * Feeds six input texts through the filter calculation and compares the results with fixed tables:
 * the stored Singles bit for bit, the captions as text, and failures by exact exception type and
 * message. Tests that convert text first set the decimal separator with a scope, because inputs
 * are read and captions written with it. A recorder takes the place of the math-error box, so a
 * test can tell which runs report and how often. The closing tests pin the rounding limit of
 * StoreSingle, the comma as separator and the guard constant.
 */
#include "calc/filter_calculation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <typeinfo>
#include <vector>

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/math_error.h"

namespace quembrel {
namespace {

// Captures what the math-error report would show, instead of standard error.
struct MathErrorBoxRecorder {
  std::vector<std::string> texts;
  std::vector<std::string> captions;
  // Declared after the two vectors, so it is destroyed before them and the callback can't reach
  // dead strings. The callback holds this, so a recorder must stay where it was built and not be
  // copied or moved.
  MathErrorBoxScope box{[this](const std::string& text, const std::string& caption) {
    texts.push_back(text);
    captions.push_back(caption);
  }};
};

// One design that computes to the end. With domain_error set, the run still yields results, but Ff
// is a NaN and a report is expected.
struct Row {
  FilterInputTexts inputs;
  // Compared as patterns because == can't tell -0 from 0 and is false for a NaN against itself.
  std::array<std::uint32_t, 4> bits;  // Rn, L1, C1, Ff as stored Singles
  FilterResultTexts captions;
  bool domain_error = false;
};

class CalculateRow : public ::testing::TestWithParam<Row> {};

TEST_P(CalculateRow, StoresTheSinglesAndWritesTheCaptions) {
  DecimalSeparatorScope dot('.');
  MathErrorBoxRecorder box;
  const Row& row = GetParam();
  // Cleared so that a value left by an earlier row can't satisfy the errno check below.
  errno = 0;
  const FilterQuantities q = ComputeFilter(row.inputs);
  EXPECT_EQ(SingleBits(q.Rn), row.bits[0]);
  EXPECT_EQ(SingleBits(q.L1), row.bits[1]);
  EXPECT_EQ(SingleBits(q.C1), row.bits[2]);
  EXPECT_EQ(SingleBits(q.Ff), row.bits[3]);
  EXPECT_EQ(FormatFilterResults(q), row.captions);
  // Calculates everything a second time from the texts, so a row with a domain error reports twice
  // in all.
  EXPECT_EQ(Calculate(row.inputs), row.captions);
  if (row.domain_error) {
    // One report comes from ComputeFilter and one from Calculate; FormatFilterResults adds none.
    EXPECT_EQ(box.texts, (std::vector<std::string>{"sqrt: DOMAIN error", "sqrt: DOMAIN error"}));
    EXPECT_EQ(errno, 33);
  } else {
    EXPECT_TRUE(box.texts.empty());
  }
}

// The first row agrees with 12 / 2 = 6 for Rn and 2 · 100 / √(20 + 1) = 43.64 for Ff. Replacing 20
// by -21 or -5 puts -20 or -4 under the root, hence the NaN rows. 0 over -2 must be stored as
// negative zero, 0x80000000, although its caption is a plain "0.00".
INSTANTIATE_TEST_SUITE_P(
    Designs, CalculateRow,
    ::testing::Values(Row{{"2", "100", "8", "12", "20", "2"},
                          {0x40C00000, 0x469C4000, 0x3CD70A3D, 0x422E9306},
                          {"6.00", "20000.00", "0.03", "43.64"}},
                      Row{{"6", "300", "2", "27", "10", "5"},
                          {0x40ACCCCD, 0x435E38E4, 0x3C7A4FA4, 0x4407AE1B},
                          {"5.40", "222.22", "0.02", "542.72"}},
                      // (A·B)·1e6 lies exactly halfway between two Singles here; Extended
                      // intermediates round it to the even one. Doubles would give "35555.56".
                      Row{{"3", "150", "336", "375", "357", "21"},
                          {0x418EDB6E, 0x470AE38E, 0x3D4BA988, 0x41BE4413},
                          {"17.86", "35555.55", "0.05", "23.78"}},
                      Row{{"2", "100", "8", "12", "20", "-2"},
                          {0xC0C00000, 0xC69C4000, 0xBCD70A3D, 0x422E9306},
                          {"-6.00", "-20000.00", "-0.03", "43.64"}},
                      Row{{"-2", "100", "8", "12", "20", "2"},
                          {0x40C00000, 0xC69C4000, 0xBCD70A3D, 0x422E9306},
                          {"6.00", "-20000.00", "-0.03", "43.64"}},
                      Row{{"2", "100", "8", "1e-50", "20", "2"},
                          {0x00000000, 0x471C4000, 0x3C570A3D, 0x422E9306},
                          {"0.00", "40000.00", "0.01", "43.64"}},
                      Row{{"2", "100", "8", "0", "20", "-2"},
                          {0x80000000, 0x471C4000, 0x3C570A3D, 0x422E9306},
                          {"0.00", "40000.00", "0.01", "43.64"}},
                      Row{{"2", "100", "8", "12", "0", "2"},
                          {0x40C00000, 0x469C4000, 0x3AA3D70A, 0x43480000},
                          {"6.00", "20000.00", "0.00", "200.00"}},
                      Row{{"2", "100", "8", "12", "20", "1e-3"},
                          {0x463B7FFF, 0x4C18967F, 0x375C3374, 0x422E9306},
                          {"12000.00", "39999996.00", "0.00", "43.64"}},
                      Row{{"2", "100", "8", "12", "20", "1e-5"},
                          {0x49927C00, 0x4F6E6B28, 0x340CEDBA, 0x422E9306},
                          {"1200000.00", "4E9", "0.00", "43.64"}},
                      Row{{"2", "100", "8", "3.4028235e38", "20", "2"},
                          {0x7EFFFFFF, 0x469C4000, 0x3CD70A3D, 0x422E9306},
                          {"1.70141173E38", "20000.00", "0.03", "43.64"}},
                      Row{{"2", "100", "8", "12", "-21", "2"},
                          {0x40C00000, 0x469C4000, 0xBCCCCCCD, 0x7FC00100},
                          {"6.00", "20000.00", "-0.03", "NAN"},
                          true},
                      Row{{"2", "100", "8", "12", "-5", "2"},
                          {0x40C00000, 0x469C4000, 0xBBA3D70A, 0x7FC00100},
                          {"6.00", "20000.00", "0.00", "NAN"},
                          true}));

struct Failure {
  FilterInputTexts inputs;
  // A pointer, since type_info can't be copied; the objects typeid refers to live until the
  // program ends.
  const std::type_info* type;
  std::string message;
};

class CalculateFails : public ::testing::TestWithParam<Failure> {};

TEST_P(CalculateFails, WithTheExceptionOfItsTable) {
  DecimalSeparatorScope dot('.');
  MathErrorBoxRecorder box;
  const Failure& f = GetParam();
  try {
    Calculate(f.inputs);
    // FAIL records the failure and returns from the test body, so the check after the catch is
    // skipped.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // On a reference to a polymorphic class typeid gives the dynamic type, so an exception merely
    // derived from the expected class fails here.
    EXPECT_EQ(typeid(e), *f.type) << e.Message();
    EXPECT_EQ(e.Message(), f.message);
  }
  // An overflow or a bad text travels as an exception alone and must not also raise a math-error
  // report.
  EXPECT_TRUE(box.texts.empty());
}

// The message doesn't tell which quantity overflowed; the notes beside the rows do.
const std::string kOverflow = "Floating point overflow";

// Zero divisors are expected to end in EOverflow, not in a zero-divide exception. 1e39 fits an
// Extended but no Single, so it overflows, while 1e5000 exceeds even Extended and counts as an
// invalid text. Rows with two bad inputs fix the order: the earlier input decides the exception.
INSTANTIATE_TEST_SUITE_P(
    Runs, CalculateFails,
    ::testing::Values(
        Failure{{"0", "0", "0", "0", "0", "0"}, &typeid(EOverflow), kOverflow},      // at L1
        Failure{{"2", "100", "8", "12", "20", "0"}, &typeid(EOverflow), kOverflow},  // at Rn
        Failure{{"2", "100", "8", "12", "20", "1e-50"}, &typeid(EOverflow), kOverflow},
        Failure{{"0", "100", "8", "12", "20", "2"}, &typeid(EOverflow), kOverflow},  // at L1
        Failure{{"2", "100", "0", "12", "20", "2"}, &typeid(EOverflow), kOverflow},  // at C1
        Failure{{"2", "100", "8", "12", "-1", "2"}, &typeid(EOverflow), kOverflow},  // at Ff
        Failure{{"2", "100", "8", "3.4028236e38", "20", "2"}, &typeid(EOverflow), kOverflow},
        // The overflowing input is reported before the next text is converted.
        Failure{{"1e39", "abc", "8", "12", "20", "2"}, &typeid(EOverflow), kOverflow},
        Failure{{"abc", "1e39", "8", "12", "20", "2"},
                &typeid(EConvertError),
                "'abc' is not a valid floating point value"},
        Failure{{"2", "100", "8", "12", "20", " 2,5 "},
                &typeid(EConvertError),
                "' 2,5 ' is not a valid floating point value"},
        Failure{{"2", "100", "8", "12", "1e5000", "abc"},
                &typeid(EConvertError),
                "'1e5000' is not a valid floating point value"}));

TEST(StoreSingle, OverflowsExactlyFromTheRoundingBoundary) {
  // Halfway between the largest Single, 2^128 - 2^104, and 2^128. The tie goes to the even
  // neighbour, which is 2^128, so the boundary itself already overflows.
  const Extended boundary = 0x1.FFFFFFp127;  // 2^128 - 2^103
  // Extended values just below 2^128 are 2^64 apart, so this is the closest one under the
  // boundary, and it must still round down to the largest Single.
  EXPECT_EQ(SingleBits(StoreSingle(boundary - Extended{0x1p64})), 0x7F7FFFFFu);
  EXPECT_THROW(StoreSingle(boundary), EOverflow);
  EXPECT_THROW(StoreSingle(-boundary), EOverflow);
  // Half of the smallest Single, 2^-149: the tie goes to the even neighbour, zero, and only the
  // sign bit remains.
  EXPECT_EQ(SingleBits(StoreSingle(Extended{-0x1p-150})),
            0x80000000u);  // tiny values keep their sign
  // One and a half times the smallest Single lies between patterns 1 and 2, and the tie goes to
  // the even 2.
  EXPECT_EQ(SingleBits(StoreSingle(Extended{0x1.8p-149})), 0x00000002u);
}

TEST(CalculateSeparator, CommaReadsAndWritesCommas) {
  DecimalSeparatorScope comma(',');
  EXPECT_EQ(Calculate({"6", "300", "2", "27", "10", "5"}),
            (FilterResultTexts{"5,40", "222,22", "0,02", "542,72"}));
  // "1,2e1" is 12 and "20,0" is 20, so the result is that of the first design in the table above.
  EXPECT_EQ(Calculate({"2", "100", "8", "1,2e1", "20,0", "2"}),
            (FilterResultTexts{"6,00", "20000,00", "0,03", "43,64"}));
  // The dot is no second choice: under a comma scope a text containing one is rejected.
  EXPECT_THROW(Calculate({"2", "100", "8", "12.5", "20", "2"}), EConvertError);
}

// Checks the constant in two independent spellings. The exponent field 0x2AF is 687, and 687 -
// 1023 - 52 = -388, the power of two used with the integer significand.
TEST(GuardTerm, IsTheDoubleNearestTenToTheMinus101) {
  EXPECT_EQ(DoubleBits(kGuardTerm), 0x2AF665BF1D3E6A8Du);
  EXPECT_EQ(kGuardTerm, 6304320991423117.0 * 0x1p-388);
}

}  // namespace
}  // namespace quembrel
