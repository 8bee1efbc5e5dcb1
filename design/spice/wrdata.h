// Reading the text that ngspice's `wrdata FILE v1 v2 ...` writes: one line
// per time point, and for each vector a pair of columns "scale value", the
// scale (time, in a transient run) repeated before every vector:
//
//    0.00000000e+00  1.20000000e+01  0.00000000e+00  2.00000000e+00
//    5.00000000e-07  1.20000012e+01  5.00000000e-07  2.00000031e+00
//   -> time {0, 5e-07}, vectors {{12, 12.0000012}, {2, 2.00000031}}
//
// A first line of names (`set wr_vecnames`) and blank lines are skipped. The
// repeated scale columns must agree with the first, and time must not run
// backwards: a file that breaks either, or holds a line with the wrong
// number of columns or a word that is not a number, is refused with the
// line's number, never read in part.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quembrel::design {

struct WrdataTable {
  std::vector<double> time;
  std::vector<std::vector<double>> vectors;  // one per saved vector, each as long as time
};

struct WrdataError {
  std::size_t line = 0;  // 1-based
  std::string message;   // "line 3: 3 columns, not 4"
};

// vectors is how many vectors the file was written with (at least 1).
std::variant<WrdataTable, WrdataError> ParseWrdata(std::string_view text, std::size_t vectors);

}  // namespace quembrel::design
