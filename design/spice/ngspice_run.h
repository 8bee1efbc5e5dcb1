// Running ngspice on a netlist as a child process, isolated from the caller:
// `ngspice -b` in a folder of its own, its output to a file, a time limit, and
// a cancel flag polled while it runs. A simulator that fails, hangs or crashes
// ends as a one-line reason; it never takes the caller down. A child process
// rather than the shared library: a crash in the simulator stays in its own
// process, a hang is ended by its process id, and quembrel-calc links nothing
// more. On Windows the child runs in a Job Object, which ends it and all it
// started; the program is looked for beside the running one, then on PATH
// (ngspice_con.exe, then ngspice.exe, for "ngspice").
#pragma once

#include <atomic>
#include <map>
#include <string>

namespace quembrel::design {

struct NgspiceOptions {
  std::string program = "ngspice";  // found on PATH (on Windows beside the program first)
  double time_limit_seconds = 60;
  const std::atomic<bool>* cancel = nullptr;  // set to end the run early
  // Files the netlist writes (wrdata), named relative to the run's folder,
  // that the caller wants back: their contents land in NgspiceRun::files.
  std::map<std::string, std::string> wanted_files;
};

enum class NgspiceFailure { kNone, kMissing, kTimedOut, kCancelled, kFailed, kNoResults };

struct NgspiceRun {
  NgspiceFailure failure = NgspiceFailure::kNone;
  std::string reason;                    // one line, for the user
  std::map<std::string, double> values;  // every "name = value" the run printed
  std::map<std::string, std::string> files;
};

NgspiceRun RunNgspice(const std::string& netlist, const NgspiceOptions& options = {});

}  // namespace quembrel::design
