/*
 * Starts the calculator as a child process with its three standard streams tied to files, waits
 * for it to end, and returns what it wrote with its exit status. The input is written in full
 * before the child starts and the output is read only after it has ended. Files hold any amount of
 * text, so neither side can block on a full pipe.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// A file in the test's temporary folder, removed when it goes out of scope.
class TempFile {
 public:
  TempFile() {
    std::string pattern = testing::TempDir() + "quembrel-calc-test-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    // mkstemp has already created the file, and from here on it is opened by path.
    close(fd);
    path_ = pattern;
  }
  ~TempFile() { unlink(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream file(path_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

}  // namespace

ToolResult RunTool(const ToolRun& run) {
  TempFile in, out, err;
  in.Write(run.input);
  const std::string& in_path = run.stdin_path.empty() ? in.path() : run.stdin_path;
  const std::string& out_path = run.stdout_path.empty() ? out.path() : run.stdout_path;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in_path.c_str(), O_RDONLY, 0);
  // There is no O_CREAT, so a stdout_path must name something that already exists.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_TRUNC,
                                   0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.path().c_str(), O_WRONLY | O_TRUNC,
                                   0);

  std::vector<char*> argv;
  std::string program = QUEMBREL_CALC_PATH;
  argv.push_back(program.data());
  // argv needs writable pointers and run is const, hence the copy. It must not grow once the
  // pointers are taken.
  std::vector<std::string> arguments = run.arguments;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::string locale = "LC_ALL=" + run.locale;
  std::string path = "PATH=" + run.path;
  // An empty run.path puts the terminating null in the second slot, so the child gets LC_ALL
  // alone.
  char* envp[] = {locale.data(), run.path.empty() ? nullptr : path.data(), nullptr};

  pid_t pid;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so EINTR waits again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  ToolResult result;
  result.out = run.stdout_path.empty() ? out.Read() : "";
  result.err = err.Read();
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
