/*
 * Turns tab-separated input lines into rows of four results and words the errors for lines that
 * fail. The batch hands ForEachBatchLine two callbacks, one for lines that split into six fields
 * and one for the rest. Both report through the same error row, so a rejected line still yields a
 * row and the batch goes on. Fields are views into the current line and must be used before the
 * next is read.
 */
#include "tools/calc_cli/window_runs.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "calc/error_box_text.h"
#include "calc/exceptions.h"
#include "calc/float_to_str.h"
#include "design/text/design_number.h"

namespace quembrel::cli {

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    // A signal before any byte was written is no failure, so the same text is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::size_t SplitFields(std::string_view line, FilterInputTexts& fields) {
  std::size_t count = 0;
  const char* start = line.data();
  const char* const end = start + line.size();
  for (;;) {
    // An empty rest skips memchr, since its pointer may be null, and still counts as a field: ""
    // gives 1 and "a" plus a tab gives 2.
    const auto* tab = start == end ? nullptr
                                   : static_cast<const char*>(std::memchr(
                                         start, '\t', static_cast<std::size_t>(end - start)));
    const char* const field_end = tab != nullptr ? tab : end;
    // Counting goes on past the array's end so that the caller can report the true number. With
    // fewer fields, the later entries keep their old views, so check the count before reading
    // them.
    if (count < kFieldCount)
      fields[count] = std::string_view(start, static_cast<std::size_t>(field_end - start));
    ++count;
    if (tab == nullptr) return count;
    start = tab + 1;
  }
}

std::string WrongFieldCountText(std::size_t count, std::string_view line) {
  std::string text = "Expected 6 tab-separated fields, found " + std::to_string(count);
  // Starting at the first non-space ignores padding: "abc  " has its space at 3, after its last
  // character at 2, so no hint is added.
  const std::size_t first = line.find_first_not_of(' ');
  // "2 100 8 12 20 2": fields apart, but not by tabs.
  if (line.find('\t') == std::string_view::npos && first != std::string_view::npos &&
      line.find(' ', first) < line.find_last_not_of(' '))
    text += ": fields are separated by tabs, not spaces";
  return ErrorBoxText(text);
}

std::string BatchErrorText(std::uint64_t line, std::string message,
                           const FilterInputTexts& fields) {
  for (const std::string_view field : fields) {
    const std::string whole = "'" + std::string(field) + "'";
    const std::string excerpt = design::QuotedShort(field);
    // A field short enough to be quoted in full needs no replacement.
    if (excerpt == whole) continue;
    if (const std::size_t at = message.find(whole); at != std::string::npos)
      message.replace(at, whole.size(), excerpt);
  }
  return "line " + std::to_string(line) + ": " + message;
}

bool IsSkipped(std::string_view line) {
  // Only a "#" in the first column counts; after a space it is data.
  if (!line.empty() && line.front() == '#') return true;
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

int RunWindowTextBatch(LineReader& in, BufferedWriter& out, bool skip_header) {
  bool any_failed = false;
  const auto error_row = [&out, &any_failed](const std::string& text) {
    out.Append("error\t");
    out.Append(text);
    out.Append('\n');
    any_failed = true;
  };
  ForEachBatchLine(
      in, skip_header,
      [&](std::uint64_t number, const FilterInputTexts& fields) {
        try {
          // Calculate's two halves, its texts written straight into the output.
          const FilterQuantities q = ComputeFilter(fields);
          // Room for four texts, each with one separator; the last tab then becomes the newline.
          char* text = out.Reserve(4 * (kFixed92Capacity + 1));
          for (const Single value : {q.Rn, q.L1, q.C1, q.Ff}) {
            text = WriteFixed92(text, value);
            *text++ = '\t';
          }
          text[-1] = '\n';
          out.Commit(text);
          // The row is still written with its NAN; only the exit code changes.
          if (std::isnan(q.Ff)) any_failed = true;
        } catch (const Exception& error) {
          error_row(BatchErrorText(number, ErrorBoxText(error.Message()), fields));
        }
      },
      [&](std::uint64_t number, const std::string& text) {
        error_row(BatchErrorText(number, text));
      });
  out.Flush();
  return any_failed ? kExitCalculationFailed : kExitSuccess;
}

std::string WindowNamedLines(const FilterResultTexts& results) {
  static constexpr std::array<std::string_view, 4> kNames = {"Rn = ", "L1 = ", "C1 = ", "Ff = "};
  std::string text;
  // Names, results and units are paired by index, so their orders must match.
  for (std::size_t i = 0; i < kNames.size(); ++i)
    text.append(kNames[i]).append(results[i]).append(" ").append(kResultUnits[i]).append("\n");
  return text;
}

}  // namespace quembrel::cli
