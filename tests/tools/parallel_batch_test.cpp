// The design batch computes its rows on several threads: its output must be
// byte for byte the rows computed one after another (ResultRows::Compute, as
// --verify and single runs still do), with refused rows anywhere in a block.
#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/decimal_separator.h"
#include "tool_runner.h"
#include "tools/calc_cli/command_line.h"
#include "tools/calc_cli/result_rows.h"
#include "tools/calc_cli/window_runs.h"

namespace quembrel::cli {
namespace {

// A few blocks' worth of lines: designs, q at or below 1, wrong field
// counts, numbers that do not read (some too long to quote whole), fields
// apart by spaces, comments and blank lines, some ending in CRLF.
std::string MixedLines(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  const auto uniform = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  const int phases[] = {1, 2, 3, 6, 12};
  std::string text = "m\tfc\tEm1\tEo\tq\tIn\n";  // a header, or a wrong line without --header
  char line[200];
  for (int i = 0; i < count; ++i) {
    const int m = phases[random() % 5];
    const int kind = static_cast<int>(random() % 20);
    const double q = kind == 0 ? uniform(0.2, 1.0) : kind == 1 ? 1.0 : uniform(1.05, 80);
    std::snprintf(line, sizeof line, "%d\t%d\t%.2f\t%.2f\t%.3f\t%.3f", m, 50 * m, uniform(1, 40),
                  uniform(5, 400), q, uniform(0.01, 10));
    std::string row = line;
    if (kind == 2) row = row.substr(0, row.rfind('\t'));  // five fields
    if (kind == 3) row += "\t7";                          // seven
    if (kind == 4) row.replace(0, row.find('\t'), "2x");  // m does not read
    if (kind == 5) row = "# a comment " + row;
    if (kind == 6) row = " \t ";
    if (kind == 7) row.insert(row.find('\t') + 1, "1M");  // fc: M is ambiguous
    if (kind == 9) std::replace(row.begin(), row.end(), '\t', ' ');
    if (kind == 10) row.insert(0, "x" + std::string(100 + random() % 100, '8'));  // cut in quotes
    text += row + (kind == 8 ? "\r\n" : "\n");
  }
  return text;
}

struct Serial {
  std::string out;
  int exit_code;
};

// The rows one after another through ResultRows::Compute.
Serial SerialBatch(const std::vector<std::string>& arguments, const std::string& input) {
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  const CommandLine command_line = ParseCommandLine(argv);
  std::string path = testing::TempDir() + "quembrel-serial-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
#ifdef _WIN32
  // Windows removes no open file, and would turn "\n" into "\r\n".
  _setmode(fd, _O_BINARY);
#else
  unlink(path.c_str());
#endif
  if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size()) ||
      lseek(fd, 0, SEEK_SET) != 0)
    throw std::runtime_error("cannot write the input");
  LineReader in(fd);

  const auto rows = MakeResultRows(command_line);
  Serial serial{{}, kExitSuccess};
  design::TableWriter writer(command_line.format, rows->Columns(), '.', serial.out,
                             rows->TableOptions());
  writer.Begin();
  std::vector<design::TableCell> cells;
  std::array<double, 3> plotted{};
  std::string error;
  ForEachBatchLine(
      in, command_line.header,
      [&](std::uint64_t number, const FilterInputTexts& fields) {
        const RowOutcome outcome = rows->Compute(fields, cells, plotted, error);
        if (outcome == RowOutcome::kFailed)
          writer.ErrorRow({}, BatchErrorText(number, error, fields));
        else if (writer.Warnings())
          writer.Row(cells, design::DesignWarnings(*rows->Design(), writer.SentenceSeparator()));
        else
          writer.Row(cells);
        if (outcome != RowOutcome::kComputed) serial.exit_code = kExitCalculationFailed;
      },
      [&](std::uint64_t number, const std::string& text) {
        writer.ErrorRow({}, BatchErrorText(number, text));
        serial.exit_code = kExitCalculationFailed;
      });
  writer.End();
  close(fd);
#ifdef _WIN32
  unlink(path.c_str());
#endif
  return serial;
}

class ParallelBatch : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ParallelBatch, WritesTheRowsOfTheSerialLoop) {
  SetDecimalSeparator('.');
  const std::string input = MixedLines(20261215, 4000);
  const Serial serial = SerialBatch(GetParam(), input);
  // The refusals are there to be kept in their places.
  ASSERT_NE(serial.out.find("q must be greater than 1"), std::string::npos);
  ASSERT_NE(serial.out.find("Expected 6 tab-separated fields, found 5"), std::string::npos);
  ASSERT_NE(serial.out.find("M is ambiguous"), std::string::npos);
  ASSERT_NE(serial.out.find("not spaces"), std::string::npos);
  ASSERT_NE(serial.out.find(" characters)"), std::string::npos);

  const ToolResult parallel = RunTool(ToolRun(GetParam(), input));
  EXPECT_TRUE(parallel.out == serial.out)
      << "sizes " << parallel.out.size() << " and " << serial.out.size() << "; first difference at "
      << std::mismatch(parallel.out.begin(), parallel.out.end(), serial.out.begin(),
                       serial.out.end())
                 .first -
             parallel.out.begin();
  EXPECT_EQ(parallel.err, "");
  EXPECT_EQ(parallel.exit_code, serial.exit_code);
  EXPECT_EQ(parallel.exit_code, kExitCalculationFailed);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ParallelBatch,
    testing::Values(std::vector<std::string>{"--si", "--batch"},
                    std::vector<std::string>{"--si", "--batch", "--format=json", "--series=E24",
                                             "--header"},
                    std::vector<std::string>{"--si", "--batch", "--format=csv", "--header"}));

}  // namespace
}  // namespace quembrel::cli
