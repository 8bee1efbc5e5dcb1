// Included ahead of every source of the web build (-include): the pieces of
// C++20 that the libc++ of Debian's emscripten lacks, std::bit_cast and
// floating-point std::to_chars and std::from_chars, so that calc/ and design/
// compile unchanged.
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

// Floating-point from_chars came to libc++ with LLVM 20. General and hex,
// the formats design/ reads.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  bool out_of_range = false;
  const char* end =
      quembrel::compat::ReadChars(first, last, value, format == chars_format::hex, out_of_range);
  if (end == nullptr) return {first, errc::invalid_argument};
  return {end, out_of_range ? errc::result_out_of_range : errc()};
}

}  // namespace std
#endif
