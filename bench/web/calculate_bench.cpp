// Time per Calculate call, the window's whole command from six texts to four,
// on a fixed table of inputs. Built natively with the software Extended and
// with emscripten for node by run.sh, which prints the ratio.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/filter_calculation.h"

int main() {
  // Inputs around the example, with a spread of magnitudes and digits.
  std::vector<std::array<std::string, 6>> rows;
  unsigned state = 12345;
  auto next = [&state] { return state = state * 1103515245u + 12345u; };
  for (int i = 0; i < 1000; ++i) {
    rows.push_back({std::to_string(1 + next() % 12), std::to_string(50 + next() % 400),
                    std::to_string(next() % 1000) + "." + std::to_string(next() % 100),
                    std::to_string(5 + next() % 500), std::to_string(2 + next() % 90),
                    "0." + std::to_string(1 + next() % 999)});
  }
  std::vector<double> per_call;
  std::size_t sink = 0;
  // A second of calls first: the WebAssembly engine starts on quickly made
  // code and replaces the hot functions with optimised code built on a
  // background thread, which on a busy machine takes a while to arrive.
  const auto warm_until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < warm_until)
    for (const auto& row : rows)
      sink += quembrel::Calculate({row[0], row[1], row[2], row[3], row[4], row[5]})[3].size();
  for (int round = 0; round < 15; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& row : rows) {
      const quembrel::FilterResultTexts r =
          quembrel::Calculate({row[0], row[1], row[2], row[3], row[4], row[5]});
      sink += r[3].size();
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    per_call.push_back(took.count() / static_cast<double>(rows.size()));
  }
  std::sort(per_call.begin(), per_call.end());
  std::printf("%.1f\n", per_call[per_call.size() / 2]);
  return sink == 0 ? 1 : 0;
}
