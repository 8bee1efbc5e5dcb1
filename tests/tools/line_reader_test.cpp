#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tools/calc_cli/fd_io.h"

namespace {

#ifdef _WIN32
// Binary, as the tool's own standard streams are: text mode would drop the
// "\r"s these tests send.
int pipe(int fds[2]) { return _pipe(fds, 1 << 16, _O_BINARY); }
#endif

using quembrel::cli::BufferedWriter;
using quembrel::cli::IoError;
using quembrel::cli::LineReader;

// A pipe filled with a text, read back through LineReader with a given block size.
std::vector<std::string> ReadLines(const std::string& text, std::size_t block) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  EXPECT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fds[1]);
  LineReader reader(fds[0], block);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  close(fds[0]);
  return lines;
}

// Every block size from one byte up puts a read boundary at every position,
// including between "\r" and "\n".
TEST(LineReader, SameLinesWhateverTheBlockSize) {
  const std::string text = "first\r\n\nsecond line\n\r\nx\ty\r\r\nlast\r";
  const std::vector<std::string> expected = {"first", "", "second line", "", "x\ty\r", "last"};
  for (std::size_t block = 1; block <= text.size() + 1; ++block)
    EXPECT_EQ(ReadLines(text, block), expected) << "block " << block;
}

TEST(LineReader, EmptyInputHasNoLinesAndFinalLineEndAddsNone) {
  EXPECT_TRUE(ReadLines("", 4).empty());
  EXPECT_EQ(ReadLines("\n", 4), std::vector<std::string>{""});
  EXPECT_EQ(ReadLines("a\n", 1), std::vector<std::string>{"a"});
  EXPECT_EQ(ReadLines("a", 1), std::vector<std::string>{"a"});
}

TEST(LineReader, ReadFailureThrows) {
  LineReader reader(-1);
  std::string_view line;
  EXPECT_THROW(reader.Next(line), IoError);
}

// Text larger than the buffer, text that fills it exactly, and text written in
// place, arrive whole and in order.
TEST(BufferedWriter, KeepsOrderAcrossFlushesAndLargeTexts) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    BufferedWriter writer(fds[1], 8);
    writer.Append("abc");
    writer.Append('d');
    writer.Append("0123456789ABCDEF");
    writer.Append("efgh");
    writer.Append("ijklmnop");
    writer.Append('q');
    // Text written in place: room that needs a flush, and more than the capacity.
    char* room = writer.Reserve(5);
    room = std::copy_n("rstuv", 5, room);
    writer.Commit(room);
    room = writer.Reserve(12);
    writer.Commit(std::copy_n("wxyz01234567", 12, room));
    writer.Append('!');
    writer.Flush();
  }
  close(fds[1]);
  std::string text(64, '\0');
  const ssize_t count = read(fds[0], text.data(), text.size());
  close(fds[0]);
  ASSERT_GT(count, 0);
  text.resize(static_cast<std::size_t>(count));
  EXPECT_EQ(text, "abcd0123456789ABCDEFefghijklmnopqrstuvwxyz01234567!");
}

}  // namespace
