#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quembrel::pictures {

// The bytes of a file under construction. Windows bitmap and icon headers are little-endian
// whatever the host, so every field is written byte by byte.
class ByteSink {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }

  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // Writes the bytes to path; throws std::runtime_error if the file cannot be written whole.
  void SaveAs(const std::string& path) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace quembrel::pictures
