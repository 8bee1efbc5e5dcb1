#include "tools/calc_cli/calculation_runs.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/exceptions.h"
#include "calc/filter_calculation.h"
#include "calc/math_error.h"
#include "calc/error_box_text.h"

namespace quembrel::cli {
namespace {

constexpr std::size_t kFieldCount = 6;

// Splits a batch line at its tabs. Returns the number of fields, which may be
// more than the six it stores. Fields are a few bytes long, so one pass over
// the bytes beats a library search per field.
std::size_t SplitFields(std::string_view line, FilterInputTexts& fields) {
  std::size_t count = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\t') continue;
    if (count < kFieldCount) fields[count] = line.substr(start, i - start);
    ++count;
    start = i + 1;
  }
  if (count < kFieldCount) fields[count] = line.substr(start);
  return count + 1;
}

std::string WrongFieldCountMessage(std::size_t count) {
  return "Expected 6 tab-separated fields, found " + std::to_string(count);
}

}  // namespace

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

int RunSingle(std::span<const std::string_view> inputs, BufferedWriter& out) {
  FilterInputTexts texts{};
  for (std::size_t i = 0; i < kFieldCount && i < inputs.size(); ++i) texts[i] = inputs[i];

  MathErrorBoxScope box([](const std::string& text, const std::string& /*caption*/) {
    WriteStandardError(text + '\n');
  });
  FilterResultTexts results;
  try {
    results = Calculate(texts);
  } catch (const Exception& error) {
    WriteStandardError(ErrorBoxText(error.Message()) + '\n');
    return kExitCalculationFailed;
  }
  static constexpr std::array<std::string_view, 4> kNames = {"Rn = ", "L1 = ", "C1 = ", "Ff = "};
  static constexpr std::array<std::string_view, 4> kUnits = {" Om\n", " uH\n", " uF\n", " kHz\n"};
  for (std::size_t i = 0; i < results.size(); ++i) {
    out.Append(kNames[i]);
    out.Append(results[i]);
    out.Append(kUnits[i]);
  }
  out.Flush();
  return kExitSuccess;
}

int RunBatch(LineReader& in, BufferedWriter& out) {
  std::uint64_t line_number = 0;
  MathErrorBoxScope box([&line_number](const std::string& text, const std::string& /*caption*/) {
    WriteStandardError("line " + std::to_string(line_number) + ": " + text + '\n');
  });

  bool any_failed = false;
  FilterInputTexts fields{};
  std::string_view line;
  while (in.Next(line)) {
    ++line_number;
    const std::size_t count = SplitFields(line, fields);
    if (count != kFieldCount) {
      out.Append("error\t");
      out.Append(ErrorBoxText(WrongFieldCountMessage(count)));
      out.Append('\n');
      any_failed = true;
      continue;
    }
    try {
      const FilterResultTexts results = Calculate(fields);
      out.Append(results[0]);
      out.Append('\t');
      out.Append(results[1]);
      out.Append('\t');
      out.Append(results[2]);
      out.Append('\t');
      out.Append(results[3]);
      out.Append('\n');
    } catch (const Exception& error) {
      out.Append("error\t");
      out.Append(ErrorBoxText(error.Message()));
      out.Append('\n');
      any_failed = true;
    }
  }
  out.Flush();
  return any_failed ? kExitCalculationFailed : kExitSuccess;
}

}  // namespace quembrel::cli
