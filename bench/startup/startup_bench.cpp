// Start-up time and peak memory of quembrel against a plain Qt 6 dialog with
// the same 33 widgets (see startup_comparison.h for how they are taken).
//
//   startup_bench [runs]    runs per program, 15 by default
//
// With accessibility on, both programs on a private accessibility bus:
//   QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- startup_bench
#include <algorithm>
#include <cstdlib>

#include "startup_comparison.h"

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  return quembrel::bench::CompareStartup("quembrel", QUEMBREL_PROGRAM, PLAIN_DIALOG_PROGRAM, runs,
                                         {1.2, 1.1});
}
