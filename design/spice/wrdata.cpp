/*
 * Turns wrdata text into one time vector and one value vector per saved quantity. ParseWrdata cuts
 * the text into lines, ReadNumbers splits each into numbers, and a row is stored only after its
 * column count and times have been checked. The first bad line ends the parse with an error
 * instead of a table.
 */
#include "design/spice/wrdata.h"

#include <cmath>
#include <string>

#include "design/text/c_number.h"

namespace quembrel::design {
namespace {

// Carriage return counts as space, so lines ending in CR LF read the same as those ending in LF.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line's words; false when one is not a whole number.
bool ReadNumbers(std::string_view line, std::vector<double>& numbers, bool& has_words) {
  numbers.clear();
  has_words = false;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i == line.size()) break;
    std::size_t end = i;
    while (end < line.size() && !IsSpace(line[end])) ++end;
    // Set before the conversion, so that the caller can tell a line with a bad word from a blank
    // one; both leave numbers empty or short.
    has_words = true;
    double value = 0;
    const char* word = line.data() + i;
    // The number must reach the end of its word: "1.5x" stops at the x and is refused, as are
    // infinities and NaN.
    if (ReadCNumber(word, line.data() + end, value) != line.data() + end || !std::isfinite(value))
      return false;
    numbers.push_back(value);
    i = end;
  }
  return true;
}

}  // namespace

std::variant<WrdataTable, WrdataError> ParseWrdata(std::string_view text, std::size_t vectors) {
  const auto error = [](std::size_t line, std::string message) {
    return WrdataError{line, "line " + std::to_string(line) + ": " + std::move(message)};
  };
  if (vectors == 0) return WrdataError{0, "no vectors asked for"};
  WrdataTable table;
  table.vectors.resize(vectors);
  const std::size_t columns = 2 * vectors;
  std::vector<double> numbers;
  std::size_t line_number = 0, rows = 0;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    ++line_number;
    bool has_words = false;
    const bool numeric = ReadNumbers(line, numbers, has_words);
    // Without this a blank line would fail the column check with 0 columns. It has already been
    // counted, so error messages match the file's own numbering.
    if (!has_words) continue;
    if (!numeric) {
      // Only the first line may name the vectors.
      if (rows == 0 && line_number == 1) continue;
      return error(line_number, "a word that is not a number");
    }
    if (numbers.size() != columns)
      return error(line_number,
                   std::to_string(numbers.size()) + " columns, not " + std::to_string(columns));
    const double time = numbers[0];
    for (std::size_t v = 1; v < vectors; ++v)
      if (numbers[2 * v] != time) return error(line_number, "the time columns differ");
    // Equal neighbouring times are accepted; only a step back is an error.
    if (!table.time.empty() && time < table.time.back())
      return error(line_number, "time runs backwards");
    table.time.push_back(time);
    // Vector v has its time in column 2v and its value in 2v + 1: with two vectors, the values are
    // columns 1 and 3.
    for (std::size_t v = 0; v < vectors; ++v) table.vectors[v].push_back(numbers[2 * v + 1]);
    ++rows;
  }
  if (rows == 0) return WrdataError{line_number, "no data"};
  return table;
}

}  // namespace quembrel::design
