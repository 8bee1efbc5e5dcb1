#include "tools/calc_cli/error_box_text.h"

namespace quembrel::cli {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Every byte of a UTF-8 multi-byte character, lead or continuation, is 80
  // hexadecimal or above, so the last byte decides exactly as the first byte of
  // the last character would.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > 0x2E) text += '.';
  return text;
}

}  // namespace quembrel::cli
