// The Quembrel window's command as quembrel-calc runs it: the batch's reading
// rules and loop, the window's batch in text, and a single run's named lines.
// The WebAssembly build for node links this too, so that both print the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/filter_calculation.h"
#include "calc/math_error.h"
#include "tools/calc_cli/fd_io.h"

namespace quembrel::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitCalculationFailed = 1;
inline constexpr int kExitUsageOrIo = 2;
// --verify: ngspice is missing, failed, timed out or printed no measurements.
inline constexpr int kExitSimulationFailed = 3;

inline constexpr std::size_t kFieldCount = 6;

// Writes one complete text to standard error, unbuffered; its failure is ignored.
void WriteStandardError(std::string_view text);

// Splits a batch line at its tabs into fields (the first six). Returns the
// number of fields, which may be more than six.
std::size_t SplitFields(std::string_view line, FilterInputTexts& fields);

// The error box text of a line without exactly six fields; a line with
// spaces and no tab is told that tabs separate the fields.
std::string WrongFieldCountText(std::size_t count, std::string_view line = {});

// A batch row's error as it is written: its line's number in the input, and
// the message with each field it quotes whole cut to a short excerpt
// (QuotedShort), so that a field of megabytes is not echoed back.
//   "line 7: 'abc' is not a valid floating point value."
std::string BatchErrorText(std::uint64_t line, std::string message,
                           const FilterInputTexts& fields = {});

// Blank lines (only spaces and tabs) and lines that start with "#".
bool IsSkipped(std::string_view line);

// A UTF-8 byte-order mark, which editors put before a file's first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads in to its end and calls line(number, text) for each line to compute:
// not blank, not a comment, not the header with skip_header. number counts
// every line of the input from 1, skipped ones included. text is valid only
// during the call; the first line's byte-order mark is not part of it.
template <typename Line>
void ForEachComputedLine(LineReader& in, bool skip_header, Line&& line) {
  std::uint64_t number = 0;
  std::string_view text;
  while (in.Next(text)) {
    ++number;
    if (number == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if ((skip_header && number == 1) || IsSkipped(text)) continue;
    line(number, text);
  }
}

// Reads in to its end and calls row(number, fields) for each line to
// compute, or wrong(number, text) with the error box text of a line without
// six fields; number is the line's in the input. A math-error report of a
// row says "line N: " too.
template <typename Row, typename Wrong>
void ForEachBatchLine(LineReader& in, bool skip_header, Row&& row, Wrong&& wrong) {
  std::uint64_t line_number = 0;
  MathErrorBoxScope box([&line_number](const std::string& text, const std::string& /*caption*/) {
    WriteStandardError("line " + std::to_string(line_number) + ": " + text + '\n');
  });
  FilterInputTexts fields{};
  ForEachComputedLine(in, skip_header, [&](std::uint64_t number, std::string_view line) {
    line_number = number;
    const std::size_t count = SplitFields(line, fields);
    if (count == kFieldCount)
      row(number, fields);
    else
      wrong(number, WrongFieldCountText(count, line));
  });
}

// The window's command over a batch in text: its four texts per line straight
// into out, with no per-row allocation, or "error", a tab and the box text.
// Returns kExitCalculationFailed when a row failed or has a NAN, else
// kExitSuccess; out is flushed.
int RunWindowTextBatch(LineReader& in, BufferedWriter& out, bool skip_header);

// A single run's text: "Rn = 6.00 Om" and so on, one line per result.
std::string WindowNamedLines(const FilterResultTexts& results);

}  // namespace quembrel::cli
