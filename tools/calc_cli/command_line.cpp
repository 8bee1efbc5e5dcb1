#include "tools/calc_cli/command_line.h"

#include <string>

namespace quembrel::cli {
namespace {

constexpr std::string_view kSeparatorOption = "--decimal-separator";
constexpr std::size_t kInputCount = 6;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

char ParseDecimalSeparator(std::string_view value) {
  if (value.size() != 1)
    throw UsageError("the decimal separator must be exactly one byte, not " + Quoted(value));
  const char c = value[0];
  const bool reserved = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' ||
                        c == ' ' || c == '\t' || c == '\r' || c == '\n';
  if (reserved) throw UsageError("the decimal separator cannot be " + Quoted(value));
  return c;
}

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
  CommandLine line;
  bool batch = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || !argument.starts_with("--")) {
      line.inputs.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help") {
      line.mode = Mode::kHelp;
      return line;
    } else if (argument == "--version") {
      line.mode = Mode::kVersion;
      return line;
    } else if (argument == "--batch") {
      batch = true;
    } else if (argument == kSeparatorOption) {
      if (++i == arguments.size())
        throw UsageError("option " + std::string(kSeparatorOption) + " needs a value");
      line.decimal_separator = ParseDecimalSeparator(arguments[i]);
    } else if (argument.starts_with(kSeparatorOption) && argument[kSeparatorOption.size()] == '=') {
      line.decimal_separator = ParseDecimalSeparator(argument.substr(kSeparatorOption.size() + 1));
    } else {
      throw UsageError("unknown option " + Quoted(argument));
    }
  }
  if (batch) {
    if (!line.inputs.empty())
      throw UsageError("--batch reads its inputs from standard input, but " +
                       std::to_string(line.inputs.size()) + " were given as arguments");
    line.mode = Mode::kBatch;
  } else if (line.inputs.size() != kInputCount) {
    throw UsageError("expected 6 inputs (M FC EM1 EO Q IN), got " +
                     std::to_string(line.inputs.size()));
  }
  return line;
}

}  // namespace quembrel::cli
