// A program that talks to quembrel-calc --batch through pipes: it writes one
// line, waits for the answer, and only then writes the next.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_runner.h"

extern char** environ;

namespace {

class BatchConversation : public testing::Test {
 protected:
  // Starts quembrel-calc --batch with the options given.
  void Start(std::vector<std::string> options) {
    ASSERT_EQ(pipe(to_tool_.data()), 0);
    ASSERT_EQ(pipe(from_tool_.data()), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_tool_[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_tool_[1], STDOUT_FILENO);
    for (const int fd : {to_tool_[0], to_tool_[1], from_tool_[0], from_tool_[1]})
      posix_spawn_file_actions_addclose(&actions, fd);
    char program[] = QUEMBREL_CALC_PATH;
    options.insert(options.begin(), "--batch");
    std::vector<char*> argv = {program};
    for (std::string& option : options) argv.push_back(option.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(to_tool_[0]);
    close(from_tool_[1]);
  }

  void TearDown() override {
    if (to_tool_[1] >= 0) close(to_tool_[1]);
    close(from_tool_[0]);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void Say(const std::string& line) {
    ASSERT_EQ(write(to_tool_[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  // The next line the tool wrote, waiting up to 20 s for it: far longer
  // than the tool needs, short enough that a tool that holds its answer back
  // fails.
  std::string Answer() {
    while (pending_.find('\n') == std::string::npos) {
      pollfd entry{from_tool_[0], POLLIN, 0};
      if (poll(&entry, 1, 20'000) <= 0) return pending_ + "<no answer>";
      std::array<char, 256> buffer{};
      const ssize_t count = read(from_tool_[0], buffer.data(), buffer.size());
      if (count <= 0) return pending_ + "<closed>";
      pending_.append(buffer.data(), static_cast<std::size_t>(count));
    }
    const std::size_t end = pending_.find('\n') + 1;
    std::string answer = pending_.substr(0, end);
    pending_.erase(0, end);
    return answer;
  }

  // Closes the tool's input and returns its exit status (-1 when it did not
  // exit by itself).
  int EndOfInput() {
    close(to_tool_[1]);
    to_tool_[1] = -1;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string pending_;  // read, but past the line Answer returned
  std::array<int, 2> to_tool_{-1, -1};
  std::array<int, 2> from_tool_{-1, -1};
  pid_t pid_ = -1;
};

TEST_F(BatchConversation, AnswersEachLineBeforeTheNextIsWritten) {
  Start({});
  Say("2\t100\t8\t12\t20\t2\n");
  EXPECT_EQ(Answer(), "6.00\t20000.00\t0.03\t43.64\n");
  Say("# a comment has no answer\n3\t150\t336\t375\t357\t21\n");
  EXPECT_EQ(Answer(), "17.86\t35555.55\t0.05\t23.78\n");
  Say("abc\n");
  EXPECT_EQ(Answer(), "error\tline 4: Expected 6 tab-separated fields, found 1.\n");

  EXPECT_EQ(EndOfInput(), 1);  // the "abc" line failed
}

// The design's rows are computed on other threads, in blocks: a block must
// not wait for lines that have not come.
TEST_F(BatchConversation, DesignRowsAnswerEachLineBeforeTheNextIsWritten) {
  const std::vector<std::string> options = {"--si", "--decimal-separator", "."};
  // Each answer as a batch of the lines so far gives it last.
  const auto alone = [&options](const std::string& lines) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.begin(), "--batch");
    const std::string out = RunTool(ToolRun(arguments, lines)).out;
    return out.substr(out.rfind('\n', out.size() - 2) + 1);
  };
  const std::string design = "2\t100\t8\t12\t20\t2\n", refused = "2\t100\t8\t12\t0.5\t2\n";
  const std::string comment = "# a comment has no answer\n";
  ASSERT_NE(alone(design).find("6.632 mH"), std::string::npos) << alone(design);
  ASSERT_TRUE(
      alone(design + comment + refused).starts_with("error\tline 3: q must be greater than 1"))
      << alone(design + comment + refused);

  Start(options);
  // The columns' names come before the first line is written.
  EXPECT_TRUE(Answer().starts_with("Rn\tL1\tC1\tFf\t"));
  Say(design);
  EXPECT_EQ(Answer(), alone(design));
  Say(comment + refused);
  EXPECT_EQ(Answer(), alone(design + comment + refused));
  Say("abc\n");
  EXPECT_EQ(Answer(), "error\tline 4: Expected 6 tab-separated fields, found 1.\n");

  EXPECT_EQ(EndOfInput(), 1);
}

}  // namespace
