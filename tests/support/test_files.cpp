/*
 * Reads and writes whole files in binary mode, so line ends and sizes stay exact on every
 * platform.
 */
#include <fstream>
#include <iterator>

#include "test_mount.h"

namespace quembrel::testing {

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still reaches the result.
  file.close();
  return static_cast<bool>(file);
}

}  // namespace quembrel::testing
