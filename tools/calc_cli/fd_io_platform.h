// What fd_io needs from the system beyond read and write.
#pragma once

namespace quembrel::cli {

// True when a read of fd would return at once: data, end of input or an
// error is waiting. Regular files always answer so.
bool ReadableNow(int fd);

}  // namespace quembrel::cli
