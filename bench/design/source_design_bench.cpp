// The design behind a real source (ComputeSourceDesign) over a matrix of
// builds: five kinds, four sets of losses, three loads. Prints each kind's
// and loss set's median time per design and the median over all, each the
// median of repetitions.
//
//   source_design_bench [repetitions]    9 by default
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "design/model/source_design.h"

namespace {

using namespace quembrel::design;

struct Losses {
  const char* name;
  // leakage is in henries, as the labels show: 0.2e-3 is the 0.2 mH of the third row.
  double winding, leakage, drop, diode_resistance;
};

constexpr Losses kLosses[] = {{"lossless", 0, 0, 0, 0},
                              {"R", 0.05, 0, 0.8, 0},
                              {"RL 0.2 mH", 0.05, 0.2e-3, 0.8, 0.01},
                              {"RL 2 mH", 0.5, 2e-3, 1.0, 0.05}};

struct Load {
  double eo, q, in;
};
// The order must match the fixed 12 V, 300 V and 48 V headings that main prints.
constexpr Load kLoads[] = {{12, 20, 2}, {300, 10, 0.5}, {48, 5, 10}};

constexpr RectifierKind kKinds[] = {RectifierKind::kHalfWave, RectifierKind::kCentreTap,
                                    RectifierKind::kBridge, RectifierKind::kStar3,
                                    RectifierKind::kBridge6};

// Sorts its own copy and needs at least one value. An even count gives the upper middle one: the
// 60 medians of 5 kinds, 4 loss sets and 3 loads give v[30], the 31st smallest.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number; max raises that to 1, so Median gets at least one
  // time.
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::printf("%-12s %-10s %10s %10s %10s\n", "kind", "losses", "12 V us", "300 V us", "48 V us");
  std::vector<double> all;
  // Volatile, so that the compiler must store each result and cannot drop the timed call as
  // unused.
  volatile double sink = 0;
  for (const RectifierKind kind : kKinds) {
    for (const Losses& l : kLosses) {
      std::printf("%-12s %-10s", std::string(RectifierKindName(kind)).c_str(), l.name);
      for (const Load& load : kLoads) {
        const SourceParameters source{kind, 50, l.winding, l.leakage, l.drop, l.diode_resistance};
        std::vector<double> times;
        for (int i = 0; i < repetitions; ++i) {
          const auto start = std::chrono::steady_clock::now();
          try {
            sink = ComputeSourceDesign({NAN, NAN, NAN, load.eo, load.q, load.in}, source).C1;
          } catch (const DesignError&) {
            sink = 0;
          }
          // Reached after a DesignError too, so a refused build enters the medians with its time
          // up to and including the catch.
          times.push_back(
              std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                  .count());
        }
        const double t = Median(times);
        std::printf(" %10.0f", t);
        all.push_back(t);
      }
      std::printf("\n");
    }
  }
  // The C1 printed is from the last cell's final repetition, 0 if that threw.
  std::printf("median design over the matrix: %.0f us (last C1 %.6g F)\n", Median(all),
              static_cast<double>(sink));
  return 0;
}
