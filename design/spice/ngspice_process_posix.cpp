/*
 * Makes a run's temporary folder and runs ngspice in it as a child process through posix_spawn.
 * File actions and attributes prepared beforehand set the child's streams, working folder and
 * process group. The parent then polls until the child exits, the time limit passes or the cancel
 * flag is set. Failures to start, timeouts and cancels come back in ChildEnd rather than as
 * exceptions.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "design/spice/ngspice_process.h"

extern char** environ;

namespace quembrel::design::ngspice_process {

namespace fs = std::filesystem;

RunFolder::RunFolder() {
  // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string; on
  // failure path_ stays empty and the destructor removes nothing.
  std::string pattern = (fs::temp_directory_path() / "quembrel-ngspice-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr)
    path_ = pattern;
  else
    error_ = std::strerror(errno);
}

ChildEnd RunChild(const NgspiceOptions& options, const fs::path& folder, const fs::path& log,
                  const std::string& circuit_name) {
  ChildEnd end;
  const auto fail = [&end](NgspiceFailure failure, std::string reason) {
    end.failure = failure;
    end.reason = std::move(reason);
    return end;
  };
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // File actions run in the order added: the log is opened before the change of folder, so a
  // relative log path still counts from the caller's folder.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Duplicating the descriptor makes both streams share one file offset, so neither overwrites the
  // other's text.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group of its own, so that ending it ends whatever it started.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // ngspice reads its start-up file from HOME and crashes without one, as
  // under a service manager: give it the run's folder then.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  if (std::getenv("HOME") == nullptr) environment.push_back("HOME=" + folder.string());
  std::vector<char*> envp;
  // Pointers are taken only once the vector is complete, since growing it could move the strings.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = options.program, batch = "-b";
  char* argv[] = {program.data(), batch.data(), const_cast<char*>(circuit_name.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number itself instead of setting errno.
  if (spawned == ENOENT)
    return fail(NgspiceFailure::kMissing,
                "ngspice is not installed: the simulation needs it (Debian package ngspice)");
  if (spawned != 0)
    return fail(NgspiceFailure::kFailed,
                std::string("cannot start ngspice: ") + std::strerror(spawned));

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(options.time_limit_seconds);
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the child still runs, which leads on to the cancel and deadline
    // checks.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    const bool cancelled = options.cancel != nullptr && options.cancel->load();
    if (cancelled || std::chrono::steady_clock::now() > deadline) {
      // The negative pid addresses the whole group, whose id equals the child's pid; the waitpid
      // after it reaps the child.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (cancelled) return fail(NgspiceFailure::kCancelled, "the simulation was cancelled");
      return fail(NgspiceFailure::kTimedOut,
                  "ngspice did not finish within " +
                      std::to_string(static_cast<int>(options.time_limit_seconds)) + " s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFSIGNALED(status))
    end.abnormal_end = std::string("ngspice ended on signal ") + strsignal(WTERMSIG(status));
  end.exit_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return end;
}

}  // namespace quembrel::design::ngspice_process
