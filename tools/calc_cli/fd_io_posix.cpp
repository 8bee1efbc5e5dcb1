/*
 * Polls with a zero timeout, so asking does not wait; a failed poll counts as readable.
 */
#include <poll.h>

#include <cerrno>

#include "tools/calc_cli/fd_io_platform.h"

namespace quembrel::cli {

bool ReadableNow(int fd) {
  pollfd entry{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready != 0;
}

}  // namespace quembrel::cli
