// The command line of quembrel-calc.
//
//   quembrel-calc [--decimal-separator C] M FC EM1 EO Q IN
//   quembrel-calc [--decimal-separator C] --batch
//   quembrel-calc --help | --version
//
// Only arguments that begin with "--" are options, so a negative input such as
// "-2" (or "-", or "") is an input text like any other; "--" ends the options.
// The first --help or --version wins over whatever follows it.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace quembrel::cli {

// A command line that cannot be run; what() names the problem.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Mode { kSingle, kBatch, kHelp, kVersion };

struct CommandLine {
  Mode mode = Mode::kSingle;
  std::optional<char> decimal_separator;
  std::vector<std::string_view> inputs;  // the six input texts in kSingle mode
};

// arguments excludes the program name. Throws UsageError.
CommandLine ParseCommandLine(std::span<const char* const> arguments);

// The decimal separator an option value names. It must be one byte, and not
// one that would change how a number or a batch line is read: a digit, a sign,
// an exponent letter, a blank or a line or field separator.
char ParseDecimalSeparator(std::string_view value);

}  // namespace quembrel::cli
