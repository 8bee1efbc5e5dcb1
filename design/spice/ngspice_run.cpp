#include "design/spice/ngspice_run.h"

#include "design/io/file_output.h"
#include "design/text/c_number.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace quembrel::design {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ASCII alone, as ngspice's names are: the locale's letters are not theirs.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "name = 1.234e+01 ..." at the start of a line.
void ParseValues(const std::string& log, std::map<std::string, double>& values) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t i = 0;
    while (i < line.size() && IsNameCharacter(line[i])) ++i;
    if (i == 0) continue;
    std::size_t j = i;
    while (j < line.size() && line[j] == ' ') ++j;
    if (j >= line.size() || line[j] != '=') continue;
    const char* start = line.data() + j + 1;
    double value = 0;
    if (ReadCNumber(start, line.data() + line.size(), value) != start)
      values[line.substr(0, i)] = value;
  }
}

// The first line of the log that reports an error, for the reason.
std::string FirstErrorLine(const std::string& log) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line))
    if (line.find("rror") != std::string::npos || line.find("fatal") != std::string::npos)
      return line.substr(0, 200);
  return {};
}

// Why an analysis stopped: "doAnalyses: TRAN:  Timestep too small; ...".
std::string AbortLine(const std::string& log) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line))
    if (line.find("doAnalyses") != std::string::npos) return line.substr(0, 200);
  return {};
}

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "quembrel-ngspice-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

NgspiceRun RunNgspice(const std::string& netlist, const NgspiceOptions& options) {
  NgspiceRun run;
  const auto fail = [&run](NgspiceFailure failure, std::string reason) {
    run.failure = failure;
    run.reason = std::move(reason);
    return run;
  };
  TemporaryFolder folder;
  if (folder.Path().empty())
    return fail(NgspiceFailure::kFailed,
                std::string("cannot make a folder for the simulation: ") + std::strerror(errno));
  const fs::path circuit = folder.Path() / "filter.cir", log = folder.Path() / "ngspice.log";
  // A cut netlist would reach ngspice as another circuit: whole or not at all.
  if (const auto failure = WriteFileWhole(circuit.string(), netlist))
    return fail(NgspiceFailure::kFailed, failure->what());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group of its own, so that ending it ends whatever it started.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // ngspice reads its start-up file from HOME and crashes without one, as
  // under a service manager: give it the run's folder then.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  if (std::getenv("HOME") == nullptr) environment.push_back("HOME=" + folder.Path().string());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string circuit_name = circuit.filename().string();
  std::string program = options.program, batch = "-b";
  char* argv[] = {program.data(), batch.data(), const_cast<char*>(circuit_name.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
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
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    const bool cancelled = options.cancel != nullptr && options.cancel->load();
    if (cancelled || std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (cancelled) return fail(NgspiceFailure::kCancelled, "the simulation was cancelled");
      return fail(NgspiceFailure::kTimedOut,
                  "ngspice did not finish within " +
                      std::to_string(static_cast<int>(options.time_limit_seconds)) + " s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  const std::string text = ReadWhole(log);
  ParseValues(text, run.values);
  for (const auto& [key, name] : options.wanted_files)
    run.files[key] = ReadWhole(folder.Path() / name);
  if (WIFSIGNALED(status))
    return fail(NgspiceFailure::kFailed,
                std::string("ngspice ended on signal ") + strsignal(WTERMSIG(status)));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const std::string error = FirstErrorLine(text);
    return fail(NgspiceFailure::kFailed,
                "ngspice failed" + (error.empty() ? std::string() : ": " + error));
  }
  // An analysis that stops early still lets the control block measure what
  // it reached, and exit as if all were well: its figures are not the circuit's.
  if (text.find("simulation(s) aborted") != std::string::npos) {
    const std::string why = AbortLine(text);
    return fail(NgspiceFailure::kFailed,
                "ngspice aborted the simulation" + (why.empty() ? std::string() : ": " + why));
  }
  if (run.values.empty())
    return fail(NgspiceFailure::kNoResults, "ngspice printed no measurements");
  return run;
}

}  // namespace quembrel::design
