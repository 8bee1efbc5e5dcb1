// The three ways quembrel-calc runs: one design, a batch, a sweep.
//
// Single run: the six texts of the command line in. In text format, one named
// line per result; the window's command writes its units in plain ASCII:
//   Rn = 6.00 Om
//   L1 = 20000.00 uH
//   C1 = 0.03 uF
//   Ff = 43.64 kHz
// and a failure writes the error box text to standard error and nothing else.
// In tsv, csv and json, a table of one row (an error row on failure).
//
// Batch run: six tab-separated texts per line in, one row out per line: in
// text format the results separated by tabs, or "error", a tab and the error
// box text after "line N: " (BatchErrorText). A line without exactly six
// fields is an error row too. Blank lines (only spaces and tabs) and lines
// that start with "#" are skipped, and so is the first line with skip_header;
// a byte-order mark before the first line is no part of it. Output is flushed before every read
// that would wait, so a program that writes a line and waits for its answer
// gets it. The design's rows (--si without --verify) are computed on every
// hardware thread, a block of lines at a time, and written in line order:
// the same bytes as one after another.
//
// Sweep: the swept input's points in place of its given text, one row per
// point with the point first; a point that fails has its error in its row.
//
// The window's square root of a negative number is reported on standard
// error ("sqrt: DOMAIN error", in batch runs after "line N: "), and its Ff is
// NAN; the results are still written.
#pragma once

#include <span>
#include <string_view>

#include "tools/calc_cli/command_line.h"
#include "tools/calc_cli/fd_io.h"
#include "tools/calc_cli/window_runs.h"

namespace quembrel::cli {

// Return kExitSuccess when every result was computed and none is NAN, else
// kExitCalculationFailed. Throw IoError when reading or writing fails; out is
// flushed before they return. The sweep's mode, rows and plot file come from
// the command line; its DesignError of kind kRange propagates.
int RunSingle(const CommandLine& command_line, BufferedWriter& out);
int RunBatch(const CommandLine& command_line, LineReader& in, BufferedWriter& out);
int RunSweep(const CommandLine& command_line, BufferedWriter& out);

}  // namespace quembrel::cli
