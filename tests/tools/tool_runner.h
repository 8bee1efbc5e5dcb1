// Runs the real quembrel-calc executable with given arguments, standard input
// and locale, and collects what it writes and its exit status.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ToolRun {
  explicit ToolRun(std::vector<std::string> arguments, std::string input = {})
      : arguments(std::move(arguments)), input(std::move(input)) {}

  std::vector<std::string> arguments;
  std::string input;         // written to a file that becomes standard input
  std::string locale = "C";  // LC_ALL of the child; nothing else is inherited (not on Windows)
  std::string stdin_path;    // when set, standard input is this path instead
  std::string stdout_path;   // when set, standard output goes here instead
  std::string path;          // when set, the child's PATH
};

struct ToolResult {
  std::string out;
  std::string err;
  int exit_code = -1;  // -1 when the child did not exit normally
};

ToolResult RunTool(const ToolRun& run);
