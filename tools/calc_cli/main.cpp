// quembrel-calc: the Calculate command of the window on the command line.
#include <unistd.h>

#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "calc/decimal_separator.h"
#include "tools/calc_cli/calculation_runs.h"
#include "tools/calc_cli/command_line.h"
#include "tools/calc_cli/fd_io.h"

#ifndef QUEMBREL_VERSION
#error "QUEMBREL_VERSION must name the project version"
#endif

namespace {

using namespace quembrel::cli;

constexpr std::string_view kProgram = "quembrel-calc";

constexpr std::string_view kHelp =
    "Usage: quembrel-calc [--decimal-separator C] M FC EM1 EO Q IN\n"
    "       quembrel-calc [--decimal-separator C] --batch\n"
    "Sizes the L-section LC smoothing filter behind a multi-phase rectifier,\n"
    "with the same results as the Quembrel window.\n"
    "\n"
    "Inputs, in this order:\n"
    "  M    number of rectifier phases\n"
    "  FC   frequency of the fundamental ripple harmonic, Hz\n"
    "  EM1  amplitude of that harmonic at the filter input, V\n"
    "  EO   DC component of the rectified voltage at the filter input, V\n"
    "  Q    smoothing factor of the filter\n"
    "  IN   load current, A\n"
    "\n"
    "Results, one per line:\n"
    "  Rn   load resistance, Om (ohm)\n"
    "  L1   minimum inductance, uH (microhenry)\n"
    "  C1   minimum capacitance, uF (microfarad)\n"
    "  Ff   resonance frequency of the filter, kHz\n"
    "\n"
    "Options:\n"
    "  --batch                read lines of six tab-separated inputs from standard\n"
    "                         input; write for each line its four results separated\n"
    "                         by tabs, or \"error\", a tab and the error message\n"
    "  --decimal-separator C  read and write numbers with the one-byte separator C\n"
    "                         instead of the locale's (LC_ALL, LC_NUMERIC, LANG)\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "Only arguments beginning with \"--\" are options: -2 is an input, and \"--\"\n"
    "ends the options.\n"
    "\n"
    "Errors go to standard error as the window would show them; a square root of\n"
    "a negative number reports \"sqrt: DOMAIN error\" and Ff is NAN.\n"
    "\n"
    "Exit status: 0 when every result was computed, 1 when a calculation failed,\n"
    "2 for a usage error or a read or write failure.\n";

int ReportUsageError(const UsageError& error) {
  WriteStandardError(std::string(kProgram) + ": " + error.what() + "\nTry '" +
                     std::string(kProgram) + " --help' for more information.\n");
  return kExitUsageOrIo;
}

int Run(const CommandLine& command_line) {
  BufferedWriter out(STDOUT_FILENO);
  switch (command_line.mode) {
    case Mode::kHelp:
      out.Append(kHelp);
      out.Flush();
      return kExitSuccess;
    case Mode::kVersion:
      out.Append(std::string(kProgram) + " " + QUEMBREL_VERSION + "\n");
      out.Flush();
      return kExitSuccess;
    case Mode::kBatch: {
      LineReader in(STDIN_FILENO);
      return RunBatch(in, out);
    }
    case Mode::kSingle:
      break;
  }
  return RunSingle(command_line.inputs, out);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine command_line;
  try {
    command_line = ParseCommandLine(std::span<const char* const>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    return ReportUsageError(error);
  }
  if (command_line.decimal_separator)
    quembrel::SetDecimalSeparator(*command_line.decimal_separator);
  try {
    return Run(command_line);
  } catch (const std::exception& error) {
    // Read and write failures, and memory exhausted by a line too long to hold.
    const std::string_view reason =
        dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? "out of memory" : error.what();
    WriteStandardError(std::string(kProgram) + ": " + std::string(reason) + "\n");
    return kExitUsageOrIo;
  }
}
