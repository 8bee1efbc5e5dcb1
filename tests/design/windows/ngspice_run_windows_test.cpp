// The ngspice runner's Windows half: finding the program beside this one or
// on PATH, its output and files, its failures, and the Job Object that ends
// it and everything it started at the time limit or on cancel. The program
// is a stand-in (stand_in_simulator.cpp says why), built beside this test as
// quembrel-stand-in-ngspice.exe.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "design/spice/ngspice_run.h"

namespace quembrel::design {
namespace {

namespace fs = std::filesystem;

// Without ".exe": the runner has to find the file from the bare name.
constexpr const char* kStandIn = "quembrel-stand-in-ngspice";

fs::path ThisProgramsFolder() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path();
}

// A temporary folder of the test's own (TMP, which GetTempPathW reads), so
// that the run folders left in it are this test's.
class NgspiceRunWindows : public testing::Test {
 protected:
  // The order matters: TMP is saved and folder_ is worked out while TMP still has its old value,
  // and only then is TMP pointed at folder_. The process id in the name keeps test programs
  // running side by side apart.
  void SetUp() override {
    saved_tmp_ = Variable(L"TMP");
    folder_ =
        fs::temp_directory_path() / ("quembrel-runner-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    SetEnvironmentVariableW(L"TMP", folder_.c_str());
    // Stops the test if the new TMP did not take effect. GetTempPathW ends its path in a
    // backslash, hence the empty name joined on.
    ASSERT_EQ(fs::temp_directory_path(), folder_ / "");
  }
  void TearDown() override {
    // A null value deletes the variable, so a TMP that was not set before is unset again instead
    // of being left empty.
    SetEnvironmentVariableW(L"TMP", saved_tmp_ ? saved_tmp_->c_str() : nullptr);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // The first call returns the size with the closing null, the second the length without it. For a
  // value of four characters these are 5 and 4, so the resize drops the null.
  static std::optional<std::wstring> Variable(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
  }
  // Counts the run folders left behind; tests expect 0 however the run ended. The prefix must stay
  // the one the runner gives its folders, since with any other the count is 0 whatever is left.
  int RunFolders() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder_))
      if (entry.path().filename().string().starts_with("quembrel-ngspice-")) ++count;
    return count;
  }

  fs::path folder_;

 private:
  std::optional<std::wstring> saved_tmp_;
};

NgspiceOptions StandIn(double time_limit = 60) {
  NgspiceOptions options;
  options.program = kStandIn;
  options.time_limit_seconds = time_limit;
  return options;
}

TEST_F(NgspiceRunWindows, FindsTheProgramBesideThisOneAndReadsWhatItPrintsAndWrites) {
  NgspiceOptions options = StandIn();
  options.wanted_files = {{"waveform", "out.txt"}};
  const NgspiceRun run = RunNgspice("* print\n", options);
  EXPECT_EQ(run.failure, NgspiceFailure::kNone) << run.reason;
  EXPECT_EQ(run.values, (std::map<std::string, double>{{"vout", 1.5}, {"q_sim", -2.25e-3}}));
  EXPECT_EQ(run.files.at("waveform"), "0 1\n1 2\n");
  EXPECT_EQ(RunFolders(), 0);
}

TEST_F(NgspiceRunWindows, FindsTheProgramOnPath) {
  const fs::path folder = folder_ / "on-path";
  fs::create_directories(folder);
  // Copied under another name, because the original also lies beside this program and would be
  // found there without PATH.
  fs::copy_file(ThisProgramsFolder() / (std::string(kStandIn) + ".exe"),
                folder / "quembrel-other-ngspice.exe", fs::copy_options::overwrite_existing);
  const std::wstring old_path = _wgetenv(L"PATH") != nullptr ? _wgetenv(L"PATH") : L"";
  // The search has to pass over a folder that does not exist and take the quotes off the next
  // entry.
  SetEnvironmentVariableW(L"PATH", (L"C:\\nowhere;\"" + folder.wstring() + L"\"").c_str());
  NgspiceOptions options = StandIn();
  options.program = "quembrel-other-ngspice";
  const NgspiceRun found = RunNgspice("* print\n", options);
  // The same program is now missing, which shows that the first run did find it through PATH.
  SetEnvironmentVariableW(L"PATH", L"C:\\nowhere");
  const NgspiceRun missing = RunNgspice("* print\n", options);
  // Put back before the checks, as values.at throws when the first run gave no "vout".
  SetEnvironmentVariableW(L"PATH", old_path.c_str());
  fs::remove_all(folder);

  EXPECT_EQ(found.failure, NgspiceFailure::kNone) << found.reason;
  EXPECT_EQ(found.values.at("vout"), 1.5);
  EXPECT_EQ(missing.failure, NgspiceFailure::kMissing);
  EXPECT_EQ(missing.reason,
            "ngspice is not installed: the simulation needs it (ngspice_con.exe on PATH or beside "
            "the program)");
}

struct FailureCase {
  const char* name;
  const char* netlist;
  NgspiceFailure failure;
  const char* reason;
};

class NgspiceRunWindowsFailure : public NgspiceRunWindows,
                                 public testing::WithParamInterface<FailureCase> {};

TEST_P(NgspiceRunWindowsFailure, IsOneLineOfReason) {
  const NgspiceRun run = RunNgspice(GetParam().netlist, StandIn());
  EXPECT_EQ(run.failure, GetParam().failure);
  EXPECT_EQ(run.reason, GetParam().reason);
  EXPECT_EQ(RunFolders(), 0);
}

// An error exit and a crash are both kFailed and differ only in the reason: the first quotes the
// program's error line, the second gives the exception code in hex. A run that prints no
// measurements has a kind of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, NgspiceRunWindowsFailure,
    testing::Values(FailureCase{"exits_with_an_error", "* fail\n", NgspiceFailure::kFailed,
                                "ngspice failed: Error: unknown model nosuchmodel"},
                    FailureCase{"crashes", "* crash\n", NgspiceFailure::kFailed,
                                "ngspice ended on exception 0xC0000005"},
                    FailureCase{"prints_nothing_to_read", "* quiet\n", NgspiceFailure::kNoResults,
                                "ngspice printed no measurements"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Ends what the stand-in started too: the job takes the whole tree.
void ExpectEndedWithItsChild(const NgspiceRun& run, const fs::path& pid_file) {
  std::ifstream in(pid_file);
  DWORD child = 0;
  ASSERT_TRUE(in >> child) << "the stand-in did not start its child";
  // Closed first, as Windows may refuse to delete a file that is still open.
  in.close();
  fs::remove(pid_file);
  // No handle means the process is already gone. A handle can still be had for an ended process
  // while something else holds it open, so then the wait decides.
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, child);
  if (process != nullptr) {
    // A wait of 0 ms gives no grace: the child must have ended by the time RunNgspice returned.
    EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_OBJECT_0) << "the child still runs";
    CloseHandle(process);
  }
  EXPECT_TRUE(run.values.empty());
}

TEST_F(NgspiceRunWindows, TheTimeLimitEndsTheRunAndWhatItStarted) {
  const fs::path pid_file = folder_ / "timed.pid";
  const auto start = std::chrono::steady_clock::now();
  const NgspiceRun run = RunNgspice("* spawn " + pid_file.string() + "\n", StandIn(2));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.failure, NgspiceFailure::kTimedOut);
  EXPECT_EQ(run.reason, "ngspice did not finish within 2 s");
  EXPECT_GE(took, std::chrono::seconds(2));
  // Far above the 2 s limit to allow for a slow machine, yet below the runner waiting for a child
  // that never ends.
  EXPECT_LT(took, std::chrono::seconds(20));
  ExpectEndedWithItsChild(run, pid_file);
  EXPECT_EQ(RunFolders(), 0);
}

TEST_F(NgspiceRunWindows, CancelEndsTheRunAndWhatItStarted) {
  const fs::path pid_file = folder_ / "cancelled.pid";
  // Set by the canceller thread while the runner reads it through options.cancel, so it is atomic
  // and has to outlive the run.
  std::atomic<bool> cancel = false;
  NgspiceOptions options = StandIn();
  options.cancel = &cancel;
  std::thread canceller([&cancel, &pid_file] {
    // Once the child is there, so that the job has two processes to end.
    for (int i = 0; i < 2000 && !fs::exists(pid_file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The file can exist a moment before the id is written in it. The loop above gives up after
    // 2000 steps of 5 ms, about 10 s, and cancels anyway, well before the 60 s limit could end the
    // run instead.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel = true;
  });
  const NgspiceRun run = RunNgspice("* spawn " + pid_file.string() + "\n", options);
  // Joined before the checks: the thread refers to locals of this test, and destroying a thread
  // that is still joinable ends the program.
  canceller.join();
  EXPECT_EQ(run.failure, NgspiceFailure::kCancelled);
  EXPECT_EQ(run.reason, "the simulation was cancelled");
  ExpectEndedWithItsChild(run, pid_file);
  EXPECT_EQ(RunFolders(), 0);
}

}  // namespace
}  // namespace quembrel::design
