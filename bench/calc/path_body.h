// The timed loops, compiled once against each build of calc/ (path_body.cpp
// with QUEMBREL_BENCH_PATH naming the namespace), so that one program times
// the x87 and the software Extended on the same inputs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bench_paths {

using Row = std::array<std::string, 6>;

struct Loops {
  // Each returns a checksum of what it computed, so that nothing is optimised away.
  std::uint64_t (*calculate)(const std::vector<Row>& rows);
  std::uint64_t (*str_to_float)(const std::vector<std::string>& texts);
  std::uint64_t (*float_to_str)(const std::vector<float>& values);         // ffFixed 9, 2
  std::uint64_t (*float_to_str_digits)(const std::vector<float>& values);  // the 18-digit algorithm
};

Loops Native();
Loops Soft();

}  // namespace bench_paths
