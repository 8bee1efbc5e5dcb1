// StrToFloat on any bytes, with either separator (chosen by the first byte),
// against the MPFR model: an accepted text must give the model's value to the
// bit, a rejected one exactly the message with the whole text.
#include <cstdint>

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/str_to_float.h"
#include "fuzz_support.h"
#include "mpfr_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = (data[0] & 1) ? ',' : '.';
  const std::string_view text = fuzz::Bytes(data + 1, size - 1);
  const quembrel::DecimalSeparatorScope separator_scope(separator);
  const std::optional<model::Number> expected = model::StrToFloat(text, separator);
  try {
    const quembrel::Extended got = quembrel::StrToFloat(text);
    if (!expected) fuzz::Disagree("accepted, model rejects: " + fuzz::Visible(text));
    if (!model::SameValue(*expected, got)) fuzz::Disagree("value differs: " + fuzz::Visible(text));
  } catch (const quembrel::EConvertError& e) {
    if (expected) fuzz::Disagree("rejected, model accepts: " + fuzz::Visible(text));
    std::string message = "'";
    message.append(text);
    message += "' is not a valid floating point value";
    if (e.Message() != message) fuzz::Disagree("message differs: " + fuzz::Visible(e.Message()));
  }
  return 0;
}
