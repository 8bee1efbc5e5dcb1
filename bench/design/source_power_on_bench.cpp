// The worst switch-on instants behind a real source (source_power_on.h) for
// a table of builds: the time of one WorstSourcePowerOn, of the rest of the
// design's evaluation with the source (ComputeSourceDesign and the steady
// state), and their ratio. Each figure is the median of interleaved
// repetitions.
//
//   source_power_on_bench [repetitions]    15 by default
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "design/model/evaluation.h"
#include "design/model/source_power_on.h"

namespace {

using namespace quembrel::design;

struct Build {
  const char* name;
  RectifierKind kind;
  double eo, q, in, winding, leakage, drop;
};

constexpr Build kBuilds[] = {
    {"half-wave 24 V", RectifierKind::kHalfWave, 24, 5, 0.5, 0.5, 1e-3, 0.8},
    {"centre-tap 12 V", RectifierKind::kCentreTap, 12, 20, 2, 0.1, 0, 0.8},
    {"bridge 12 V lossless", RectifierKind::kBridge, 12, 20, 2, 0, 0, 0},
    {"bridge 12 V", RectifierKind::kBridge, 12, 20, 2, 0.12, 0.3e-3, 0.8},
    {"bridge 350 V", RectifierKind::kBridge, 350, 10, 0.5, 6, 20e-3, 1},
    {"star3 48 V", RectifierKind::kStar3, 48, 5, 10, 0.05, 0.1e-3, 0.7},
    {"bridge6 12 V lossless", RectifierKind::kBridge6, 12, 20, 2, 0, 0, 0.8},
    {"bridge6 12 V, 5 % winding", RectifierKind::kBridge6, 12, 20, 2, 0.3, 0, 0.8},
    {"bridge6 300 V", RectifierKind::kBridge6, 300, 10, 0.2, 2, 5e-3, 0.8},
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
double Microseconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  std::printf("%-28s %12s %12s %8s\n", "build", "power-on us", "design us", "ratio");
  std::vector<double> all;
  for (const Build& b : kBuilds) {
    DesignOptions options;
    options.source = SourceParameters{b.kind, 50, b.winding, b.leakage, b.drop, 0};
    const DesignInputs inputs{NAN, NAN, NAN, b.eo, b.q, b.in};
    // A build the design refuses (a choke current that stops, say) has no
    // power-on to time.
    DesignRow row;
    try {
      row = EvaluateDesign(inputs, options);
    } catch (const std::exception& e) {
      std::printf("%-28s no design: %s\n", b.name, e.what());
      continue;
    }
    PowerOnCircuit circuit{
        {*options.source, row.source->V, row.ratings.L, row.ratings.C, row.design.Rn, 0}, 0, 0};
    if (row.ratings.damping) {
      circuit.Rd = row.ratings.damping->Rd;
      circuit.Cd = row.ratings.damping->Cd;
    }
    std::vector<double> power_on, design;
    volatile double sink = 0;
    for (int i = 0; i < repetitions; ++i) {
      power_on.push_back(Microseconds([&] { sink = WorstSourcePowerOn(circuit)->IL_power_on; }));
      design.push_back(Microseconds([&] { sink = EvaluateDesign(inputs, options).design.L1; }));
    }
    const double p = Median(power_on), d = Median(design);
    // The evaluation holds one power-on search: the rest is the design.
    std::printf("%-28s %12.0f %12.0f %8.2f\n", b.name, p, d - p, p / (d - p));
    all.push_back(p);
  }
  std::printf("median power-on search over the builds: %.0f us\n", Median(all));
  return 0;
}
