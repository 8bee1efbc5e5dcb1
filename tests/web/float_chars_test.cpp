// The stand-ins must write exactly what std::to_chars writes, since the web
// build's digits are compared with the native build's byte for byte.
#include "web/compat/float_chars.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

using quembrel::compat::FixedChars;
using quembrel::compat::ScientificChars;
using quembrel::compat::ShortestChars;

// A null end means the writer refused the buffer. It becomes "<no room>" here, because a string
// can't be built up to a null end, and the comparison then fails with readable text.
std::string Shortest(double value) {
  std::array<char, 64> buffer{};
  char* end = ShortestChars(buffer.data(), buffer.data() + buffer.size(), value);
  return end == nullptr ? "<no room>" : std::string(buffer.data(), end);
}

// Without a format, std::to_chars picks the fewest digits that read back as the same double, then
// the shorter of fixed and scientific notation, with fixed winning a tie.
std::string StdShortest(double value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string WithPrecision(bool fixed, double value, int precision) {
  // The largest double has 309 digits before the point, so with a sign, the point and the 30
  // decimals used below, 341 characters are the most needed.
  std::array<char, 512> buffer{};
  char* end = fixed
                  ? FixedChars(buffer.data(), buffer.data() + buffer.size(), value, precision)
                  : ScientificChars(buffer.data(), buffer.data() + buffer.size(), value, precision);
  return end == nullptr ? "<no room>" : std::string(buffer.data(), end);
}

std::string StdWithPrecision(bool fixed, double value, int precision) {
  std::array<char, 512> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                    fixed ? std::chars_format::fixed : std::chars_format::scientific, precision);
  return std::string(buffer.data(), result.ptr);
}

TEST(FloatChars, WritesTheWorkedExamplesAndSpecialValues) {
  struct Case {
    double value;
    const char* text;
  };
  // These pin the choice of notation: 1e22 is 5 characters in scientific form against 23 in fixed;
  // 0.001 is 5 either way, so fixed is kept. The exponent has at least two digits, hence "1e-07".
  const Case cases[] = {
      {0.1, "0.1"},
      {1e22, "1e+22"},
      {123456.0, "123456"},
      {0.0, "0"},
      {-0.0, "-0"},
      {-2.5, "-2.5"},
      {1e-7, "1e-07"},
      {0.001, "0.001"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shortest(c.value), c.text) << c.text;
  // The double nearest 2.675 lies slightly below it, so rounding its exact value gives 2.67, not
  // 2.68.
  EXPECT_EQ(WithPrecision(true, 2.675, 2), "2.67");
  EXPECT_EQ(WithPrecision(false, 9.9995, 3), "9.999e+00");
  // Rounding up carries through every nine, so the mantissa becomes 1.000 and the exponent must
  // grow by one.
  EXPECT_EQ(WithPrecision(false, 9.99951, 3), "1.000e+01");
}

TEST(FloatChars, ShortestMatchesTheStandardLibraryOnRandomBitsAndPowersOfTwo) {
  std::mt19937_64 random(20240611);
  int checked = 0;
  for (int i = 0; i < 50000; ++i) {
    // Raw bits reach every exponent, subnormals included, where random decimal values would
    // cluster in a narrow range.
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(Shortest(value), StdShortest(value)) << std::hexfloat << value;
    ++checked;
  }
  // Below a power of two the gap to the next double halves: the one place
  // where printf's nearest digits may not read back.
  for (int e = -1074; e <= 1023; ++e) {
    const double value = std::ldexp(1.0, e);
    ASSERT_EQ(Shortest(value), StdShortest(value)) << "2^" << e;
  }
  // About one pattern in 2048 is an infinity or a NaN, so some 24 of the 50000 are skipped. The
  // floor shows that the loop really compared values.
  EXPECT_GT(checked, 45000);
}

TEST(FloatChars, ShortestMatchesOnDecimalValuesOfEveryLength) {
  // Decimal inputs such as a page's sweep ends: short digits, all magnitudes.
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    const int exponent = static_cast<int>(random() % 60) - 30;
    // The text has an integer mantissa and an exponent: a number starting 123 with digits 3 and
    // exponent -5 gives "123e-5", or 0.00123. The results stay below 1e46, so std::stod never
    // throws for range.
    const double value =
        std::stod(std::to_string(random() % 100000000000000000ull).substr(0, digits) + "e" +
                  std::to_string(exponent));
    ASSERT_EQ(Shortest(value), StdShortest(value)) << value;
  }
}

TEST(FloatChars, FixedAndScientificMatchTheStandardLibraryAtEveryPrecision) {
  std::mt19937_64 random(99);
  for (int i = 0; i < 20000; ++i) {
    // The shift leaves 53 random bits, as many as a double's significand holds, and dividing by
    // 2^53 puts them in [0, 1) without rounding. ldexp then scales by 2^-40 to 2^39.
    const double value = std::ldexp(static_cast<double>(random() >> 11) / 9007199254740992.0,
                                    static_cast<int>(random() % 80) - 40) *
                         ((random() & 1) != 0 ? -1 : 1);
    const int precision = static_cast<int>(random() % 20);
    ASSERT_EQ(WithPrecision(true, value, precision), StdWithPrecision(true, value, precision))
        << value;
    ASSERT_EQ(WithPrecision(false, value, precision), StdWithPrecision(false, value, precision))
        << value;
  }
}

// At two decimals 0.125 gives 0.12 and 0.375 gives 0.38, both ending in an even digit. 4.35 only
// looks like a tie at one decimal: its double lies just below, so it gives 4.3.
TEST(FloatChars, FixedMatchesAtTiesAndWhereItsIntegerArithmeticEnds) {
  // Exact halves round to even; the rest cross the limits of the 128-bit
  // path (large values and precisions, values far below the last digit).
  const double values[] = {0.125, 0.375,  2.5,     3.5,     -0.125, 0.5,
                           1.5,   0.005,  0.015,   123.455, 4.35,  // ties, near ties
                           -0.0,  1e-300, -1e-300, 5e-324,  1e15,   1e20,
                           1e23,  9e37,   1.7e38,  3.4e38,  1e100,  0x1.fffffffffffffp+1023};
  for (const double value : values)
    for (const int precision : {0, 1, 2, 3, 6, 17, 22, 23, 30})
      ASSERT_EQ(WithPrecision(true, value, precision), StdWithPrecision(true, value, precision))
          << value << " at " << precision;
}

// 0.125 takes five characters and 1.50 takes four, so both are refused; 0.5 fills the three
// exactly, which shows that no room is wanted for a terminator.
TEST(FloatChars, RefusesABufferTooSmall) {
  std::array<char, 3> buffer{};
  EXPECT_EQ(ShortestChars(buffer.data(), buffer.data() + buffer.size(), 0.125), nullptr);
  EXPECT_EQ(FixedChars(buffer.data(), buffer.data() + buffer.size(), 1.5, 2), nullptr);
  char* end = ShortestChars(buffer.data(), buffer.data() + buffer.size(), 0.5);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(buffer.data(), end), "0.5");
}

// What each reads: how far, and the value's bits or the error; value starts
// at 7 so that one left alone shows.
std::string Reading(const std::string& text, bool hex, bool standard) {
  double value = 7;
  const char* first = text.data();
  const char* last = first + text.size();
  const char* end = nullptr;
  std::string error = "ok";
  if (standard) {
    const auto result = std::from_chars(first, last, value,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    end = result.ptr;
    if (result.ec == std::errc::invalid_argument) error = "none";
    if (result.ec == std::errc::result_out_of_range) error = "out of range";
  } else {
    bool out_of_range = false;
    end = quembrel::compat::ReadChars(first, last, value, hex, out_of_range);
    // ReadChars returns null when no number starts the text, where std::from_chars returns the
    // start. Mapping one to the other makes both report a length of 0.
    if (end == nullptr) {
      end = first;
      error = "none";
    }
    if (out_of_range) error = "out of range";
  }
  // A NaN's sign and payload are left out of the comparison. Other values go by their bits, so 0
  // and -0 differ although they compare equal.
  const bool nan = std::isnan(value);
  return std::to_string(end - first) + " " + error + " " +
         (nan ? std::string("nan") : std::to_string(std::bit_cast<std::uint64_t>(value)));
}

TEST(FloatChars, ReadsAsTheStandardLibrary) {
  // Several texts are read only in part: "1e+" and "1,5" stop after the 1, and "0x10" after the 0.
  // The last one lies just above half the smallest subnormal, where rounding turns from zero to
  // that subnormal.
  const char* decimal[] = {"12.345",
                           "-1.23450e-02",
                           "1.2345e+01x",
                           "0",
                           "-0",
                           ".5",
                           "5.",
                           "1e",
                           "1e+",
                           "1,5",
                           "inf",
                           "-Infinity",
                           "nan",
                           "NaN(12)",
                           "0x10",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "4e-320",
                           " 1",
                           "+1",
                           "-",
                           "--1",
                           "",
                           "x",
                           "1.7976931348623157e308",
                           "2.4703282292062328e-324"};
  for (const char* text : decimal)
    EXPECT_EQ(Reading(text, false, false), Reading(text, false, true)) << text;
  // Hex digits come without a 0x prefix and p gives a power of two: "1.8p3" is 1.5 * 8 = 12, and
  // "ffp-2x" is 255 / 4 = 63.75, ending before the x.
  const char* hex[] = {"10", "1.8p3", "-1p-1074", "1p2000", "g", "p3", "+1", "ffp-2x"};
  for (const char* text : hex)
    EXPECT_EQ(Reading(text, true, false), Reading(text, true, true)) << "hex " << text;
}

// A program with a window runs in the user's locale, where the C library's
// printf and strtod want "1,5": the stand-ins read and write "." still.
TEST(FloatChars, ReadAndWriteTheSameUnderACommaLocale) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  // The locale belongs to the whole process, so the destructor puts "C" back however this test
  // ends; otherwise later tests would run with the comma.
  struct Restore {
    ~Restore() { std::setlocale(LC_ALL, "C"); }
  } restore;
  for (const double value : {1.5, -0.125, 2.675, 1e22, 6.02214076e23, 5e-324}) {
    EXPECT_EQ(Shortest(value), StdShortest(value)) << value;
    for (const bool fixed : {true, false})
      EXPECT_EQ(WithPrecision(fixed, value, 3), StdWithPrecision(fixed, value, 3)) << value;
  }
  // "1,5" must still end at the comma, and in decimal "1.8p3" ends at the p, giving 1.8.
  for (const char* text : {"1.5", "-12.345e-2", "1,5", "0.1", "1.8p3"})
    EXPECT_EQ(Reading(text, false, false), Reading(text, false, true)) << text;
  EXPECT_EQ(Reading("1.8p3", true, false), Reading("1.8p3", true, true));
}

}  // namespace
