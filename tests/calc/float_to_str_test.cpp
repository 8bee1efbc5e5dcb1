/*
 * Checks the text that FloatToStrF gives for a number, mostly in the format of nine significant
 * digits and two decimals. Single values come from a table of bit patterns and go through both the
 * string function and the buffer writer WriteFixed92, which must agree. Further tests cover the
 * current decimal separator, Extended subnormals and other precisions. Each test sets the
 * separator by a scope before it formats.
 */
#include "calc/float_to_str.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "calc/decimal_separator.h"

namespace quembrel {
namespace {

std::string Fixed(Extended value) { return FloatToStrF(value, TFloatFormat::ffFixed, 9, 2); }

struct Formatted {
  std::uint32_t single_bits;  // the value, given exactly as a Single
  const char* text;
};

// Rounding to two decimals has to happen in one step. 1.0049999952316284 must give "1.00"; rounded
// to nine digits first it would become 1.00500000 and then "1.01".
class FloatToStrFFixed92 : public ::testing::TestWithParam<Formatted> {};

TEST_P(FloatToStrFFixed92, WritesTheTextAsAStringAndIntoABuffer) {
  DecimalSeparatorScope dot('.');
  const Single value = SingleFromBits(GetParam().single_bits);
  EXPECT_EQ(Fixed(value), GetParam().text) << "value " << value;
  char buffer[kFixed92Capacity];
  // WriteFixed92 fills the buffer before the string is built from its return value, so no
  // terminating zero is relied on.
  EXPECT_EQ(std::string(buffer, WriteFixed92(buffer, value)), GetParam().text) << "value " << value;
}

// Each Single by its bit pattern, so that the case cannot drift with a literal's rounding.
INSTANTIATE_TEST_SUITE_P(
    Singles, FloatToStrFFixed92,
    ::testing::Values(
        Formatted{0x00000000, "0.00"},  // 0
        Formatted{0x80000000, "0.00"},  // -0
        Formatted{0x3A83126F, "0.00"},  // 0.0010000000474974513
        Formatted{0xBA83126F, "0.00"},  // and its negative: no sign
        Formatted{0x3BA3D70A, "0.00"},  // 0.004999999888241291
        Formatted{0x3BC49BA6, "0.01"},  // 0.006000000052154064
        Formatted{0xBBC49BA6, "-0.01"},
        Formatted{0x3E000000, "0.13"},  // 0.125: half away from zero
        Formatted{0xBE000000, "-0.13"}, Formatted{0x3EC00000, "0.38"},  // 0.375
        Formatted{0x3F000000, "0.50"}, Formatted{0x3F80A3D7, "1.00"},   // 1.0049999952316284
        Formatted{0x402B3333, "2.67"},                                  // 2.674999952316284
        Formatted{0x4145851F, "12.35"},                                 // 12.345000267028809
        Formatted{0x42C7FD71, "100.00"},                                // 99.99500274658203
        Formatted{0x44960000, "1200.00"}, Formatted{0x4996B43F, "1234567.88"},  // 1234567.875
        Formatted{0x4CEB79A3, "123456792.00"}, Formatted{0x4E6E6B27, "999999936.00"},
        Formatted{0x4E6E6B28, "1E9"},           // 1000000000
        Formatted{0x4E932C06, "1.23456794E9"},  // 1234567936
        Formatted{0xD0BA43B7, "-2.49999995E10"},
        Formatted{0x7149F2CA, "1.00000002E30"},  // 1.0000000150474662e30
        Formatted{0x7F7FFFFF, "3.40282347E38"},  // the largest Single
        Formatted{0x00000001, "0.00"},           // the smallest Single
        Formatted{0x7F800000, "INF"}, Formatted{0xFF800000, "-INF"}, Formatted{0x7FC00000, "NAN"},
        Formatted{0xFFC00000, "NAN"}, Formatted{0x7FC00100, "NAN"}));

// The separator is looked up at each call, not remembered: the same 0.5 changes its text once the
// inner scope ends.
TEST(FloatToStrF, UsesTheSeparatorOfTheMomentInBothForms) {
  {
    DecimalSeparatorScope comma(',');
    EXPECT_EQ(Fixed(0.5f), "0,50");
    EXPECT_EQ(Fixed(1234567936.0f), "1,23456794E9");
    EXPECT_EQ(Fixed(0.0f), "0,00");
  }
  DecimalSeparatorScope dot('.');
  EXPECT_EQ(Fixed(0.5f), "0.50");
}

TEST(FloatToStrF, TreatsExtendedSubnormalsAsZero) {
  DecimalSeparatorScope dot('.');
  EXPECT_EQ(Fixed(std::numeric_limits<Extended>::denorm_min()), "0.00");
  // Half the smallest normal value is subnormal, and the negative one must lose its sign as well.
  EXPECT_EQ(Fixed(-std::numeric_limits<Extended>::min() / 2), "0.00");
}

TEST(FloatToStrF, OtherPrecisionsAndDigitCounts) {
  DecimalSeparatorScope dot('.');
  // A tie goes away from zero, not to the even 2, and with no decimals the separator is left out
  // too.
  EXPECT_EQ(FloatToStrF(Extended{2.5}, TFloatFormat::ffFixed, 15, 0), "3");
  // The L suffix matters: a double 0.1 would carry its own rounding error into the Extended.
  EXPECT_EQ(FloatToStrF(Extended{0.1L}, TFloatFormat::ffFixed, 18, 4), "0.1000");
  // Six integer digits don't fit a precision of four, so the exponent form takes over and 1.23456
  // is rounded to four digits, 1.235.
  EXPECT_EQ(FloatToStrF(Extended{123456}, TFloatFormat::ffFixed, 4, 2), "1.235E5");
  EXPECT_EQ(FloatToStrF(Extended{1} / 3, TFloatFormat::ffFixed, 18, 18), "0.333333333333333333");
}

}  // namespace
}  // namespace quembrel
