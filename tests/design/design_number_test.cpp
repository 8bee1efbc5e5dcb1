// What an engineer types into a design, read or refused in one set of words.
#include "design/text/design_number.h"

#include <string>

#include <gtest/gtest.h>

#include "calc/decimal_separator.h"

namespace quembrel::design {
namespace {

// One text and what reading it must give. A null message means the value counts; otherwise the
// message does, and the rows put 0 in value as a filler. The separator comes last with a default,
// so that rows for "." can leave it out.
struct NumberCase {
  Input input;
  const char* text;
  double value;         // when message is null
  const char* message;  // the refusal, or nullptr
  char separator = '.';
};

class DesignNumberTest : public testing::TestWithParam<NumberCase> {
 protected:
  // The separator is a global setting, not an argument of the read. Putting the point back after
  // each row, failed or not, keeps a "," row from changing how later tests read.
  void TearDown() override { SetDecimalSeparator('.'); }
};

TEST_P(DesignNumberTest, ReadsOrRefusesInTheSameWords) {
  const NumberCase& c = GetParam();
  SetDecimalSeparator(c.separator);
  if (c.message == nullptr) {
    // Compares exactly, without a tolerance, because many rows are about the last bit of the
    // double.
    EXPECT_EQ(ReadDesignNumber(c.input, c.text), c.value) << c.text;
    return;
  }
  try {
    const double value = ReadDesignNumber(c.input, c.text);
    // Reached when the text was read although it should have been refused. ADD_FAILURE records
    // that without throwing, so the handler below isn't entered.
    ADD_FAILURE() << c.text << " read as " << value;
  } catch (const DesignError& error) {
    // Compares the characters, where two plain char pointers would be compared by address.
    EXPECT_EQ(std::string(error.what()), c.message);
    EXPECT_EQ(error.input(), c.input);
  }
}

// 9007199254740993 is 2^53 + 1, halfway between the doubles ending in 992 and 994: alone it goes
// to the even 992, but with any digit after it, however far out, to 994. The range is judged on
// the final value, not on the written exponent: 0.001e312 is 1e309 and too large, while
// 0.000000001e-300 is 1e-309, a subnormal, and is read. The smallest double is about 4.94e-324, so
// 3e-324 rounds up to it and 2e-324 would round to zero, which is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, DesignNumberTest,
    testing::Values(
        NumberCase{Input::kFc, "100", 100, nullptr}, NumberCase{Input::kFc, " 1e3 ", 1000, nullptr},
        NumberCase{Input::kIn, "4k7", 4700, nullptr},
        NumberCase{Input::kIn, "2u2", 2.2e-6, nullptr},
        NumberCase{Input::kEo, "1.5m", 1.5e-3, nullptr},
        NumberCase{Input::kQ, "300m", 0.3, nullptr}, NumberCase{Input::kEo, "1Meg", 1e6, nullptr},
        NumberCase{Input::kEo, "2meg", 2e6, nullptr},
        NumberCase{Input::kFc, "300 Hz", 300, nullptr},
        NumberCase{Input::kFc, "0.3 kHz", 300, nullptr},
        NumberCase{Input::kFc, "300hz", 300, nullptr}, NumberCase{Input::kEo, "12 V", 12, nullptr},
        // Blanks after a unit or a prefix, as after a number.
        NumberCase{Input::kFc, "100 Hz ", 100, nullptr},
        NumberCase{Input::kFc, "\t0.3 kHz\t ", 300, nullptr},
        NumberCase{Input::kIn, "4k7 ", 4700, nullptr},
        NumberCase{Input::kEm1, "500 mV", 0.5, nullptr}, NumberCase{Input::kIn, "2 A", 2, nullptr},
        NumberCase{Input::kEo, "-2.5", -2.5, nullptr},
        NumberCase{Input::kIn, "2,5", 2.5, nullptr, ','},
        NumberCase{Input::kIn, "4k7", 4700, nullptr, ','},
        // Rounded once, from the text to the nearest double: through the
        // 80-bit format first, each of these would land on a halfway point
        // and round to even the wrong way.
        NumberCase{Input::kQ,
                   "16.000000000000001776370391927406533483235762105323374271392822265625",
                   0x1.0000000000001p4, nullptr},
        NumberCase{Input::kQ, "9007199254740993.0000000000000000000000000001", 9007199254740994.0,
                   nullptr},
        NumberCase{Input::kQ, "9007199254740993,0000000000000000000000000001", 9007199254740994.0,
                   nullptr, ','},
        NumberCase{Input::kIn, "900719925474099.30000000000000000000000001e1", 9007199254740994.0,
                   nullptr},
        NumberCase{Input::kIn, "9007199254740992.99999999999999999999999999e-3k",
                   9007199254740992.0, nullptr},
        // Exactly halfway: ties to even.
        NumberCase{Input::kQ, "16.0000000000000017763568394002504646778106689453125", 16, nullptr},
        NumberCase{Input::kQ, "9007199254740993", 9007199254740992.0, nullptr},
        // A prefix joins the exponent, so that the scale is not a second rounding.
        NumberCase{Input::kIn, "2.2e-3m", 2.2e-6, nullptr},
        NumberCase{Input::kIn, "0.3e1k", 3000, nullptr},
        NumberCase{Input::kFc, "1e-320", 1e-320, nullptr},
        NumberCase{Input::kFc, "3e-324", 0x0.0000000000001p-1022, nullptr},
        NumberCase{Input::kFc, "1.7976931348623158e308", 0x1.fffffffffffffp1023, nullptr},
        NumberCase{Input::kFc, "0.000000001e-300", 1e-309, nullptr},
        NumberCase{Input::kFc, "2e-324", 0, "fc is too small"},
        NumberCase{Input::kFc, "1.7976931348623159e308", 0, "fc is too large"},
        NumberCase{Input::kFc, "0.001e312", 0, "fc is too large"},
        NumberCase{Input::kFc, "1000e-330", 0, "fc is too small"},
        NumberCase{Input::kFc, "1e308k", 0, "fc is too large"},
        NumberCase{Input::kFc, "", 0, "fc: expected a number such as 100 or 4k7, not ''"},
        NumberCase{Input::kFc, ".", 0, "fc: expected a number such as 100 or 4k7, not '.'"},
        NumberCase{Input::kFc, "1e", 0, "fc: expected a number such as 100 or 4k7, not '1e'"},
        NumberCase{Input::kFc, "1e+", 0, "fc: expected a number such as 100 or 4k7, not '1e+'"},
        NumberCase{Input::kQ, "abc", 0, "q: expected a number such as 100 or 4k7, not 'abc'"},
        NumberCase{Input::kEo, "12,5", 0,
                   "Eo: expected a number such as 100 or 4k7, not '12,5' (the decimal separator "
                   "is '.')"},
        NumberCase{Input::kEo, "12.5", 0,
                   "Eo: expected a number such as 100 or 4k7, not '12.5' (the decimal separator "
                   "is ',')",
                   ','},
        NumberCase{Input::kFc, "1M", 0,
                   "fc: M is ambiguous (milli in SPICE, mega elsewhere): write m or Meg"},
        NumberCase{Input::kEo, "12 A", 0, "Eo: expected V, not 'A'"},
        NumberCase{Input::kQ, "20 V", 0, "q: expected a number without a unit, not 'V'"},
        NumberCase{Input::kFc, "1e-400", 0, "fc is too small"},
        NumberCase{Input::kFc, "1e400", 0, "fc is too large"},
        NumberCase{Input::kFc, "1e99999", 0, "fc is too large"},
        NumberCase{Input::kFc, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", 0,
                   "fc: expected a number such as 100 or 4k7, not "
                   "'abcdefghijklmnopqrstuvwxyzabcdefghijklmn\u2026' (52 characters)"}));

TEST(DesignNumber, OtherNumbersAreNamedByWhatTheyAre) {
  // This overload takes a name and a unit in place of an Input, for numbers that aren't among the
  // design's inputs. The name opens the refusal just as "fc" does above.
  EXPECT_EQ(ReadDesignNumber("the mains frequency", "Hz", "60 Hz"), 60);
  try {
    ReadDesignNumber("the chart's start", "Hz", "x");
    FAIL();
  } catch (const DesignError& error) {
    EXPECT_STREQ(error.what(), "the chart's start: expected a number such as 100 or 4k7, not 'x'");
    // With no Input behind the number the error carries none, so a caller has to check before
    // using it.
    EXPECT_FALSE(error.input().has_value());
  }
}

// A quote is cut after 40 characters, never inside one, and says how long
// the text was.
TEST(DesignNumber, QuotesAreCutToFortyCharacters) {
  // The micro sign is one character in two bytes, so forty of them take 80 bytes and must still be
  // quoted whole. A limit counted in bytes would cut them after twenty.
  const std::string forty(40, '7'), micro = "\xc2\xb5";
  std::string forty_micro;
  for (int i = 0; i < 40; ++i) forty_micro += micro;
  // In the case with 39 sevens and two stray bytes, the first stray byte is the 40th character and
  // is kept, and the second is cut, giving 41 in the count. The last case has 2,500,000 sevens and
  // an x: the quote stays at forty, but the count covers the whole text.
  const struct {
    std::string text, quoted;
  } cases[] = {
      {forty, "'" + forty + "'"},
      {forty + "x", "'" + forty + "\u2026' (41 characters)"},
      {forty_micro, "'" + forty_micro + "'"},
      {forty_micro + micro, "'" + forty_micro + "\u2026' (41 characters)"},
      // Bytes that start no UTF-8 character count one each.
      {std::string(39, '7') + "\xe4\xe4",
       "'" + std::string(39, '7') + "\xe4\u2026' (41 characters)"},
      {std::string(2'500'000, '7') + "x", "'" + forty + "\u2026' (2500001 characters)"},
  };
  // Names a failing case by its size in bytes, since one of the texts is millions of characters
  // long.
  for (const auto& c : cases) EXPECT_EQ(QuotedShort(c.text), c.quoted) << c.text.size();
}

}  // namespace
}  // namespace quembrel::design
