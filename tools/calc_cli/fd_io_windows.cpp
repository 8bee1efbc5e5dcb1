#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <initializer_list>

#include "tools/calc_cli/fd_io_platform.h"

namespace quembrel::cli {
namespace {

// The C run-time opens the standard streams in text mode, which writes "\n"
// as "\r\n" and drops "\r" on reading: output would differ from Linux's and a
// CRLF input line would lose what marks it. Binary mode before main runs, so
// that the usage error, the math-error line and every row are alike.
const bool kBinaryStandardStreams = [] {
  for (const int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
  return true;
}();

}  // namespace

bool ReadableNow(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return true;  // the read reports it
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      // A pipe whose writer has gone fails here: end of input, no wait.
      if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return true;
      return available > 0;
    }
    case FILE_TYPE_CHAR: {
      // A console waits for a line; the NUL device answers at once.
      DWORD mode = 0;
      return GetConsoleMode(handle, &mode) == 0;
    }
    default:
      return true;
  }
}

}  // namespace quembrel::cli
