#include "calc/error_box_text.h"

#include <gtest/gtest.h>

namespace {

using quembrel::ErrorBoxText;

struct PeriodCase {
  const char* message;
  const char* text;
};

// The boundary is the byte 2E ("."): bytes above it get a period, the rest none.
TEST(ErrorBoxText, AppendsPeriodOnlyAboveTheFullStop) {
  const PeriodCase cases[] = {
      {"Floating point overflow", "Floating point overflow."},
      {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
      {"", ""},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"a-", "a-"},  // 2D, just below
      {"a,", "a,"},
      {"a'", "a'"},
      {"a\"", "a\""},
      {"a ", "a "},
      {"a\n", "a\n"},
      {"a/", "a/."},  // 2F, just above
      {"Why?", "Why?."},
      {"a:", "a:."},
      {"Code 7", "Code 7."},
      {"a~", "a~."},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e."},
      {"Gr\xC3\xBC\xC3\x9F", "Gr\xC3\xBC\xC3\x9F."},  // ends in a two-byte character
      {"caf\xE9", "caf\xE9."},                        // a single byte above 7F
      {"a\t", "a\t"},                                 // a control character
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80."},      // a four-byte character
      {"\x80\x80", "\x80\x80."},                      // stray continuation bytes
  };
  for (const PeriodCase& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.text) << c.message;
}

TEST(ErrorBoxText, KeepsEmbeddedNulBytes) {
  constexpr char kText[] = "'a\0b' is not a valid floating point value";
  const std::string message(kText, sizeof kText - 1);
  EXPECT_EQ(ErrorBoxText(message), message + ".");
}

}  // namespace
