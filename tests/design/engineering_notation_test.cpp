#include "design/text/engineering_notation.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/text/design_number.h"

namespace quembrel::design {
namespace {

struct NotationCase {
  double value;
  const char* unit;
  int digits;
  const char* expected;
};

class EngineeringNotationTest : public testing::TestWithParam<NotationCase> {};

TEST_P(EngineeringNotationTest, WritesMantissaAndPrefix) {
  const NotationCase& c = GetParam();
  EXPECT_EQ(FormatEngineering(c.value, c.unit, c.digits), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineeringNotationTest,
    testing::Values(NotationCase{6.3661977236758134e-3, "H", 4, "6.366 mH"},
                    NotationCase{8.3556345123245047e-3, "F", 4, "8.356 mF"},
                    NotationCase{21.821789023599237, "Hz", 4, "21.82 Hz"},
                    NotationCase{6, "Ohm", 4, "6.000 Ohm"},
                    NotationCase{999.96, "Hz", 4, "1.000 kHz"},  // rounding moves the prefix
                    NotationCase{999.94, "Hz", 4, "999.9 Hz"},
                    NotationCase{1e-3, "H", 4, "1.000 mH"},  // an exact power of ten
                    NotationCase{0.99999e-6, "F", 4, "1.000 uF"},
                    NotationCase{4.7e-12, "F", 2, "4.7 pF"}, NotationCase{10e-3, "F", 2, "10 mF"},
                    NotationCase{120e6, "Ohm", 3, "120 MegOhm"},
                    NotationCase{5e-16, "F", 4, "5.000e-16 F"},  // below pico
                    NotationCase{2.5e9, "Hz", 4, "2.500e+09 Hz"},
                    NotationCase{-0.0123, "V", 4, "-12.30 mV"}, NotationCase{0, "H", 4, "0.000 H"},
                    NotationCase{25.845, "", 4, "25.84"},  // 25.845 is a little below in binary
                    NotationCase{INFINITY, "H", 4, "inf H"}));

// What the tool writes, a reader of its inputs takes back as the same value:
// every prefix, the shortest form exactly and the 4-digit form to its digits.
// A lone M (read as milli, or refused) would fail here.
TEST(EngineeringNotation, EveryPrefixReadsBack) {
  for (const double value : {3.3e-12, 4.7e-9, 2.2e-6, 1.5e-3, 12.0, 4.7e3, 105.6e6, 999.9e6}) {
    SCOPED_TRACE(value);
    const std::string shortest = FormatEngineeringShortest(value, "A");
    EXPECT_EQ(ReadDesignNumber(Input::kIn, shortest), value) << shortest;
    const std::string four = FormatEngineering(value, "Hz", 4);
    EXPECT_NEAR(ReadDesignNumber(Input::kFc, four), value, 5e-4 * value) << four;
  }
  EXPECT_EQ(FormatEngineering(105.6e6, "A", 4), "105.6 MegA");
}

TEST(EngineeringNotation, SeparatorReplacesThePoint) {
  EXPECT_EQ(FormatEngineering(6.3661977e-3, "H", 4, ','), "6,366 mH");
  EXPECT_EQ(FormatSignificant(0.001234, 4, ','), "0,001234");
}

TEST(EngineeringNotation, SignificantWithoutPrefix) {
  EXPECT_EQ(FormatSignificant(25.845323970963054), "25.85");
  EXPECT_EQ(FormatSignificant(12345.6), "1.235e+04");
  EXPECT_EQ(FormatSignificant(1234.5), "1234");  // half to even on the binary value
  EXPECT_EQ(FormatSignificant(0.001234), "0.001234");
  EXPECT_EQ(FormatSignificant(0.00001234), "1.234e-05");
}

// Rounded digits against the library's exact conversion: the same decimal of
// d significant digits reads back as the same double, and a different one as
// a different double. Random values over the whole range, and the values a
// single scaling gets wrong if it rounds carelessly: exact ties (half to
// even), their neighbours, and the last values below a power of ten.
TEST(EngineeringNotation, SignificantDigitsMatchTheExactConversion) {
  const auto exact = [](double value, int digits) {
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::scientific, digits - 1);
    return std::strtod(std::string(buffer.data(), end.ptr).c_str(), nullptr);
  };
  std::vector<double> values;
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 200000; ++i) {
    const double mantissa = std::uniform_real_distribution<double>(1, 10)(random);
    const int exponent = std::uniform_int_distribution<int>(-30, 30)(random);
    values.push_back((i % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent));
  }
  for (const double tie : {0.125, 2.5, 1234.5, 0.0625, 9.5, 99.5, 1e22, 4503599627370497.0}) {
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, 1e300));
  }
  for (int p = -25; p <= 25; ++p) {
    const double power = std::pow(10.0, p);
    for (const double near : {power, std::nextafter(power, 0.0), power * (1 - 1e-15)})
      values.push_back(near);
    values.push_back(9.9995 * power);
    values.push_back(9.99949999999 * power);
  }
  values.push_back(5e-324);
  values.push_back(1.7976931348623157e308);
  int wrong = 0;
  for (const double value : values) {
    for (const int digits : {1, 3, 4, 6, 9, 15, 17}) {
      const std::string text = FormatSignificant(value, digits);
      const double read = std::strtod(text.c_str(), nullptr);
      if (read != exact(value, digits) && ++wrong <= 10)
        ADD_FAILURE() << value << " to " << digits << " digits: " << text;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(EngineeringNotation, ShortestTextReadsBackExactly) {
  for (const double value : {0.1, 6.3661977236758134e-3, 1e-20, 123456789.0, 5e-324}) {
    const std::string text = ShortestText(value);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
  EXPECT_EQ(ShortestText(0.1), "0.1");
  EXPECT_EQ(ShortestText(2.5, ','), "2,5");
}

// A swept input's points keep every digit they have, with the prefix the
// other cells would take; the digits shift across the point, never rounded.
TEST(EngineeringNotation, ShortestWithPrefixKeepsEveryDigit) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0.0025, "2.5 mA"},
      {1e5, "100 kA"},
      {1.25, "1.25 A"},
      {123456.789, "123.456789 kA"},
      {0.1 + 0.2, "300.00000000000004 mA"},
      {1200, "1.2 kA"},
      {-0.5, "-500 mA"},
      {1e-20, "1e-20 A"},
      {5e8, "500 MegA"},
      {5e10, "5e+10 A"},
      {0, "0 A"},
  };
  for (const auto& c : cases) {
    const std::string text = FormatEngineeringShortest(c.value, "A");
    EXPECT_EQ(text, c.expected) << c.value;
  }
  EXPECT_EQ(FormatEngineeringShortest(0.0025, "A", ','), "2,5 mA");
}

}  // namespace
}  // namespace quembrel::design
