/*
 * Turns the system's read and write calls into whole lines and buffered text. LineReader's Next
 * searches the unread range from next_ to end_ for a newline and calls Refill when that range runs
 * dry, first parking an unfinished line in carry_ because the read overwrites block_.
 * BufferedWriter's text reaches the file through WriteAll, which loops because one write may take
 * only part of it. A call interrupted by a signal is repeated; other failures become an IoError.
 */
#include "tools/calc_cli/fd_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/calc_cli/fd_io_platform.h"

namespace quembrel::cli {
namespace {

std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

[[noreturn]] void ThrowSystemError(const char* what) {
  throw IoError(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

LineReader::LineReader(int fd, std::size_t block) : fd_(fd), block_(block > 0 ? block : 1) {}

bool LineReader::Next(std::string_view& line) {
  // The line returned last time may be a view into carry_, so clearing it has to wait until this
  // call.
  if (carry_handed_out_) {
    carry_handed_out_ = false;
    carry_.clear();
    // One very long line must not pin its memory for the rest of the run.
    if (carry_.capacity() > 4 * block_.size()) std::string().swap(carry_);
  }
  for (;;) {
    if (next_ != end_) {
      const auto available = static_cast<std::size_t>(end_ - next_);
      const auto* newline = static_cast<const char*>(std::memchr(next_, '\n', available));
      if (newline != nullptr) {
        const std::string_view piece(next_, static_cast<std::size_t>(newline - next_));
        next_ = newline + 1;
        if (carry_.empty()) {
          line = WithoutCarriageReturn(piece);
        } else {
          carry_.append(piece);
          carry_handed_out_ = true;
          line = WithoutCarriageReturn(carry_);
        }
        return true;
      }
      carry_.append(next_, available);
      next_ = end_;
    }
    if (at_end_) {
      if (carry_.empty()) return false;
      carry_handed_out_ = true;
      line = WithoutCarriageReturn(carry_);
      return true;
    }
    Refill();
  }
}

void LineReader::Refill() {
  if (before_waiting_ && !ReadableNow(fd_)) before_waiting_();
  ssize_t count;
  do {
    count = ::read(fd_, block_.data(), block_.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) ThrowSystemError("error reading standard input");
  next_ = block_.data();
  end_ = next_ + count;
  // A count of zero means the end of input; next_ equals end_ then, and Next has only carry_ left
  // to hand out.
  at_end_ = count == 0;
}

BufferedWriter::BufferedWriter(int fd, std::size_t capacity)
    : fd_(fd), capacity_(capacity > 0 ? capacity : 1), buffer_(capacity_) {}

void BufferedWriter::AppendSlow(std::string_view text) {
  Flush();
  // Flushing first keeps the order. With a capacity of 8, ten characters then go straight to
  // WriteAll, while five are copied into the empty buffer.
  if (text.size() >= capacity_) {
    WriteAll(text.data(), text.size());
  } else {
    text.copy(buffer_.data(), text.size());
    used_ = text.size();
  }
}

void BufferedWriter::ReserveSlow(std::size_t size) {
  Flush();
  if (size > capacity_) {
    capacity_ = size;
    buffer_.resize(capacity_);
  }
}

void BufferedWriter::Flush() {
  const std::size_t size = used_;
  // Reset before the write, so that a Flush after a failed one does not send the same text again.
  used_ = 0;
  WriteAll(buffer_.data(), size);
}

void BufferedWriter::WriteAll(const char* data, std::size_t size) {
  wrote_ = wrote_ || size > 0;
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError("error writing standard output");
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace quembrel::cli
