// The waveforms behind a simulation, from the real ngspice: what the
// designer charts must be the run that gave the figures.
#include "design/spice/simulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

#include "design/table/design_table.h"

namespace quembrel::design {
namespace {

double Mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

TEST(SimulateDesign, GivesTheFiguresAndTheWaveformsOfOneRun) {
  const DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, {});
  const Simulation s = SimulateDesign(row);
  ASSERT_TRUE(s.Succeeded()) << s.run.reason;
  ASSERT_TRUE(s.figures.has_value());
  // Above 20: the proposed damping branch adds its capacitance.
  EXPECT_GE(s.figures->q, 20 * (1 - kSmoothingTolerance));
  EXPECT_LE(s.figures->q, 22);

  // Steady state: the last three ripple periods (10 ms each at 100 Hz).
  const Waveform& w = s.steady;
  ASSERT_GT(w.time.size(), 100u);
  EXPECT_EQ(w.voltage.size(), w.time.size());
  EXPECT_EQ(w.current.size(), w.time.size());
  EXPECT_NEAR(w.time.back() - w.time.front(), 0.03, 0.0005);
  EXPECT_TRUE(std::is_sorted(w.time.begin(), w.time.end()));
  EXPECT_NEAR(Mean(w.voltage), s.figures->Eo, 0.05 * s.figures->Eo);
  const auto [low, high] = std::minmax_element(w.current.begin(), w.current.end());
  EXPECT_NEAR(*low, s.figures->IL_min, 0.02 * row.design.In);
  EXPECT_NEAR(*high, s.figures->IL_peak, 0.02 * row.design.In);

  // Power-on: from discharged parts, its peaks the measured ones (which
  // ngspice prints to fewer digits).
  const Waveform& p = s.power_on;
  ASSERT_GT(p.time.size(), 100u);
  EXPECT_LT(p.time.front(), 1e-5);
  EXPECT_NEAR(p.voltage.front(), 0, 0.01 * row.design.Eo);
  EXPECT_NEAR(p.current.front(), 0, 0.01 * row.design.In);
  EXPECT_NEAR(*std::max_element(p.voltage.begin(), p.voltage.end()), s.figures->VC_power_on,
              1e-5 * s.figures->VC_power_on);
  EXPECT_NEAR(*std::max_element(p.current.begin(), p.current.end()), s.figures->IL_power_on,
              1e-5 * s.figures->IL_power_on);
}

TEST(SimulateDesign, AFailedRunHasNoFiguresAndNoWaveforms) {
  const DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, {});
  SimulationOptions options;
  options.run.program = "quembrel-no-such-ngspice";
  const Simulation missing = SimulateDesign(row, options);
  EXPECT_EQ(missing.run.failure, NgspiceFailure::kMissing);
  EXPECT_FALSE(missing.figures.has_value());
  EXPECT_TRUE(missing.steady.time.empty() && missing.power_on.time.empty());

  // A cancel set before the run ends it at its first look.
  std::atomic<bool> cancel = true;
  options = {};
  options.run.cancel = &cancel;
  options.steady_periods = 100000;
  const Simulation cancelled = SimulateDesign(row, options);
  EXPECT_EQ(cancelled.run.failure, NgspiceFailure::kCancelled);
  EXPECT_FALSE(cancelled.figures.has_value());
}

TEST(WaveformFrom, KeepsTheLastPartOfEachColumn) {
  const Waveform w{{0, 1, 2, 3}, {10, 11, 12, 13}, {20, 21, 22, 23}};
  const Waveform part = WaveformFrom(w, 1.5);
  EXPECT_EQ(part.time, (std::vector<double>{2, 3}));
  EXPECT_EQ(part.voltage, (std::vector<double>{12, 13}));
  EXPECT_EQ(part.current, (std::vector<double>{22, 23}));
  EXPECT_EQ(WaveformFrom(w, 0).time.size(), 4u);
  EXPECT_TRUE(WaveformFrom(w, 4).time.empty());
}

}  // namespace
}  // namespace quembrel::design
