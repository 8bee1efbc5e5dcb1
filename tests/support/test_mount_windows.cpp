// Windows has no mount a test program could make: every test that needs a
// file system of its own skips, saying so.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "test_mount.h"

namespace quembrel::testing {

TestMount::TestMount(std::size_t) {
  reason_ = "a small file system of its own needs a Linux tmpfs mount, which Windows lacks";
}

TestMount::~TestMount() = default;

std::string TestMount::MakeReadOnly() { return reason_; }

std::vector<std::string> TestMount::Names() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path_, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quembrel::testing
