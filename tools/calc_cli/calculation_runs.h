// The two ways quembrel-calc runs the Calculate command.
//
// Single run: the six texts of the command line in, four lines out, named and
// with their units (plain ASCII: "Om" for ohm, "uH", "uF", "kHz"):
//   Rn = 6.00 Om
//   L1 = 20000.00 uH
//   C1 = 0.03 uF
//   Ff = 43.64 kHz
// A failure writes the error box text to standard error and nothing else.
//
// Batch run: one line out for each line in, six tab-separated texts in, and
// either the four result texts separated by tabs or "error", a tab and the
// error box text. A line without exactly six fields is an error line too.
//
// Both report a domain error of the square root on standard error ("sqrt:
// DOMAIN error", in batch runs after "line N: ") and still write the results.
#pragma once

#include <span>
#include <string_view>

#include "tools/calc_cli/fd_io.h"

namespace quembrel::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitCalculationFailed = 1;
inline constexpr int kExitUsageOrIo = 2;

// Writes one complete text to standard error, unbuffered; its failure is ignored.
void WriteStandardError(std::string_view text);

// Return kExitSuccess when every result was computed, else
// kExitCalculationFailed. Throw IoError when reading or writing fails; out is
// flushed before they return.
int RunSingle(std::span<const std::string_view> inputs, BufferedWriter& out);
int RunBatch(LineReader& in, BufferedWriter& out);

}  // namespace quembrel::cli
