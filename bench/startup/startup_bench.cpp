// Start-up time and peak memory of quembrel against a plain Qt 6 dialog with
// the same 33 widgets, side by side in one run on a private Xvfb:
//   start-up  time from exec until the window is mapped (MapNotify)
//   memory    peak resident set size of the process (ru_maxrss)
// The two programs alternate, each closed by WM_DELETE_WINDOW once mapped.
// Prints the medians and their ratios against the goals (1.2 and 1.1).
//
//   startup_bench [runs]    runs per program, 15 by default
//
// With accessibility on, both programs on a private accessibility bus:
//   QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- startup_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "x_session.h"

namespace {

using quembrel::testing::XSession;
using Clock = std::chrono::steady_clock;

struct Sample {
  double startup_ms = 0;
  long peak_rss_kib = 0;
};

bool Measure(XSession& session, const std::string& program, Sample& sample) {
  const auto start = Clock::now();
  const pid_t pid = session.Launch(program, {});
  const auto window = session.WaitForMap(std::chrono::seconds(30));
  if (!window) {
    std::fprintf(stderr, "%s: no window mapped\n", program.c_str());
    session.WaitForExit(pid, std::chrono::milliseconds(0));
    return false;
  }
  sample.startup_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  session.RequestClose(window->id);
  const auto end = session.WaitForExit(pid, std::chrono::seconds(10));
  if (!end || end->exit_code != 0) {
    std::fprintf(stderr, "%s: did not end cleanly after the close request\n", program.c_str());
    return false;
  }
  sample.peak_rss_kib = end->peak_rss_kib;
  return true;
}

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  XSession session;
  if (!session.Ok()) {
    std::fprintf(stderr, "Xvfb could not be started\n");
    return 1;
  }
  const std::string programs[2] = {QUEMBREL_PROGRAM, PLAIN_DIALOG_PROGRAM};
  std::vector<double> times[2];
  std::vector<long> memory[2];
  // One warm-up each, so that both start with the same files in the page cache.
  for (int round = -1; round < runs; ++round) {
    for (int p = 0; p < 2; ++p) {
      Sample sample;
      if (!Measure(session, programs[p], sample)) return 1;
      if (round < 0) continue;
      times[p].push_back(sample.startup_ms);
      memory[p].push_back(sample.peak_rss_kib);
    }
  }
  const double t_app = Median(times[0]), t_plain = Median(times[1]);
  const long m_app = Median(memory[0]), m_plain = Median(memory[1]);
  const double time_ratio = t_app / t_plain;
  const double memory_ratio = static_cast<double>(m_app) / static_cast<double>(m_plain);
  std::printf("runs per program              %d (medians)\n", runs);
  std::printf("start-up until mapped  quembrel %8.1f ms   plain dialog %8.1f ms\n", t_app, t_plain);
  std::printf("peak resident memory   quembrel %8ld KiB  plain dialog %8ld KiB\n", m_app, m_plain);
  std::printf("start-up ratio  %.3f  (goal at most 1.2)  %s\n", time_ratio,
              time_ratio <= 1.2 ? "met" : "NOT MET");
  std::printf("memory ratio    %.3f  (goal at most 1.1)  %s\n", memory_ratio,
              memory_ratio <= 1.1 ? "met" : "NOT MET");
  return 0;
}
