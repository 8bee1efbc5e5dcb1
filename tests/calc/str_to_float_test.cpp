/*
 * These tests pin which texts StrToFloat turns into an Extended and which it refuses with an
 * EConvertError. Two parameterized suites carry the tables of accepted and refused texts, and the
 * single tests cover the exponent limit, very long inputs and the change of separator. Accepted
 * values are compared by their bits in the table, while refusals pass through ConvertErrorMessage
 * so that they compare as plain strings. Each test body sets up a DecimalSeparatorScope before its
 * first conversion, because the outcome depends on the current separator.
 */
#include "calc/str_to_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"

namespace quembrel {
namespace {

// Turns a refusal into its message and a success into "accepted", so a text that is wrongly read
// shows up as a string mismatch. An exception of another type is not caught here and fails the
// test.
std::string ConvertErrorMessage(const std::string& text) {
  try {
    StrToFloat(text);
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return "accepted";
}

struct Accepted {
  std::string text;
  long double value;  // the Extended nearest to it; exact where long double is the x87 format
};

class StrToFloatAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(StrToFloatAccepts, GivesTheValue) {
  DecimalSeparatorScope dot('.');
  const Accepted& c = GetParam();
  const Extended got = StrToFloat(c.text);
  // The bits are compared because == holds between 0 and -0, and the "-0", "-." and "-1e-4999"
  // cases must keep their sign.
  const ExtendedBits bits = BitsOf(got);
  EXPECT_EQ(bits, BitsOf(Extended{c.value}))
      << '"' << c.text << "\" gave " << std::hex << bits.sign_exponent << ' ' << bits.significand;
}

// An 'e' without digits counts as exponent 0, so "1e+" is 1, and a lone separator is 0. In
// "16777217.0000000000001" the tail is below half a unit in the last place and drops out.
// 18446744073709551617 is 2^64 + 1, halfway between two Extended values, and goes to the even one,
// 2^64.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToFloatAccepts,
    ::testing::Values(Accepted{"50", 50}, Accepted{" 50 ", 50}, Accepted{"+50", 50},
                      Accepted{"050", 50}, Accepted{"  -1.5  ", -1.5}, Accepted{"1.", 1},
                      Accepted{".5", 0.5}, Accepted{".", 0}, Accepted{"-0", -0.0L},
                      Accepted{"-.", -0.0L}, Accepted{".e5", 0}, Accepted{"1e", 1},
                      Accepted{"1e+", 1}, Accepted{"1e-", 1}, Accepted{"1E5", 100000},
                      Accepted{"1e+5", 100000}, Accepted{"1e00000000000000005", 100000},
                      Accepted{"2.5E-3", 2.5e-3L}, Accepted{"16777217.0000000000001", 16777217},
                      Accepted{"1e500", 1e500L}, Accepted{"1e-4999", 0},
                      Accepted{std::string(5000, '0'), 0},
                      Accepted{"0." + std::string(6000, '0') + "1", 0}, Accepted{"-1e-4999", -0.0L},
                      // 19 significant digits are still exact; the 20th is rounded.
                      Accepted{"9999999999999999999", 9999999999999999999.0L},
                      Accepted{"18446744073709551617", 18446744073709551616.0L},
                      Accepted{"3.4028235e38", 3.4028235e38L}));

TEST(StrToFloat, AcceptsValuesBeyondTheSingleRangeUpToExtendedMax) {
  DecimalSeparatorScope dot('.');
  EXPECT_FALSE(IsNaNOrInfinite(StrToFloat("1e0600")));
  EXPECT_FALSE(IsNaNOrInfinite(StrToFloat("1.1e4932")));
  EXPECT_GT(StrToFloat("1.1e4932"), Extended{1e4932L});
}

TEST(StrToFloat, ExponentReadingStopsAt500SoTheGreatestExponentIs4999) {
  DecimalSeparatorScope dot('.');
  // 0e4999 is read, so the exponent itself is acceptable and 1e4999 fails for its size. 0e5000
  // would be zero at any exponent, so its refusal comes from reading the exponent.
  EXPECT_EQ(ConvertErrorMessage("1e4999"), "'1e4999' is not a valid floating point value");
  EXPECT_EQ(StrToFloat("0e4999"), 0);
  EXPECT_EQ(StrToFloat("1e-4999"), 0);
  EXPECT_EQ(ConvertErrorMessage("0e5000"), "'0e5000' is not a valid floating point value");
}

class StrToFloatRejects : public ::testing::TestWithParam<std::string> {};

TEST_P(StrToFloatRejects, WithTheWholeTextInTheMessage) {
  DecimalSeparatorScope dot('.');
  const std::string& text = GetParam();
  // The message quotes the text as given, with its blanks and any embedded NUL, not a trimmed
  // copy.
  EXPECT_EQ(ConvertErrorMessage(text), "'" + text + "' is not a valid floating point value");
}

// Blanks around a number are accepted, but tabs and \xA0 are not. The literal "\xA0" "5" is split
// because a hex escape would take the 5 as a further digit, and "1\0" "2" because \02 would be one
// octal escape. The explicit lengths keep the NUL inside the string.
INSTANTIATE_TEST_SUITE_P(
    InvalidTexts, StrToFloatRejects,
    ::testing::Values("", "   ", "+", "-", "e5", "- 5", "++5", "1,5", "1 000", "1.5.3", "1e5.5",
                      "5e 3", "1e 5", "0x10", "INF", "NAN", "12abc", "\t1", "1\t", "12,5",
                      "\xA0"
                      "5",
                      "5\xA0", "1e5000", "1.2e4932", "9e4932", "1e4999", std::string(5000, '9'),
                      std::string("1\0"
                                  "2",
                                  3),
                      std::string("\0", 1), "\xC3\xA9", "1e+-5", "+-1", "1e5 x"));

TEST(StrToFloat, ToleratesAMegabyteOfDigits) {
  DecimalSeparatorScope dot('.');
  const std::string ones(1 << 20, '1');
  EXPECT_EQ(ConvertErrorMessage(ones), "'" + ones + "' is not a valid floating point value");
  // Leading zeros of the fraction never reach the gathered digits.
  const std::string tiny = "0." + std::string(1 << 20, '0') + "7";
  EXPECT_EQ(StrToFloat(tiny), 0);
}

// Every digit is gathered before scaling, so a long fraction fails the same way
// as a long integer once its digits pass the Extended range.
TEST(StrToFloat, GathersEveryDigitBeforeScaling) {
  DecimalSeparatorScope dot('.');
  // 4000 digits gather to about 3.3e3999, which Extended still holds, whereas 5000 digits reach
  // about 3.3e4999 and overflow. The result is held to a tolerance, not to exact bits, as the
  // gathering and scaling may round.
  const Extended error = StrToFloat("0." + std::string(4000, '3')) - Extended{1} / 3;
  EXPECT_TRUE(error < Extended{1e-18L} && error > -Extended{1e-18L});
  const std::string long_third = "0." + std::string(5000, '3');
  EXPECT_EQ(ConvertErrorMessage(long_third),
            "'" + long_third + "' is not a valid floating point value");
}

// Only the current separator is accepted: under ',' the text "1.5" is refused, and under '.' the
// text "1,5" is. The inner braces end the comma scope before the next one begins.
TEST(StrToFloat, ReadsTheSeparatorAtEveryCall) {
  {
    DecimalSeparatorScope comma(',');
    EXPECT_EQ(StrToFloat("1,5"), Extended{1.5});
    EXPECT_EQ(StrToFloat(",5"), Extended{0.5});
    EXPECT_EQ(ConvertErrorMessage("1.5"), "'1.5' is not a valid floating point value");
  }
  DecimalSeparatorScope dot('.');
  EXPECT_EQ(StrToFloat("1.5"), Extended{1.5});
  EXPECT_EQ(ConvertErrorMessage("1,5"), "'1,5' is not a valid floating point value");
}

}  // namespace
}  // namespace quembrel
