// The system's part of an ngspice run: a folder of its own, and the child
// process with its time limit and cancel. Internal to the runner
// (ngspice_run.cpp), one implementation per system.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "design/spice/ngspice_run.h"

namespace quembrel::design::ngspice_process {

// A new empty folder under the system's temporary folder, removed with all it
// holds when the object goes. Path() is empty when it could not be made;
// Error() then says why, as the system puts it.
class RunFolder {
 public:
  RunFolder();
  // Removing the folder is the same on every system.
  ~RunFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::string error_;
};

struct ChildEnd {
  // kNone when it ended by itself; kMissing, kFailed (it could not start),
  // kTimedOut or kCancelled with the reason for the user.
  NgspiceFailure failure = NgspiceFailure::kNone;
  std::string reason;
  // When it ended by itself: how, if not by exiting ("ngspice ended on
  // signal Killed"), else whether it exited with status 0.
  std::string abnormal_end;
  bool exit_ok = false;
};

// Runs `program -b circuit_name` in folder with no input, standard output and
// error going to log; ends it, and whatever it started, at the time limit or
// when the cancel flag is set.
ChildEnd RunChild(const NgspiceOptions& options, const std::filesystem::path& folder,
                  const std::filesystem::path& log, const std::string& circuit_name);

}  // namespace quembrel::design::ngspice_process
