// What the fuzz targets share: turning the fuzzer's bytes into inputs, and
// failing loudly (abort, so the fuzzer keeps the input) on a disagreement.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void Disagree(const std::string& what) {
  std::fprintf(stderr, "DISAGREEMENT: %s\n", what.c_str());
  std::abort();
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Printable form of a text for reports: bytes outside 32..126 as \xNN.
inline std::string Visible(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out;
}

}  // namespace fuzz
