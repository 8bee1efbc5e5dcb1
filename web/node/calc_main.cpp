// quembrel-calc's window command, built to WebAssembly for node: the default
// single run and --batch, so that the WebAssembly digits can be compared with
// the native program's line by line. The engineer's design (--si, sweeps,
// formats) stays with the native tool, which writes files and runs ngspice.
// The command line is read by the native tool's parser and refused in its words.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/decimal_separator.h"
#include "calc/error_box_text.h"
#include "calc/exceptions.h"
#include "calc/filter_calculation.h"
#include "calc/float_to_str.h"
#include "calc/fp_environment.h"
#include "calc/math_error.h"
#include "quembrel_version.h"
#include "tools/calc_cli/command_line.h"
#include "tools/calc_cli/fd_io.h"
#include "tools/calc_cli/window_runs.h"

namespace {

using quembrel::cli::BufferedWriter;
using quembrel::cli::kExitCalculationFailed;
using quembrel::cli::kExitSuccess;
using quembrel::cli::kExitUsageOrIo;
using quembrel::cli::kFieldCount;
using quembrel::cli::LineReader;
using quembrel::cli::Mode;
using quembrel::cli::WriteStandardError;

constexpr std::string_view kHelp =
    "Usage: quembrel-calc.mjs [--decimal-separator C] M FC EM1 EO Q IN\n"
    "       quembrel-calc.mjs [--decimal-separator C] --batch [--header]\n"
    "       quembrel-calc.mjs -h | --help | -V | --version\n"
    "The Quembrel window's Calculate command in WebAssembly, with the output of\n"
    "the native quembrel-calc: one named line per result, or with --batch one\n"
    "line of four tab-separated results (or \"error\", a tab and the message)\n"
    "per line of six tab-separated inputs. The native quembrel-calc has the\n"
    "engineer's design (--si), sweeps and the other formats.\n";

int ReportUsageError(const std::string& message) {
  WriteStandardError("quembrel-calc: " + message +
                     "\nTry 'quembrel-calc.mjs --help' for more information.\n");
  return kExitUsageOrIo;
}

int RunBatch(bool skip_header) {
  const quembrel::ExtendedPrecisionScope environment;
  LineReader in(STDIN_FILENO);
  BufferedWriter out(STDOUT_FILENO);
  // No flush before a waiting read: emscripten's node file system has no
  // poll for its streams, so answers come in blocks and at the end.
  return quembrel::cli::RunWindowTextBatch(in, out, skip_header);
}

int RunSingle(const std::vector<std::string_view>& inputs) {
  quembrel::MathErrorBoxScope box(
      [](const std::string& text, const std::string&) { WriteStandardError(text + '\n'); });
  quembrel::FilterInputTexts texts{};
  for (std::size_t i = 0; i < kFieldCount; ++i) texts[i] = inputs[i];
  quembrel::FilterResultTexts results;
  try {
    results = quembrel::FormatFilterResults(quembrel::ComputeFilter(texts));
  } catch (const quembrel::Exception& error) {
    WriteStandardError(quembrel::ErrorBoxText(error.Message()) + '\n');
    return kExitCalculationFailed;
  }
  BufferedWriter out(STDOUT_FILENO);
  out.Append(quembrel::cli::WindowNamedLines(results));
  out.Flush();
  return results[3] == "NAN" ? kExitCalculationFailed : kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  // The native tool's own parser, so that the two take and refuse the same
  // command lines in the same words.
  quembrel::cli::CommandLine line;
  try {
    line = quembrel::cli::ParseCommandLine(std::span<const char* const>(argv + 1, argv + argc));
  } catch (const quembrel::cli::UsageError& error) {
    return ReportUsageError(error.what());
  }
  if (line.mode == Mode::kHelp) {
    BufferedWriter out(STDOUT_FILENO);
    out.Append(kHelp);
    out.Flush();
    return kExitSuccess;
  }
  if (line.mode == Mode::kVersion) {
    BufferedWriter out(STDOUT_FILENO);
    out.Append(std::string("quembrel-calc.mjs ") + QUEMBREL_VERSION + "\n");
    out.Flush();
    return kExitSuccess;
  }
  if (line.si || line.mode == Mode::kSweep || line.format != quembrel::design::TableFormat::kText)
    return ReportUsageError(
        "the design (--si and its options), sweeps and formats are the native "
        "quembrel-calc's; this build has the window's command only");
  if (line.decimal_separator) quembrel::SetDecimalSeparator(*line.decimal_separator);
  try {
    if (line.mode == Mode::kBatch) return RunBatch(line.header);
    return RunSingle(line.inputs);
  } catch (const std::exception& error) {
    WriteStandardError(std::string("quembrel-calc: ") + error.what() + "\n");
    return kExitUsageOrIo;
  }
}
