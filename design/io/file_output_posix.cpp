#include "design/io/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include "design/io/file_output_shared.h"

namespace quembrel::design {
namespace {

using file_output::Failure;
using file_output::kMaxChunk;
using file_output::kMaxNameInTemporary;
using file_output::RandomSuffix;

// The file the bytes replace: a symbolic link's target, so that the link stays.
std::string Target(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

// Creates ".<name>.<random>" beside target; returns its descriptor, or -1 with errno set.
int CreateTemporary(const std::string& target, std::string& temporary) {
  const std::size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + '.' + name.substr(0, kMaxNameInTemporary) + '.' +
                RandomSuffix(static_cast<std::uint64_t>(::getpid()));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), kMaxChunk));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A regular file that takes nothing without an error is out of room.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Makes the rename itself durable; a folder that cannot be synced is no
// reason to call a written file lost.
void SyncFolderOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos
                                 ? std::string(".")
                                 : target.substr(0, std::max<std::size_t>(slash, 1));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<DesignError> WriteFileWhole(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Failure(path, ENOENT);
  if (path.back() == '/') return Failure(path, EISDIR);
  const std::string target = Target(path);

  std::string temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return Failure(path, errno);

  int error = 0;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      ::fchmod(fd, existing.st_mode & 07777) != 0)
    error = errno;
  if (error == 0) error = WriteAll(fd, bytes);
  // File systems without fsync (EINVAL) keep the data as well as they can anyway.
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  // Network file systems report a failed write as late as here; EINTR still closed it.
  if (::close(fd) != 0 && errno != EINTR && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return Failure(path, error);
  }
  SyncFolderOf(target);
  return std::nullopt;
}

}  // namespace quembrel::design
