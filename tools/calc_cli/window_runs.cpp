/*
 * Computes tab-separated batch lines into tab-separated result lines and formats a single run's
 * results as named lines. In a batch, lines are filtered and split first; then one of two
 * callbacks writes a single output line, either results or an error. Both callbacks share one
 * failure flag, which decides the exit code after the last line, so a bad line never stops the
 * batch.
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

namespace quembrel::cli {

void WriteStandardError(std::string_view text) {
  // A write may take only part of the text, so the loop drops what was written and sends the rest.
  // An interrupted call is repeated; any other failure ends the attempt silently.
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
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
    // When start has reached the end, memchr is skipped and an empty last field is still counted:
    // "a", tab gives 2 fields, and an empty line gives 1.
    const auto* tab = start == end ? nullptr
                                   : static_cast<const char*>(std::memchr(
                                         start, '\t', static_cast<std::size_t>(end - start)));
    const char* const field_end = tab != nullptr ? tab : end;
    // Extra fields are counted but not stored, so the error text can name the real number. With
    // fewer than six, the later entries keep their old views, so callers must check the count
    // before using fields.
    if (count < kFieldCount)
      fields[count] = std::string_view(start, static_cast<std::size_t>(field_end - start));
    ++count;
    if (tab == nullptr) return count;
    start = tab + 1;
  }
}

std::string WrongFieldCountText(std::size_t count) {
  return ErrorBoxText("Expected 6 tab-separated fields, found " + std::to_string(count));
}

bool IsSkipped(std::string_view line) {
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
      [&](const FilterInputTexts& fields) {
        try {
          // Calculate's two halves, its texts written straight into the output.
          const FilterQuantities q = ComputeFilter(fields);
          char* text = out.Reserve(4 * (kFixed92Capacity + 1));
          for (const Single value : {q.Rn, q.L1, q.C1, q.Ff}) {
            text = WriteFixed92(text, value);
            *text++ = '\t';
          }
          // Each value was followed by a tab; the last tab becomes the line's end.
          text[-1] = '\n';
          out.Commit(text);
          // A NAN row is still written as a result line, yet it makes the exit code a failure.
          if (std::isnan(q.Ff)) any_failed = true;
        } catch (const Exception& error) {
          error_row(ErrorBoxText(error.Message()));
        }
      },
      [&](std::size_t count) { error_row(WrongFieldCountText(count)); });
  out.Flush();
  return any_failed ? kExitCalculationFailed : kExitSuccess;
}

std::string WindowNamedLines(const FilterResultTexts& results) {
  static constexpr std::array<std::string_view, 4> kNames = {"Rn = ", "L1 = ", "C1 = ", "Ff = "};
  std::string text;
  for (std::size_t i = 0; i < kNames.size(); ++i)
    text.append(kNames[i]).append(results[i]).append(" ").append(kResultUnits[i]).append("\n");
  return text;
}

}  // namespace quembrel::cli
