// The design file's reader on any bytes: every input is refused with a
// reason or read, never a crash, a hang or another kind of exception; and a
// design it reads, written again, reads back the same.
#include <cstdint>

#include "design/session/design_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quembrel::design;
  const std::string_view text = fuzz::Bytes(data, size);
  SessionRequest read;
  if (const auto error = ReadDesignFile(text, read)) {
    if (error->kind() != DesignError::Kind::kFile || std::string_view(error->what()).empty())
      fuzz::Disagree("a refusal without a reason for " + fuzz::Visible(text));
    return 0;
  }
  SessionRequest again;
  if (const auto error = ReadDesignFile(DesignFileText(read), again))
    fuzz::Disagree("its own text refused: " + std::string(error->what()));
  if (again.texts != read.texts || again.source != read.source || again.series != read.series ||
      again.rectifier != read.rectifier || again.mains != read.mains || again.esr != read.esr ||
      again.damping_peak != read.damping_peak)
    fuzz::Disagree("written again, reads otherwise: " + fuzz::Visible(text));
  return 0;
}
