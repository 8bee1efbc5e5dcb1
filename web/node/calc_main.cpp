// quembrel-calc's window command, built to WebAssembly for node: the default
// single run and --batch, so that the WebAssembly digits can be compared with
// the native program's line by line. The engineer's design (--si, sweeps,
// formats) stays with the native tool, which writes files and runs ngspice.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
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
#include "tools/calc_cli/fd_io.h"
#include "tools/calc_cli/window_runs.h"

namespace {

using quembrel::cli::BufferedWriter;
using quembrel::cli::kExitCalculationFailed;
using quembrel::cli::kExitSuccess;
using quembrel::cli::kExitUsageOrIo;
using quembrel::cli::kFieldCount;
using quembrel::cli::LineReader;
using quembrel::cli::WriteStandardError;

constexpr std::string_view kHelp =
    "Usage: quembrel-calc.mjs [--decimal-separator C] M FC EM1 EO Q IN\n"
    "       quembrel-calc.mjs [--decimal-separator C] --batch [--header]\n"
    "The Quembrel window's Calculate command in WebAssembly, with the output of\n"
    "the native quembrel-calc: one named line per result, or with --batch one\n"
    "line of four tab-separated results (or \"error\", a tab and the message)\n"
    "per line of six tab-separated inputs. The native quembrel-calc has the\n"
    "engineer's design (--si), sweeps and the other formats.\n";

int UsageError(const std::string& message) {
  WriteStandardError("quembrel-calc: " + message +
                     "\nTry 'quembrel-calc.mjs --help' for more information.\n");
  return kExitUsageOrIo;
}

// The separators the native tool refuses: ones that would change how a
// number or a batch line is read.
bool UsableSeparator(std::string_view value) {
  if (value.size() != 1) return false;
  const char c = value[0];
  return !(c >= '0' && c <= '9') && std::strchr("+-eE \t\r\n", c) == nullptr && c != '\0';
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
  bool batch = false, header = false, options_done = false;
  std::vector<std::string_view> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options_done || !(argument.starts_with("--") || argument == "-h" || argument == "-V")) {
      inputs.push_back(argument);
    } else if (argument == "--") {
      options_done = true;
    } else if (argument == "-h" || argument == "--help") {
      BufferedWriter out(STDOUT_FILENO);
      out.Append(kHelp);
      out.Flush();
      return kExitSuccess;
    } else if (argument == "--batch") {
      batch = true;
    } else if (argument == "--header") {
      header = true;
    } else if (argument.starts_with("--decimal-separator")) {
      std::string_view value;
      if (argument.starts_with("--decimal-separator=")) {
        value = argument.substr(std::strlen("--decimal-separator="));
      } else if (argument == "--decimal-separator" && i + 1 < argc) {
        value = argv[++i];
      } else {
        return UsageError("option --decimal-separator needs a value");
      }
      if (!UsableSeparator(value))
        return UsageError("the decimal separator cannot be '" + std::string(value) + "'");
      quembrel::SetDecimalSeparator(value[0]);
    } else {
      return UsageError("option " + std::string(argument) +
                        " is the native quembrel-calc's; this build has the window's command only");
    }
  }
  try {
    if (batch) {
      if (!inputs.empty()) return UsageError("--batch reads its inputs from standard input");
      return RunBatch(header);
    }
    if (header) return UsageError("--header needs --batch");
    if (inputs.size() != kFieldCount)
      return UsageError("expected 6 inputs (M FC EM1 EO Q IN), found " +
                        std::to_string(inputs.size()));
    return RunSingle(inputs);
  } catch (const std::exception& error) {
    WriteStandardError(std::string("quembrel-calc: ") + error.what() + "\n");
    return kExitUsageOrIo;
  }
}
