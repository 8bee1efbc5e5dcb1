// Buffered reading of lines and writing of text on raw file descriptors.
//
// Batch runs handle millions of short lines, so both directions move data in
// large blocks and reuse their memory: a line is handed out as a view into the
// read buffer and is copied only when it straddles two reads. Memory stays
// constant whatever the input size; it grows only with the longest line.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quembrel::cli {

// A failed read or write; what() names the direction and the system's reason.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LineReader {
 public:
  static constexpr std::size_t kDefaultBlock = std::size_t{1} << 20;

  explicit LineReader(int fd, std::size_t block = kDefaultBlock);

  // The next line without its end ("\n", or "\r\n"; a lone "\r" before the end
  // of input counts as a line end too). The view stays valid until the next
  // call. A last line without a line end still counts; an empty input has no
  // lines. Returns false at the end of input; throws IoError on a read failure.
  bool Next(std::string_view& line);

  // Called before a read that would wait for more input, so that a writer
  // can hand over the answers to the lines read so far: a program that writes
  // one line and waits for its answer gets it. A read of a file or of a pipe
  // that already holds data does not call it.
  void SetBeforeWaiting(std::function<void()> before_waiting) {
    before_waiting_ = std::move(before_waiting);
  }

 private:
  void Refill();

  int fd_;
  std::vector<char> block_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  bool at_end_ = false;
  std::string carry_;  // the start of a line that straddles two reads
  bool carry_handed_out_ = false;
  std::function<void()> before_waiting_;
};

class BufferedWriter {
 public:
  static constexpr std::size_t kDefaultCapacity = std::size_t{1} << 20;

  explicit BufferedWriter(int fd, std::size_t capacity = kDefaultCapacity);
  // Unflushed text is dropped: callers flush explicitly so that a write
  // failure can be reported.
  ~BufferedWriter() = default;
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  void Append(std::string_view text) {
    if (text.size() <= capacity_ - used_) {
      text.copy(buffer_.data() + used_, text.size());
      used_ += text.size();
    } else {
      AppendSlow(text);
    }
  }
  void Append(char c) {
    if (used_ == capacity_) Flush();
    buffer_[used_++] = c;
  }
  // Room for `size` characters at the end of the buffer, flushing first when
  // needed; Commit then takes the text written there, up to `end`.
  char* Reserve(std::size_t size) {
    if (size > capacity_ - used_) ReserveSlow(size);
    return buffer_.data() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  // Writes everything buffered; throws IoError on a write failure.
  void Flush();
  // Whether any text has been written to the file so far.
  bool Wrote() const { return wrote_; }

 private:
  void AppendSlow(std::string_view text);
  void ReserveSlow(std::size_t size);
  void WriteAll(const char* data, std::size_t size);

  int fd_;
  std::size_t capacity_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool wrote_ = false;
};

}  // namespace quembrel::cli
