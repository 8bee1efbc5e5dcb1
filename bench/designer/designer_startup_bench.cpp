// Start-up time and peak memory of quembrel-design against the plain Qt 6
// dialog of bench/startup (see startup_comparison.h for how they are taken).
//
//   designer_startup_bench [runs]    runs per program, 15 by default
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "startup_comparison.h"

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // A configuration folder of the benchmark's own: the user's settings stay
  // untouched, and every run after the first reads the file the last one wrote.
  char config[] = "/tmp/designer-bench-XXXXXX";
  if (mkdtemp(config) == nullptr) return 1;
  setenv("XDG_CONFIG_HOME", config, 1);
  const int status = quembrel::bench::CompareStartup("designer", DESIGNER_PROGRAM,
                                                     PLAIN_DIALOG_PROGRAM, runs, {1.3, 1.2});
  std::filesystem::remove_all(config);
  return status;
}
