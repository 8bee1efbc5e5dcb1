// A real small file system for one test: a tmpfs mounted on a new folder,
// unmounted and the folder removed when the object goes out of scope. A test
// meets a full disk by writing more than its size holds, and a read-only one
// after MakeReadOnly(), which stops root too (a folder's mode 0555 does not).
//
// Mounting needs CAP_SYS_ADMIN (the tests run as root); without it Ok() is
// false and Reason() says why, for the test to skip with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quembrel::testing {

class TestMount {
 public:
  // size_bytes is rounded up to whole pages (4 KiB) by the kernel.
  explicit TestMount(std::size_t size_bytes);
  ~TestMount();
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;

  bool Ok() const { return mounted_; }
  const std::string& Reason() const { return reason_; }
  // The mount point, without a trailing slash.
  const std::string& Path() const { return path_; }

  // Remounts read-only; returns an empty text, else why not.
  std::string MakeReadOnly();
  // The names in the mount's top folder, sorted, dot files included.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
  std::string reason_;
  bool mounted_ = false;
};

// A file's bytes, or an empty text when it cannot be read.
std::string ReadBytes(const std::string& path);
// Writes bytes over a file directly (for setting up an old file); false on failure.
bool WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace quembrel::testing
