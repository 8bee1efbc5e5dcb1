#include "calc/error_box_text.h"
#include "calc/calc_namespace.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (text.empty()) return text;
  // Step back over UTF-8 continuation bytes to the last character's first byte.
  std::size_t first = text.size() - 1;
  while (first > 0 && (static_cast<unsigned char>(text[first]) & 0xC0) == 0x80) --first;
  if (static_cast<unsigned char>(text[first]) > 0x2E) text += '.';
  return text;
}

QUEMBREL_CALC_NAMESPACE_END
