/*
 * Checks how the decimal separator is found, from the name of the numeric locale through the radix
 * text to the byte that is finally used. The name lookup is tested against a map instead of the
 * process environment, reached through a file-wide pointer that must be set before the call.
 * Reading real locales is tested per platform, because Windows and POSIX systems name them
 * differently and take the user's choice from different places.
 */
#include "calc/decimal_separator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "calc/internal/locale_lookup.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quembrel {
namespace {

struct Environment {
  std::map<std::string, std::string> variables;
  std::string expected;
};

Environment* g_environment = nullptr;

// A plain function has no captures, so the map is reached through g_environment. Like getenv, it
// gives null for a name that is not there but a pointer to an empty string for a variable set to
// nothing.
const char* Lookup(const char* name) {
  auto it = g_environment->variables.find(name);
  return it == g_environment->variables.end() ? nullptr : it->second.c_str();
}

class NumericLocale : public ::testing::TestWithParam<Environment> {};

TEST_P(NumericLocale, FollowsLcAllThenLcNumericThenLang) {
  Environment environment = GetParam();
  // The pointer refers to a local copy, so it is valid only until this test body returns.
  g_environment = &environment;
  EXPECT_EQ(NumericLocaleName(&Lookup), environment.expected);
}

// The third row sets LC_ALL and LC_NUMERIC to empty text and still expects LANG's name, so an
// empty variable counts as unset.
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

#ifdef _WIN32
// Windows names its locales by BCP 47 tags and keeps their data itself.
TEST(SeparatorOfLocale, ReadsTheSystemsLocales) {
  EXPECT_EQ(SeparatorOfLocale("de-DE"), ',');
  EXPECT_EQ(SeparatorOfLocale("en-US"), '.');
  EXPECT_EQ(SeparatorOfLocale("fr-FR"), ',');
  EXPECT_EQ(SeparatorOfLocale("xx-NOWHERE"), '.');
  EXPECT_EQ(SeparatorOfLocale("de_DE.UTF-8"), '.');  // a POSIX name means nothing here
}

// The user's regional settings, not the environment, give the separator.
TEST(DecimalSeparator, RefreshReadsTheUsersSettingsAgain) {
  // Starting from 'x' makes the last check fail if the refresh leaves the separator alone.
  const DecimalSeparatorScope keep('x');
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
  std::string utf8;
  for (const wchar_t* c = name; *c != 0; ++c) utf8 += static_cast<char>(*c);
  RefreshDecimalSeparator();
  EXPECT_EQ(DecimalSeparator(), SeparatorOfLocale(utf8.c_str())) << utf8;
  EXPECT_NE(DecimalSeparator(), 'x');
}

#else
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
  // Copied because setenv may invalidate what getenv returned; afterwards lc_all only tells
  // whether the variable existed.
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

#endif

}  // namespace
}  // namespace quembrel
