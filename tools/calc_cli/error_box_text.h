// The text the error box shows for an exception's message: the message with a
// closing "." when the first byte of its last character, as an unsigned byte,
// lies above that of "." (2E hexadecimal).
//
//   "Floating point overflow"  -> "Floating point overflow."
//   "'abc' is not a valid floating point value"
//                              -> "'abc' is not a valid floating point value."
//   "Why?"  -> "Why?."         (":", ";", "?", digits and letters are above ".")
//   "Done." -> "Done."   "Stop!" -> "Stop!"   "a-" -> "a-"   "" -> ""
//   "Grüße" -> "Grüße."        (any byte of a multi-byte character is above ".")
//
// The window's error box applies the same rule in the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace quembrel::cli {

std::string ErrorBoxText(std::string_view message);

}  // namespace quembrel::cli
