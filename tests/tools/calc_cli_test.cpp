// Drives the real quembrel-calc: arguments and standard input in, exact
// standard output, standard error and exit status out.
#include <locale.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_runner.h"

namespace {

struct ToolCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  std::string out;
  std::string err;
  int exit_code;
  std::string locale = "C";
};

std::ostream& operator<<(std::ostream& os, const ToolCase& c) { return os << c.name; }

std::string Results(const std::string& rn, const std::string& l1, const std::string& c1,
                    const std::string& ff) {
  return "Rn = " + rn + " Om\nL1 = " + l1 + " uH\nC1 = " + c1 + " uF\nFf = " + ff + " kHz\n";
}

std::string Usage(const std::string& problem) {
  return "quembrel-calc: " + problem + "\nTry 'quembrel-calc --help' for more information.\n";
}

const std::string kFirstRow = Results("6.00", "20000.00", "0.03", "43.64");
const std::string kFirstRowInput = "2\t100\t8\t12\t20\t2";
const std::string kFirstRowBatch = "6.00\t20000.00\t0.03\t43.64\n";
const std::string kThirdRowInput = "3\t150\t336\t375\t357\t21";
const std::string kThirdRowBatch = "17.86\t35555.55\t0.05\t23.78\n";

class ToolCaseTest : public testing::TestWithParam<ToolCase> {};

TEST_P(ToolCaseTest, WritesExactlyWhatIsExpected) {
  const ToolCase& c = GetParam();
  if (c.locale != "C") {
    locale_t probe = newlocale(LC_NUMERIC_MASK, c.locale.c_str(), static_cast<locale_t>(0));
    if (probe == static_cast<locale_t>(0)) GTEST_SKIP() << c.locale << " is not installed";
    freelocale(probe);
  }
  ToolRun run(c.arguments, c.input);
  run.locale = c.locale;
  const ToolResult result = RunTool(run);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.exit_code, c.exit_code);
}

std::string CaseName(const testing::TestParamInfo<ToolCase>& info) { return info.param.name; }

// One design from the command line: four named lines with their units.
INSTANTIATE_TEST_SUITE_P(
    SingleRun, ToolCaseTest,
    testing::Values(
        ToolCase{"first_row", {"2", "100", "8", "12", "20", "2"}, "", kFirstRow, "", 0},
        // (A·B)·10^6 lies halfway between two Singles; Extended ties-to-even gives ...55.
        ToolCase{"ties_to_even_in_extended",
                 {"3", "150", "336", "375", "357", "21"},
                 "",
                 Results("17.86", "35555.55", "0.05", "23.78"),
                 "",
                 0},
        ToolCase{"leading_minus_is_an_input_not_an_option",
                 {"-2", "100", "8", "12", "20", "2"},
                 "",
                 Results("6.00", "-20000.00", "-0.03", "43.64"),
                 "",
                 0},
        ToolCase{"double_dash_ends_options",
                 {"--", "2", "100", "8", "12", "20", "-2"},
                 "",
                 Results("-6.00", "-20000.00", "-0.03", "43.64"),
                 "",
                 0},
        ToolCase{"scientific_form_from_1e9",
                 {"2", "100", "8", "12", "20", "1e-5"},
                 "",
                 Results("1200000.00", "4E9", "0.00", "43.64"),
                 "",
                 0},
        ToolCase{"domain_error_reports_and_still_prints",
                 {"2", "100", "8", "12", "-21", "2"},
                 "",
                 Results("6.00", "20000.00", "-0.03", "NAN"),
                 "sqrt: DOMAIN error\n",
                 0},
        ToolCase{"first_invalid_text_with_period",
                 {"abc", "1e39", "8", "12", "20", "2"},
                 "",
                 "",
                 "'abc' is not a valid floating point value.\n",
                 1},
        ToolCase{"overflowing_input_fails_before_next_conversion",
                 {"1e39", "abc", "8", "12", "20", "2"},
                 "",
                 "",
                 "Floating point overflow.\n",
                 1},
        ToolCase{"start_up_zeros_overflow",
                 {"0", "0", "0", "0", "0", "0"},
                 "",
                 "",
                 "Floating point overflow.\n",
                 1},
        ToolCase{"empty_text_is_invalid",
                 {"2", "100", "", "12", "20", "2"},
                 "",
                 "",
                 "'' is not a valid floating point value.\n",
                 1},
        ToolCase{"comma_separator_reads_and_writes_comma",
                 {"--decimal-separator", ",", "2,0", "100", "8", "12", "20", "2"},
                 "",
                 Results("6,00", "20000,00", "0,03", "43,64"),
                 "",
                 0},
        ToolCase{"comma_separator_rejects_point",
                 {"--decimal-separator=,", "2", "100", "8", "12.0", "20", "2"},
                 "",
                 "",
                 "'12.0' is not a valid floating point value.\n",
                 1},
        ToolCase{"locale_separator_by_default",
                 {"2", "100", "8", "12,0", "20", "2"},
                 "",
                 Results("6,00", "20000,00", "0,03", "43,64"),
                 "",
                 0,
                 "de_DE.UTF-8"},
        ToolCase{"option_overrides_locale",
                 {"2", "100", "8", "12.0", "20", "2", "--decimal-separator", "."},
                 "",
                 kFirstRow,
                 "",
                 0,
                 "de_DE.UTF-8"}),
    CaseName);

// Lines of tab-separated inputs in, one line out for each.
INSTANTIATE_TEST_SUITE_P(
    Batch, ToolCaseTest,
    testing::Values(
        ToolCase{"empty_input", {"--batch"}, "", "", "", 0},
        ToolCase{"lines_in_order",
                 {"--batch"},
                 kFirstRowInput + "\n" + kThirdRowInput + "\n",
                 kFirstRowBatch + kThirdRowBatch,
                 "",
                 0},
        ToolCase{"crlf_and_missing_final_line_end",
                 {"--batch"},
                 kFirstRowInput + "\r\n" + kThirdRowInput + "\r\n" + kFirstRowInput,
                 kFirstRowBatch + kThirdRowBatch + kFirstRowBatch,
                 "",
                 0},
        ToolCase{"blanks_around_fields",
                 {"--batch"},
                 " 2 \t 100\t8 \t12\t20\t  2  \n",
                 kFirstRowBatch,
                 "",
                 0},
        ToolCase{"wrong_field_counts_are_error_lines",
                 {"--batch"},
                 "2\t100\t8\n" + kFirstRowInput + "\t7\n\n" + kFirstRowInput + "\t\n" +
                     kThirdRowInput + "\n",
                 "error\tExpected 6 tab-separated fields, found 3.\n"
                 "error\tExpected 6 tab-separated fields, found 7.\n"
                 "error\tExpected 6 tab-separated fields, found 1.\n"
                 "error\tExpected 6 tab-separated fields, found 7.\n" +
                     kThirdRowBatch,
                 "",
                 1},
        ToolCase{"failures_are_error_lines_and_the_rest_computes",
                 {"--batch"},
                 "abc\t1e39\t8\t12\t20\t2\n" + kFirstRowInput + "\n1e39\tabc\t8\t12\t20\t2\n" +
                     "2\t100\t8\t12\t20\t0\n\t100\t8\t12\t20\t2\n",
                 "error\t'abc' is not a valid floating point value.\n" + kFirstRowBatch +
                     "error\tFloating point overflow.\n"
                     "error\tFloating point overflow.\n"
                     "error\t'' is not a valid floating point value.\n",
                 "",
                 1},
        ToolCase{"only_the_line_end_carriage_return_is_dropped",
                 {"--batch"},
                 "2\r\t100\t8\t12\t20\t2\r\n",
                 "error\t'2\r' is not a valid floating point value.\n",
                 "",
                 1},
        ToolCase{"domain_error_names_its_line_and_still_writes",
                 {"--batch"},
                 kFirstRowInput + "\n2\t100\t8\t12\t-5\t2\n" + kThirdRowInput + "\n",
                 kFirstRowBatch + "6.00\t20000.00\t0.00\tNAN\n" + kThirdRowBatch,
                 "line 2: sqrt: DOMAIN error\n",
                 0},
        ToolCase{"comma_separator",
                 {"--batch", "--decimal-separator", ","},
                 "2,0\t100\t8\t12\t20\t2\n2.0\t100\t8\t12\t20\t2\n",
                 "6,00\t20000,00\t0,03\t43,64\n"
                 "error\t'2.0' is not a valid floating point value.\n",
                 "",
                 1}),
    CaseName);

// Command lines that cannot run name their problem and exit 2.
INSTANTIATE_TEST_SUITE_P(
    Usage, ToolCaseTest,
    testing::Values(
        ToolCase{
            "no_arguments", {}, "", "", Usage("expected 6 inputs (M FC EM1 EO Q IN), got 0"), 2},
        ToolCase{"five_inputs",
                 {"2", "100", "8", "12", "20"},
                 "",
                 "",
                 Usage("expected 6 inputs (M FC EM1 EO Q IN), got 5"),
                 2},
        ToolCase{"seven_inputs",
                 {"2", "100", "8", "12", "20", "2", "1"},
                 "",
                 "",
                 Usage("expected 6 inputs (M FC EM1 EO Q IN), got 7"),
                 2},
        ToolCase{"unknown_option",
                 {"--bogus", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("unknown option '--bogus'"),
                 2},
        ToolCase{"separator_without_value",
                 {"2", "100", "8", "12", "20", "2", "--decimal-separator"},
                 "",
                 "",
                 Usage("option --decimal-separator needs a value"),
                 2},
        ToolCase{"empty_separator",
                 {"--decimal-separator", "", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("the decimal separator must be exactly one byte, not ''"),
                 2},
        ToolCase{"two_byte_separator",
                 {"--decimal-separator=\xD9\xAB", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("the decimal separator must be exactly one byte, not '\xD9\xAB'"),
                 2},
        ToolCase{"digit_separator",
                 {"--decimal-separator", "5", "2", "100", "8", "12", "20", "2"},
                 "",
                 "",
                 Usage("the decimal separator cannot be '5'"),
                 2},
        ToolCase{"tab_separator_would_split_batch_fields",
                 {"--batch", "--decimal-separator", "\t"},
                 "",
                 "",
                 Usage("the decimal separator cannot be '\t'"),
                 2},
        ToolCase{
            "batch_with_inputs",
            {"--batch", "2", "100"},
            "",
            "",
            Usage("--batch reads its inputs from standard input, but 2 were given as arguments"),
            2},
        ToolCase{"error_before_help_wins",
                 {"--bogus", "--help"},
                 "",
                 "",
                 Usage("unknown option '--bogus'"),
                 2},
        ToolCase{"version",
                 {"--version", "--bogus"},
                 "",
                 "quembrel-calc " QUEMBREL_VERSION "\n",
                 "",
                 0}),
    CaseName);

TEST(CalcCliHelp, ListsEveryOptionAndInputOnStandardOutput) {
  const ToolResult result = RunTool(ToolRun({"2", "--help", "--bogus"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(
      result.out.starts_with("Usage: quembrel-calc [--decimal-separator C] M FC EM1 EO Q IN\n"))
      << result.out;
  for (const char* word : {"--batch", "--decimal-separator C", "--help", "--version", "Om", "uH",
                           "uF", "kHz", "Exit status"})
    EXPECT_NE(result.out.find(word), std::string::npos) << word;
}

// Streaming: a line far longer than one read, and many lines across reads.
TEST(CalcCliBatchStream, LineLongerThanAnyBufferIsReadWhole) {
  const std::string padding(3'000'000, ' ');
  const ToolResult result = RunTool(ToolRun(
      {"--batch"}, padding + "2\t100\t8\t12\t20\t2" + padding + "\r\n" + kThirdRowInput + "\n"));
  EXPECT_EQ(result.out, kFirstRowBatch + kThirdRowBatch);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_code, 0);
}

TEST(CalcCliBatchStream, InvalidLongFieldIsQuotedWhole) {
  const std::string field = std::string(2'500'000, '7') + "x";
  const ToolResult result = RunTool(ToolRun({"--batch"}, field + "\t100\t8\t12\t20\t2\n"));
  EXPECT_EQ(result.out, "error\t'" + field + "' is not a valid floating point value.\n");
  EXPECT_EQ(result.exit_code, 1);
}

TEST(CalcCliBatchStream, ManyLinesKeepTheirOrderAcrossReads) {
  std::string input, expected;
  for (int i = 0; i < 250'000; ++i) {
    const bool first = i % 3 != 0;
    input += first ? kFirstRowInput : kThirdRowInput;
    input += i % 2 == 0 ? "\r\n" : "\n";
    expected += first ? kFirstRowBatch : kThirdRowBatch;
  }
  ASSERT_GT(input.size(), 3u << 20);  // several reads and several output flushes
  const ToolResult result = RunTool(ToolRun({"--batch"}, input));
  EXPECT_TRUE(result.out == expected)
      << "output differs; sizes " << result.out.size() << " and " << expected.size();
  EXPECT_EQ(result.exit_code, 0);
}

// Read and write failures are exit status 2, with the system's reason.
TEST(CalcCliFailures, WriteFailureExitsTwo) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--batch"},
        std::vector<std::string>{"2", "100", "8", "12", "20", "2"}}) {
    ToolRun run(arguments, kFirstRowInput + "\n");
    run.stdout_path = "/dev/full";
    const ToolResult result = RunTool(run);
    EXPECT_EQ(result.err,
              "quembrel-calc: error writing standard output: No space left on device\n");
    EXPECT_EQ(result.exit_code, 2);
  }
}

TEST(CalcCliFailures, ReadFailureExitsTwo) {
  ToolRun run({"--batch"});
  run.stdin_path = "/";
  const ToolResult result = RunTool(run);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "quembrel-calc: error reading standard input: Is a directory\n");
  EXPECT_EQ(result.exit_code, 2);
}

}  // namespace
