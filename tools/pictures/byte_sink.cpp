/*
 * Saves the collected bytes to a file, replacing its contents.
 */
#include "byte_sink.h"

#include <fstream>
#include <stdexcept>

namespace quembrel::pictures {

void ByteSink::SaveAs(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes_.data()),
            static_cast<std::streamsize>(bytes_.size()));
  // Closing flushes buffered bytes, so the check below also catches a failure that appears only
  // then.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace quembrel::pictures
