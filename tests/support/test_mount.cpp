/*
 * Gives a test a tmpfs of limited size on a fresh folder. The constructor records either success
 * in mounted_ or the cause in reason_, and the other methods rely on those two and on path_. Fill
 * the mount before calling MakeReadOnly, since nothing can be written afterwards.
 */
#include "test_mount.h"

#include <dirent.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace quembrel::testing {
namespace {

std::string Why(const std::string& what, int error_number) {
  return what + ": " + std::generic_category().message(error_number);
}

}  // namespace

TestMount::TestMount(std::size_t size_bytes) {
  std::string pattern = "/tmp/quembrel-mount-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    reason_ = Why("cannot make a mount point", errno);
    return;
  }
  // path_ is set only once the folder exists; the destructor takes a non-empty path_ as a folder
  // to remove.
  path_ = pattern;
  const std::string options = "size=" + std::to_string(size_bytes) + ",mode=0755";
  if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    reason_ = Why("cannot mount a tmpfs on " + path_, errno);
    ::rmdir(path_.c_str());
    return;
  }
  mounted_ = true;
}

TestMount::~TestMount() {
  // A plain unmount fails while something still uses the mount; the lazy one then detaches it, so
  // that rmdir finds an empty folder.
  if (mounted_ && ::umount2(path_.c_str(), 0) != 0) ::umount2(path_.c_str(), MNT_DETACH);
  if (!path_.empty()) ::rmdir(path_.c_str());
}

std::string TestMount::MakeReadOnly() {
  if (!mounted_) return reason_;
  // The flags are given again because a remount replaces the earlier ones.
  if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
              nullptr) != 0)
    return Why("cannot remount " + path_ + " read-only", errno);
  return {};
}

std::vector<std::string> TestMount::Names() const {
  std::vector<std::string> names;
  DIR* folder = ::opendir(path_.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quembrel::testing
