/*
 * Launches two programs in turn in one X session, timing each launch until a window appears and
 * taking its peak memory once it has exited. Measure handles a single run and reports failure on
 * stderr; CompareStartup gathers the samples, reduces them with Median and prints the ratios. The
 * first failed run ends the whole comparison before any figures are printed.
 */
#include "startup_comparison.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "x_session.h"

namespace quembrel::bench {
namespace {

using quembrel::testing::XSession;
using Clock = std::chrono::steady_clock;

struct Sample {
  double startup_ms = 0;
  long peak_rss_kib = 0;
};

// Fills sample only as far as the run gets, so its values count only when the result is true.
bool Measure(XSession& session, const std::string& program, Sample& sample) {
  // Read before the launch, so the cost of creating the process is part of the figure.
  const auto start = Clock::now();
  const pid_t pid = session.Launch(program, {});
  const auto window = session.WaitForMap(std::chrono::seconds(30));
  if (!window) {
    std::fprintf(stderr, "%s: no window mapped\n", program.c_str());
    session.WaitForExit(pid, std::chrono::milliseconds(0));
    return false;
  }
  // Taken before the close request, so shutting down is not counted.
  sample.startup_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  session.RequestClose(window->id);
  // The peak is known only once the process has ended, hence the wait before it is read.
  const auto end = session.WaitForExit(pid, std::chrono::seconds(10));
  if (!end || end->exit_code != 0) {
    std::fprintf(stderr, "%s: did not end cleanly after the close request\n", program.c_str());
    return false;
  }
  sample.peak_rss_kib = end->peak_rss_kib;
  return true;
}

// Needs at least one value, so runs must be 1 or more. Sorts its own copy; an even count gives the
// mean of the middle two, cut to a whole number for long: 101 and 104 give 102.
template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int CompareStartup(const std::string& name, const std::string& program,
                   const std::string& plain_dialog, int runs, StartupGoals goals) {
  XSession session;
  if (!session.Ok()) {
    std::fprintf(stderr, "Xvfb could not be started\n");
    return 1;
  }
  const std::string programs[2] = {program, plain_dialog};
  std::vector<double> times[2];
  std::vector<long> memory[2];
  // Round -1 is the warm-up, measured but not stored: 15 runs launch each program 16 times and
  // keep 15 samples.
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
  const char* label = name.c_str();
  std::printf("runs per program              %d (medians)\n", runs);
  std::printf("start-up until mapped  %s %8.1f ms   plain dialog %8.1f ms\n", label, t_app,
              t_plain);
  std::printf("peak resident memory   %s %8ld KiB  plain dialog %8ld KiB\n", label, m_app, m_plain);
  // The unrounded ratio is compared, so 1.2004 against a goal of 1.2 prints as 1.200 and NOT MET.
  std::printf("start-up ratio  %.3f  (goal at most %.1f)  %s\n", time_ratio, goals.time_ratio,
              time_ratio <= goals.time_ratio ? "met" : "NOT MET");
  std::printf("memory ratio    %.3f  (goal at most %.1f)  %s\n", memory_ratio, goals.memory_ratio,
              memory_ratio <= goals.memory_ratio ? "met" : "NOT MET");
  return 0;
}

}  // namespace quembrel::bench
