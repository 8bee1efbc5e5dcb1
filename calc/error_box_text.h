// The text the error box shows for an exception's message: the message with
// "." appended exactly when its last character's first byte, as an unsigned
// byte, lies above that of "." (2E hexadecimal). For a multi-byte UTF-8
// character that byte is its lead byte. An empty message stays empty.
//
//   "Floating point overflow"  -> "Floating point overflow."
//   "Why?" -> "Why?."   (":", ";", "?", digits and letters are above ".")
//   "Done." -> "Done."   "Stop!" -> "Stop!"   "a-" -> "a-"   "a " -> "a "   "" -> ""
//   "Grüße" -> "Grüße."
//
// The window's error box and quembrel-calc's error messages both use it.
#pragma once

#include <string>
#include <string_view>
#include "calc/calc_namespace.h"

QUEMBREL_CALC_NAMESPACE_BEGIN

std::string ErrorBoxText(std::string_view message);

QUEMBREL_CALC_NAMESPACE_END
