// Start-up time and peak memory of a program against the plain Qt 6 dialog,
// side by side in one run on a private Xvfb:
//   start-up  time from exec until the window is mapped (MapNotify)
//   memory    peak resident set size of the process (ru_maxrss)
// The two programs alternate after one warm-up run each (so that both start
// with the same files in the page cache), each closed by WM_DELETE_WINDOW once
// mapped. Prints the medians and their ratios against the goals.
#pragma once

#include <string>

namespace quembrel::bench {

struct StartupGoals {
  double time_ratio;
  double memory_ratio;
};

// name labels the program in the figures. Returns the process exit status:
// 0 when every run ended cleanly (whether or not the goals are met), else 1.
int CompareStartup(const std::string& name, const std::string& program,
                   const std::string& plain_dialog, int runs, StartupGoals goals);

}  // namespace quembrel::bench
