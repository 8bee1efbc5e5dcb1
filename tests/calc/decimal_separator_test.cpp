/*
 * Checks how the decimal separator is found, one step at a time: the locale's name is chosen from
 * environment variables, a radix text is cut down to one character, and an installed locale is
 * asked for its own. The last test then runs the whole path on the real process environment
 * through RefreshDecimalSeparator(). The separator and LC_ALL are shared by the process, so that
 * test puts both back.
 */
#include "calc/decimal_separator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "calc/internal/locale_lookup.h"

namespace quembrel {
namespace {

struct Environment {
  std::map<std::string, std::string> variables;
  std::string expected;
};

Environment* g_environment = nullptr;

// NumericLocaleName() gets a plain function pointer, which can carry no data, so the map is
// reached through g_environment. As with getenv, null means not set, while a variable set to
// nothing gives an empty text.
const char* Lookup(const char* name) {
  auto it = g_environment->variables.find(name);
  return it == g_environment->variables.end() ? nullptr : it->second.c_str();
}

class NumericLocale : public ::testing::TestWithParam<Environment> {};

TEST_P(NumericLocale, FollowsLcAllThenLcNumericThenLang) {
  Environment environment = GetParam();
  g_environment = &environment;
  EXPECT_EQ(NumericLocaleName(&Lookup), environment.expected);
}

// The third row shows that a variable set to nothing counts as not set and the next one is asked;
// the fourth, that LC_MESSAGES has no say.
INSTANTIATE_TEST_SUITE_P(
    Variables, NumericLocale,
    ::testing::Values(
        Environment{{{"LC_ALL", "de_DE.UTF-8"}, {"LC_NUMERIC", "C"}, {"LANG", "C"}}, "de_DE.UTF-8"},
        Environment{{{"LC_NUMERIC", "de_DE.UTF-8"}, {"LANG", "C"}}, "de_DE.UTF-8"},
        Environment{{{"LC_ALL", ""}, {"LC_NUMERIC", ""}, {"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        Environment{{{"LC_MESSAGES", "de_DE.UTF-8"}}, ""}, Environment{{}, ""}));

TEST(SeparatorFromRadix, TakesExactlyOneByteOrFallsBackToPoint) {
  EXPECT_EQ(SeparatorFromRadix(","), ',');
  EXPECT_EQ(SeparatorFromRadix("."), '.');
  EXPECT_EQ(SeparatorFromRadix("\xD9\xAB"), '.');  // Arabic decimal separator, two bytes
  EXPECT_EQ(SeparatorFromRadix(""), '.');
  EXPECT_EQ(SeparatorFromRadix(nullptr), '.');
}

// The set-up script generates these locales.
TEST(SeparatorOfLocale, ReadsTheInstalledLocales) {
  EXPECT_EQ(SeparatorOfLocale("de_DE.UTF-8"), ',');
  EXPECT_EQ(SeparatorOfLocale("ps_AF.UTF-8"), '.');  // "٫" is longer than one byte
  EXPECT_EQ(SeparatorOfLocale("C"), '.');
  EXPECT_EQ(SeparatorOfLocale("xx_NOWHERE.UTF-8"), '.');
}

TEST(DecimalSeparator, RefreshReadsTheEnvironmentAgain) {
  const DecimalSeparatorScope keep(DecimalSeparator());
  const char* lc_all = std::getenv("LC_ALL");
  // Copied because setenv may invalidate the text getenv returned; afterwards lc_all is tested for
  // null but not read.
  const std::string saved_lc_all = lc_all ? lc_all : "";
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  RefreshDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), ',');
  setenv("LC_ALL", "C", 1);
  RefreshDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
  if (lc_all) {
    setenv("LC_ALL", saved_lc_all.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace quembrel
