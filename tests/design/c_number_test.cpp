// ReadCNumber reads what strtod reads in the "C" locale, and keeps reading
// it so in a locale whose strtod wants a decimal comma.
#include "design/text/c_number.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quembrel::design {
namespace {

// How far a reading went and the value's bits ("-" when it read nothing).
std::string Reading(const char* text, bool strtod) {
  // The 7 is a marker: if ReadCNumber moved its end pointer without storing a value, the 7 would
  // turn up in the result and differ from strtod's.
  double value = 7;
  std::size_t used = 0;
  if (strtod) {
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    // The count includes leading white space, so " -1.23450e-02" gives 13. When strtod converts
    // nothing it sets end to text, which makes the count 0.
    used = static_cast<std::size_t>(end - text);
    if (used != 0) value = read;
  } else {
    // ReadCNumber takes the end of the text as an argument and returns where it stopped, so the
    // same subtraction gives a comparable count.
    used = static_cast<std::size_t>(ReadCNumber(text, text + std::strlen(text), value) - text);
  }
  if (used == 0) return "-";
  // Bits tell -0 from 0 and show a difference in the last place, even among subnormals. A NaN is
  // reduced to one word because its sign and payload may differ between two readers.
  return std::to_string(used) + " " +
         (std::isnan(value) ? "nan" : std::to_string(std::bit_cast<std::uint64_t>(value)));
}

// As ngspice prints numbers, and whatever else strtod takes or stops at.
const char* const kTexts[] = {"1.234500e+01",
                              " -1.23450e-02",
                              "=  0.000000e+00 from",
                              "\t\n\v\f\r 5",
                              "+2.5",
                              "-0",
                              ".5",
                              "5.",
                              "1e",
                              "1e+x",
                              "1.5e3V",
                              "1,5",
                              "inf",
                              "-Infinity",
                              "nan",
                              "NaN(12)",
                              "0x1p4",
                              "-0X.8",
                              "0x",
                              "0xg",
                              "1e400",
                              "-1e400",
                              "1e-400",
                              "-1e-400",
                              "4e-320",
                              "0.000001e-320",
                              "1000e306",
                              "0x1p99999",
                              "0x1p-99999",
                              "",
                              " ",
                              "+-1",
                              "- 1",
                              "e5",
                              ".",
                              "x",
                              "1e99999999999999999999",
                              "1e-99999999999999999999"};

// Runs in two passes: first against strtod in the "C" locale, then in a German locale against the
// results kept from the first pass, since strtod is no longer a usable reference there.
TEST(ReadCNumber, ReadsWhatStrtodReadsInTheCLocale) {
  // strtod follows the process's locale, so it must be "C" before strtod can serve as the
  // reference.
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  std::vector<std::string> in_c;
  for (const char* text : kTexts) {
    in_c.push_back(Reading(text, false));
    EXPECT_EQ(in_c.back(), Reading(text, true)) << '"' << text << '"';
  }

  // A failed setlocale returns null and leaves the locale as it was, so the skip has nothing to
  // restore.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
  // The locale belongs to the whole process and would carry over into later tests. A destructor
  // puts it back even when the ASSERT below leaves the function early.
  struct BackToC {
    ~BackToC() { std::setlocale(LC_ALL, "C"); }
  } back_to_c;
  // Here strtod stops at the '.'; ReadCNumber must not.
  ASSERT_EQ(Reading("1.5", true), Reading("1", true));
  // in_c was filled in the order of kTexts, so the index pairs each text with its own earlier
  // result.
  for (std::size_t i = 0; i < std::size(kTexts); ++i)
    EXPECT_EQ(Reading(kTexts[i], false), in_c[i]) << '"' << kTexts[i] << '"';
}

}  // namespace
}  // namespace quembrel::design
