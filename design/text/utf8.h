// Valid UTF-8, for writers whose formats demand it (JSON, XML) while the
// program's own texts are 8-bit and may hold any byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace quembrel::design {

// The length of the valid UTF-8 sequence that starts at text[i] (1 for
// ASCII), or 0 when the bytes there are not one: a stray continuation byte, a
// cut-off, overlong or surrogate sequence, or a value above U+10FFFF.
std::size_t ValidUtf8Length(std::string_view text, std::size_t i);

}  // namespace quembrel::design
