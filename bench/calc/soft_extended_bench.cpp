// The software Extended against the x87 on the same machine and inputs: the
// Calculate command, StrToFloat and FloatToStrF. Prints the median time per
// call of each path, the ratio and the goal it is held to (Calculate at most
// 4 times the x87's time, the conversions at most 3 times).
//
// Repetitions of both paths are interleaved, and medians taken, because the
// machine is shared.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "path_body.h"

namespace {

using bench_paths::Loops;
using bench_paths::Row;
using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 15;
volatile std::uint64_t g_sink;

template <typename Input>
double NanosecondsPerCall(std::uint64_t (*loop)(const std::vector<Input>&),
                          const std::vector<Input>& inputs) {
  const auto start = Clock::now();
  g_sink = g_sink + loop(inputs);
  const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
  return elapsed.count() / static_cast<double>(inputs.size());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename Input>
void Compare(const char* name, double goal, std::uint64_t (*native)(const std::vector<Input>&),
             std::uint64_t (*soft)(const std::vector<Input>&), const std::vector<Input>& inputs) {
  std::vector<double> x87, software;
  native(inputs);  // warm up both
  soft(inputs);
  for (int i = 0; i < kRepetitions; ++i) {
    x87.push_back(NanosecondsPerCall(native, inputs));
    software.push_back(NanosecondsPerCall(soft, inputs));
  }
  const double a = Median(x87), b = Median(software);
  std::printf("%-26s x87 %8.1f ns   soft %8.1f ns   ratio %5.2f", name, a, b, b / a);
  if (goal > 0) std::printf("   (goal <= %.0f: %s)", goal, b / a <= goal ? "met" : "MISSED");
  std::printf("\n");
}

template <typename T>
std::vector<T> Repeated(const std::vector<T>& items, std::size_t count) {
  std::vector<T> out;
  while (out.size() < count) out.push_back(items[out.size() % items.size()]);
  return out;
}

}  // namespace

int main() {
  // Designs from the tests' tables, ordinary to extreme, all computed.
  const std::vector<Row> rows =
      Repeated<Row>({{"2", "100", "8", "12", "20", "2"},
                     {"6", "300", "2", "27", "10", "5"},
                     {"3", "150", "336", "375", "357", "21"},
                     {"2", "100", "8", "12", "20", "1e-5"},
                     {"2", "100", "8", "3.4028235e38", "20", "2"},
                     {"2.5", "123.456", "0.0125", "230", "0.75", "1.5e-3"}},
                    20000);
  const std::vector<std::string> texts = Repeated<std::string>(
      {"230", "0.015", "12.5", "-273.15", "1e-5", "3.4028235e38", "3.1415926535897932385",
       "0.57721566490153286061", "16180339887498948482e-25", "6.02214076e23"},
      50000);
  const std::vector<float> values =
      Repeated<float>({230.0f, 0.015f, 12.5f, -273.15f, 1e-5f, 3.4028235e38f, 43.643578f,
                       35555.5546875f, 4e9f, 0.02625f},
                      50000);

  const Loops native = bench_paths::Native();
  const Loops soft = bench_paths::Soft();
  std::printf("Median of %d interleaved repetitions, time per call\n", kRepetitions);
  Compare("Calculate", 4, native.calculate, soft.calculate, rows);
  Compare("StrToFloat", 3, native.str_to_float, soft.str_to_float, texts);
  Compare("FloatToStrF (ffFixed 9 2)", 3, native.float_to_str, soft.float_to_str, values);
  Compare("FloatToStrF 18-digit path", 0, native.float_to_str_digits, soft.float_to_str_digits,
          values);
  return 0;
}
