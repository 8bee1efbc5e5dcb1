// quembrel-calc on a real pseudo-terminal: the window's numbers read by a
// person carry one line on standard error saying what they are; through a
// pipe the same run writes the numbers alone.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string kNote =
    "quembrel-calc: these are the Quembrel window's numbers; --si gives the design to build\n";

struct Output {
  std::string out;  // standard output as written, the terminal's "\r\n" as "\n"
  std::string err;
  int exit_code = -1;
};

// Appends what fd has until its end (or, for a terminal's master, until
// its other side is closed), waiting at most 20 s in all.
void ReadToEnd(int fd, std::string& text) {
  for (;;) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, 20'000) <= 0) return;
    std::array<char, 4096> buffer{};
    const ssize_t count = read(fd, buffer.data(), buffer.size());
    if (count <= 0) return;  // a master whose slave is closed reads EIO
    text.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

// Runs quembrel-calc with standard output on a new pseudo-terminal, or on a
// pipe, standard input from input and standard error on a pipe.
Output RunOn(bool terminal, std::vector<std::string> arguments, const std::string& input = "") {
  int out_read = -1, out_write = -1;
  if (terminal) {
    EXPECT_EQ(openpty(&out_read, &out_write, nullptr, nullptr, nullptr), 0);
  } else {
    std::array<int, 2> fds{};
    EXPECT_EQ(pipe(fds.data()), 0);
    out_read = fds[0];
    out_write = fds[1];
  }
  std::array<int, 2> err{}, in{};
  EXPECT_EQ(pipe(err.data()), 0);
  EXPECT_EQ(pipe(in.data()), 0);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  for (const int fd : {in[0], in[1], out_read, out_write, err[0], err[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  std::string program = QUEMBREL_CALC_PATH;
  std::vector<char*> argv = {program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::string locale = "LC_ALL=C";
  char* envp[] = {locale.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out_write);
  close(err[1]);
  Output run;
  EXPECT_EQ(spawned, 0);
  if (spawned == 0) {
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(in[1]);
    ReadToEnd(out_read, run.out);
    ReadToEnd(err[0], run.err);
    int status = 0;
    // A tool that hangs is ended here, by its id.
    if (waitpid(pid, &status, WNOHANG) == 0) {
      sleep(1);
      if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    close(in[1]);
  }
  close(out_read);
  close(err[0]);
  if (terminal) {
    std::string plain;
    for (std::size_t i = 0; i < run.out.size(); ++i)
      if (!(run.out[i] == '\r' && i + 1 < run.out.size() && run.out[i + 1] == '\n'))
        plain += run.out[i];
    run.out = plain;
  }
  return run;
}

// Where the terminal's standard error has the note: none, under the
// numbers, or before a batch's first answer.
enum class Note { kNone, kAfter, kBefore };

struct TerminalCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  Note note;
};

class OnATerminal : public testing::TestWithParam<TerminalCase> {};

TEST_P(OnATerminal, TheWindowsNumbersSayWhatTheyAre) {
  const TerminalCase& c = GetParam();
  const Output shown = RunOn(true, c.arguments, c.input);
  const Output piped = RunOn(false, c.arguments, c.input);
  ASSERT_FALSE(piped.out.empty() && piped.err.empty());
  // The same numbers either way; the note only on the terminal.
  EXPECT_EQ(shown.out, piped.out);
  EXPECT_EQ(shown.exit_code, piped.exit_code);
  EXPECT_EQ(piped.err.find(kNote), std::string::npos) << piped.err;
  switch (c.note) {
    case Note::kNone:
      EXPECT_EQ(shown.err, piped.err);
      break;
    case Note::kAfter:
      EXPECT_EQ(shown.err, piped.err + kNote);
      break;
    case Note::kBefore:
      EXPECT_EQ(shown.err, kNote + piped.err);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OnATerminal,
    testing::Values(
        // The README's first example.
        TerminalCase{"single_run", {"2", "100", "8", "12", "20", "2"}, "", Note::kAfter},
        TerminalCase{
            "json", {"--format", "json", "2", "100", "8", "12", "20", "2"}, "", Note::kAfter},
        TerminalCase{"window_sweep",
                     {"--sweep", "q=2:20:3", "2", "100", "8", "12", "20", "2"},
                     "",
                     Note::kAfter},
        TerminalCase{"nan_result_still_shows_numbers",
                     {"2", "100", "8", "12", "-21", "2"},
                     "",
                     Note::kAfter},
        TerminalCase{"batch", {"--batch"}, "2\t100\t8\t12\t20\t2\nx\n", Note::kBefore},
        // No numbers, nothing to say about them.
        TerminalCase{"failed_single_run", {"abc", "100", "8", "12", "20", "2"}, "", Note::kNone},
        // The design to build needs no note.
        TerminalCase{"design", {"--si", "2", "100", "8", "12", "20", "2"}, "", Note::kNone},
        TerminalCase{"design_batch", {"--si", "--batch"}, "2\t100\t8\t12\t20\t2\n", Note::kNone}),
    [](const testing::TestParamInfo<TerminalCase>& info) { return std::string(info.param.name); });

}  // namespace
