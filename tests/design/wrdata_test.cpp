/*
 * Feeds short literal texts to ParseWrdata, which returns either a table or an error with a line
 * and a message. The accepted texts check that the repeated time columns collapse into one and
 * that lines without data are skipped. The refused ones run as a parameterised suite, each case
 * giving the text, the number of vectors asked for and the exact error expected.
 */
#include "design/spice/wrdata.h"

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

namespace quembrel::design {
namespace {

TEST(Wrdata, ReadsEachVectorBesideOneTimeColumn) {
  // As ngspice writes it: a space before each column, a trailing one.
  const std::string text =
      " 0.00000000e+00  1.20000000e+01  0.00000000e+00  2.00000000e+00 \n"
      " 5.00000000e-07  1.19000000e+01  5.00000000e-07 -1.50000000e-03 \n"
      " 1.00000000e-06  1.18000000e+01  1.00000000e-06  2.50000000e+00 \n";
  const auto parsed = ParseWrdata(text, 2);
  // The message after << is evaluated only when the assertion fails, so std::get does not throw on
  // a parsed table.
  ASSERT_TRUE(std::holds_alternative<WrdataTable>(parsed)) << std::get<WrdataError>(parsed).message;
  const WrdataTable& table = std::get<WrdataTable>(parsed);
  EXPECT_EQ(table.time, (std::vector<double>{0, 5e-7, 1e-6}));
  ASSERT_EQ(table.vectors.size(), 2u);
  EXPECT_EQ(table.vectors[0], (std::vector<double>{12, 11.9, 11.8}));
  EXPECT_EQ(table.vectors[1], (std::vector<double>{2, -1.5e-3, 2.5}));
}

TEST(Wrdata, SkipsANameLineBlankLinesAndCarriageReturns) {
  const auto parsed = ParseWrdata("time v(out)\r\n\n0 1\r\n\n  \n1e-3 2\n", 1);
  ASSERT_TRUE(std::holds_alternative<WrdataTable>(parsed)) << std::get<WrdataError>(parsed).message;
  EXPECT_EQ(std::get<WrdataTable>(parsed).time, (std::vector<double>{0, 1e-3}));
  EXPECT_EQ(std::get<WrdataTable>(parsed).vectors[0], (std::vector<double>{1, 2}));
}

struct Refused {
  const char* name;
  const char* text;
  // Each vector needs a time and a value column, so 2 vectors mean 4 columns.
  std::size_t vectors;
  // Counted from 1; 0 when the text is empty or no vectors are asked for. With names only it is
  // the text's last line, 2 in that case.
  std::size_t line;
  const char* message;
};

class WrdataRefuses : public testing::TestWithParam<Refused> {};

TEST_P(WrdataRefuses, AFileItCannotReadWhole) {
  const Refused& c = GetParam();
  const auto parsed = ParseWrdata(c.text, c.vectors);
  // Stops here on a parsed table, since std::get below would throw.
  ASSERT_TRUE(std::holds_alternative<WrdataError>(parsed));
  EXPECT_EQ(std::get<WrdataError>(parsed).line, c.line);
  EXPECT_EQ(std::get<WrdataError>(parsed).message, c.message);
}

// The name field becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrdataRefuses,
    testing::Values(
        Refused{"empty", "", 2, 0, "no data"},
        Refused{"only_names", "time v(out) time i(l1)\n\n", 2, 2, "no data"},
        Refused{"a_column_short", "0 1 0 2\n1 1 1\n", 2, 2, "line 2: 3 columns, not 4"},
        Refused{"a_column_more", "0 1 0 2 7\n", 2, 1, "line 1: 5 columns, not 4"},
        // Names are only a header: a word among the numbers is a cut or garbled file.
        Refused{"a_word_later", "0 1\n1 x\n", 1, 2, "line 2: a word that is not a number"},
        Refused{"a_cut_number", "0 1\n1 2.5e\n", 1, 2, "line 2: a word that is not a number"},
        Refused{"not_a_number", "0 1\n1 nan\n", 1, 2, "line 2: a word that is not a number"},
        Refused{"time_columns_differ", "0 1 0 2\n1 1 2 2\n", 2, 2,
                "line 2: the time columns differ"},
        Refused{"time_backwards", "0 1\n2 1\n1 1\n", 1, 3, "line 3: time runs backwards"},
        Refused{"no_vectors", "0 1\n", 0, 0, "no vectors asked for"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quembrel::design
