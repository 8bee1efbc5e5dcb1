// The text the error box shows for an exception message: the message with
// "." appended exactly when its last character's first byte, as an unsigned
// byte, lies above that of "." (2E hexadecimal). For a multi-byte UTF-8
// character that byte is its lead byte. An empty message stays empty.
//
//   "Floating point overflow"  -> "Floating point overflow."
//   "Done."  -> "Done."        "Why?" -> "Why?."       "Stop!" -> "Stop!"
//   "ends in a blank " -> unchanged                    "Grüße ü" -> "Grüße ü."
#pragma once

#include <string>
#include <string_view>

namespace quembrel {

std::string ErrorBoxText(std::string_view message);

}  // namespace quembrel
