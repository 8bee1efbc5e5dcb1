// Included ahead of every source of the web build (-include): the two pieces
// of C++20 that the libc++ of Debian's emscripten lacks, std::bit_cast and
// floating-point std::to_chars, so that calc/ and design/ compile unchanged.
// Where the standard library has them (every native build) this adds nothing.
#pragma once

#include <charconv>
#include <cstring>
#include <type_traits>
#include <version>

#include "web/compat/float_chars.h"

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

inline to_chars_result to_chars(char* first, char* last, double value) {
  char* end = quembrel::compat::ShortestChars(first, last, value);
  return end != nullptr ? to_chars_result{end, errc()}
                        : to_chars_result{last, errc::value_too_large};
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  char* end = format == chars_format::fixed
                  ? quembrel::compat::FixedChars(first, last, value, precision)
                  : quembrel::compat::ScientificChars(first, last, value, precision);
  return end != nullptr ? to_chars_result{end, errc()}
                        : to_chars_result{last, errc::value_too_large};
}

}  // namespace std
#endif
