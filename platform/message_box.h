// Message boxes: a text, a caption, an icon and OK, modal to the whole
// program. Every window of the program is blocked while the box shows (they
// still repaint); the box comes to the front.
#pragma once

#include <string_view>

namespace quembrel {

// The message-box flags the program uses, with their Windows values.
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_TASKMODAL = 0x2000;
inline constexpr int MB_SETFOREGROUND = 0x10000;
inline constexpr int IDOK = 1;

// Shows the box and returns the answer (IDOK). Text and caption are UTF-8 and
// shown as plain text, whole: never interpreted as markup. A long text wraps,
// between words and inside runs longer than 40 characters without a blank
// (where the box's text holds a zero-width space, U+200B).
int ShowMessageBox(std::string_view text, std::string_view caption, int flags);

}  // namespace quembrel
