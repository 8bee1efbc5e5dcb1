// The real source switched on into discharged parts: without losses it is
// the ideal rectifier's network, solved there by other means; the worst
// instant is the worst of a fine grid; the circuit repeats after a ripple
// period; the source's resistance damps the swing; and a set of diodes
// that conducts for less than a step is followed through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/model/evaluation.h"
#include "design/model/filter_ratings.h"
#include "design/model/source_power_on.h"

namespace quembrel::design {
namespace {

using std::numbers::pi;

constexpr double kNone = NAN;

struct Build {
  RectifierKind kind;
  double eo, q, in;
  double winding, leakage, drop;
  double diode_resistance = 0;
};

DesignRow Row(const Build& b) {
  DesignOptions options;
  options.source = SourceParameters{b.kind, 50, b.winding, b.leakage, b.drop, b.diode_resistance};
  return EvaluateDesign({kNone, kNone, kNone, b.eo, b.q, b.in}, options);
}

// The row's parts behind its source, without the damping branch unless asked.
PowerOnCircuit CircuitOf(const DesignRow& row, bool damped = false) {
  PowerOnCircuit c{
      {row.source->parameters, row.source->V, row.ratings.L, row.ratings.C, row.design.Rn, 0},
      0,
      0};
  if (damped && row.ratings.damping) {
    c.Rd = row.ratings.damping->Rd;
    c.Cd = row.ratings.damping->Cd;
  }
  return c;
}

double Period(RectifierKind kind) { return 2 * pi / PulseCount(kind); }

class LosslessPowerOn : public testing::TestWithParam<RectifierKind> {};

// filter_network.h solves the ideal rectifier's network from its own
// periodic state and a closed form without the load; here every diode and
// the idle network are switched, and the results must meet.
TEST_P(LosslessPowerOn, IsTheIdealRectifiersNetwork) {
  const DesignRow row = Row({GetParam(), 12, 20, 2, 0, 0, 0});
  ASSERT_TRUE(row.source);
  const FilterRatings ideal = RateFilter(row.design, row.ratings.L, row.ratings.C);
  const std::optional<SourcePowerOn> on = WorstSourcePowerOn(CircuitOf(row));
  ASSERT_TRUE(on);
  EXPECT_NEAR(on->IL_power_on, ideal.IL_power_on, 1e-4 * ideal.IL_power_on);
  EXPECT_NEAR(on->VC_power_on, ideal.VC_power_on, 1e-4 * ideal.VC_power_on);
  EXPECT_NEAR(on->VC_power_on_no_load, ideal.VC_power_on_no_load, 1e-4 * ideal.VC_power_on_no_load);
  // One diode carries the whole choke current at its peak.
  EXPECT_NEAR(on->ID_power_on, on->IL_power_on, 1e-9 * on->IL_power_on);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LosslessPowerOn,
                         testing::Values(RectifierKind::kHalfWave, RectifierKind::kCentreTap,
                                         RectifierKind::kBridge, RectifierKind::kStar3,
                                         RectifierKind::kBridge6));

// Builds with commutation on the leakage, resistance and drops, and the
// damping branch in the circuit.
const Build kLossyBuilds[] = {
    {RectifierKind::kHalfWave, 24, 5, 0.5, 0.5, 1e-3, 0.8},
    {RectifierKind::kCentreTap, 12, 20, 2, 0.1, 0.2e-3, 0.8},
    {RectifierKind::kBridge, 350, 10, 0.5, 6, 20e-3, 1},
    {RectifierKind::kStar3, 48, 5, 10, 0.05, 0.1e-3, 0.7},
    {RectifierKind::kBridge6, 300, 10, 0.2, 2, 5e-3, 0.8},
};

class LossyPowerOn : public testing::TestWithParam<Build> {};

TEST_P(LossyPowerOn, RepeatsAfterARipplePeriod) {
  const DesignRow row = Row(GetParam());
  const PowerOnCircuit circuit = CircuitOf(row, true);
  const double period = Period(GetParam().kind);
  for (const bool load : {true, false})
    for (const double theta : {0.1, 0.37 * period, 0.8 * period}) {
      const auto here = SourcePowerOnFrom(circuit, theta, load);
      const auto later = SourcePowerOnFrom(circuit, theta + period, load);
      ASSERT_TRUE(here && later);
      EXPECT_NEAR(later->il, here->il, 1e-7 * here->il) << theta << " " << load;
      EXPECT_NEAR(later->id, here->id, 1e-7 * here->id) << theta << " " << load;
      EXPECT_NEAR(later->vc, here->vc, 1e-7 * here->vc) << theta << " " << load;
      EXPECT_NEAR(later->reverse, here->reverse, 1e-7 * here->reverse) << theta << " " << load;
    }
}

TEST_P(LossyPowerOn, TheWorstInstantIsTheWorstOfAFineGrid) {
  const DesignRow row = Row(GetParam());
  const PowerOnCircuit circuit = CircuitOf(row, true);
  const std::optional<SourcePowerOn> on = WorstSourcePowerOn(circuit);
  ASSERT_TRUE(on);
  const double period = Period(GetParam().kind);
  SourcePowerOnPeaks loaded{0, 0, 0, 0}, unloaded{0, 0, 0, 0};
  constexpr int kInstants = 120;
  for (int k = 0; k < kInstants; ++k) {
    const double theta = period * k / kInstants;
    const auto a = SourcePowerOnFrom(circuit, theta, true);
    const auto b = SourcePowerOnFrom(circuit, theta, false);
    ASSERT_TRUE(a && b);
    loaded = {std::max(loaded.il, a->il), std::max(loaded.id, a->id), std::max(loaded.vc, a->vc),
              std::max(loaded.reverse, a->reverse)};
    unloaded.vc = std::max(unloaded.vc, b->vc);
    unloaded.reverse = std::max(unloaded.reverse, b->reverse);
  }
  // At or above every instant of the grid, and not far above: the grid's
  // step is 1/120 of the period.
  const auto expect_worst = [](double figure, double grid, const char* what) {
    EXPECT_GE(figure, grid * (1 - 1e-9)) << what;
    EXPECT_LE(figure, grid * (1 + 2e-3)) << what;
  };
  expect_worst(on->IL_power_on, loaded.il, "IL_power_on");
  expect_worst(on->ID_power_on, loaded.id, "ID_power_on");
  expect_worst(on->VC_power_on, loaded.vc, "VC_power_on");
  expect_worst(on->V_reverse, std::max(loaded.reverse, unloaded.reverse), "V_reverse");
  const SourceCircuit& c = circuit.circuit;
  const double no_load_output =
      c.V * CrestOverPhasePeak(c.source.kind) - DiodesInPath(c.source.kind) * c.source.diode_drop;
  expect_worst(on->VC_power_on_no_load, std::max(unloaded.vc, no_load_output),
               "VC_power_on_no_load");
  // Each instant is where its figure is met, with the load or without it:
  // a run started afresh there gives what the search kept of it.
  using Figure = double SourcePowerOnPeaks::*;
  const struct {
    const char* what;
    double theta;
    bool load;
    Figure figure;
    double found;
  } instants[] = {
      {"IL_power_on", on->il_theta, true, &SourcePowerOnPeaks::il, on->IL_power_on},
      {"ID_power_on", on->id_theta, true, &SourcePowerOnPeaks::id, on->ID_power_on},
      {"VC_power_on", on->vc_theta, true, &SourcePowerOnPeaks::vc, on->VC_power_on},
      {"VC_power_on_no_load", on->vc_no_load_theta, false, &SourcePowerOnPeaks::vc,
       on->VC_power_on_no_load},
      {"V_reverse", on->reverse_theta, on->reverse_with_load, &SourcePowerOnPeaks::reverse,
       on->V_reverse},
  };
  for (const auto& instant : instants) {
    const auto at = SourcePowerOnFrom(circuit, instant.theta, instant.load);
    ASSERT_TRUE(at) << instant.what;
    double value = (*at).*instant.figure;
    if (!instant.load) value = std::max(value, no_load_output);
    EXPECT_NEAR(value, instant.found, 1e-9 * instant.found) << instant.what;
  }
}

INSTANTIATE_TEST_SUITE_P(RealBuilds, LossyPowerOn, testing::ValuesIn(kLossyBuilds));

// Builds whose search for the worst instant meets one where a set of diodes
// opens and closes again within a hundred-thousandth of a radian: switched
// on just where the path's EMF passes its drops, or where a neighbouring
// phase conducts for an instant beside the one that takes over. Each design
// has its figures, each a run from its own instant gives, and a run from
// just beside that instant gives nearly the same.
const Build kShortPulseBuilds[] = {
    {RectifierKind::kBridge, 289.52, 10.2, 3.328, 0.1, 0.2e-3, 0.8},
    {RectifierKind::kBridge, 232.05, 2.9, 4.269, 0, 2e-3, 0.8, 0.05},
    {RectifierKind::kBridge6, 287.56, 103.1, 4.108, 0.1, 2e-3, 0.8, 0.03},
    {RectifierKind::kCentreTap, 12.91, 148.4, 16.822, 0, 0, 0.8},
    {RectifierKind::kCentreTap, 358.65, 183.6, 9.931, 0.1, 2e-3, 0.7, 0.03},
    {RectifierKind::kHalfWave, 244.53, 115.2, 16.815, 0, 0, 0.8},
    {RectifierKind::kHalfWave, 156.00, 35.1, 6.070, 0, 0.2e-3, 0.8},
    {RectifierKind::kHalfWave, 217.46, 35.7, 19.599, 0.1, 2e-3, 0.7, 0.02},
    {RectifierKind::kStar3, 169.33, 126.7, 13.716, 0, 0.2e-3, 0.8},
    {RectifierKind::kStar3, 76.50, 80.2, 1.569, 0.1, 2e-3, 0.7, 0.05},
};

class ShortPulsePowerOn : public testing::TestWithParam<Build> {};

TEST_P(ShortPulsePowerOn, EachFigureIsARunFromItsInstant) {
  DesignRow row;
  ASSERT_NO_THROW(row = Row(GetParam()));
  ASSERT_TRUE(row.source);
  // The design's own circuit, with the damping branch it proposes.
  const PowerOnCircuit circuit = CircuitOf(row, true);
  const std::optional<SourcePowerOn> on = WorstSourcePowerOn(circuit);
  ASSERT_TRUE(on);
  EXPECT_EQ(row.source->power_on.IL_power_on, on->IL_power_on);
  using Figure = double SourcePowerOnPeaks::*;
  const struct {
    const char* what;
    double theta;
    bool load;
    Figure figure;
    double found;
  } instants[] = {
      {"IL_power_on", on->il_theta, true, &SourcePowerOnPeaks::il, on->IL_power_on},
      {"ID_power_on", on->id_theta, true, &SourcePowerOnPeaks::id, on->ID_power_on},
      {"VC_power_on", on->vc_theta, true, &SourcePowerOnPeaks::vc, on->VC_power_on},
      {"V_reverse", on->reverse_theta, on->reverse_with_load, &SourcePowerOnPeaks::reverse,
       on->V_reverse},
  };
  const double period = Period(GetParam().kind);
  for (const auto& instant : instants) {
    const auto at = SourcePowerOnFrom(circuit, instant.theta, instant.load);
    ASSERT_TRUE(at) << instant.what;
    EXPECT_NEAR((*at).*instant.figure, instant.found, 1e-9 * instant.found) << instant.what;
    for (const double beside : {-1e-6, 1e-6}) {
      const auto near = SourcePowerOnFrom(circuit, instant.theta + beside * period, instant.load);
      ASSERT_TRUE(near) << instant.what << " " << beside;
      EXPECT_NEAR((*near).*instant.figure, instant.found, 1e-4 * instant.found)
          << instant.what << " " << beside;
    }
  }
  // No instant of a coarse grid is worse, but for the search's own tolerance
  // where the figure hardly changes with the instant (a slow filter's C).
  constexpr int kInstants = 24;
  for (int k = 0; k < kInstants; ++k) {
    const auto a = SourcePowerOnFrom(circuit, period * k / kInstants, true);
    ASSERT_TRUE(a) << k;
    EXPECT_LE(a->il, on->IL_power_on * (1 + 1e-6)) << k;
    EXPECT_LE(a->vc, on->VC_power_on * (1 + 1e-6)) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(SearchedBuilds, ShortPulsePowerOn, testing::ValuesIn(kShortPulseBuilds));

// Switched on just before the path's falling EMF meets its drops, a pulse
// shorter than any step carries next to nothing: the run goes on as one
// switched on just after, whose path waits idle for the next half-cycle.
TEST(SourcePowerOn, APulseAtTheEdgeOfThePathCarriesNextToNothing) {
  for (const Build& build : {kShortPulseBuilds[0], kShortPulseBuilds[3], kShortPulseBuilds[5]}) {
    const DesignRow row = Row(build);
    ASSERT_TRUE(row.source);
    const PowerOnCircuit circuit = CircuitOf(row, true);
    const double edge = DiodesInPath(build.kind) * build.drop / row.source->V;
    for (const bool load : {true, false})
      for (const double share : {1e-9, 1e-7, 1e-6, 1e-5}) {
        const auto before = SourcePowerOnFrom(circuit, std::acos(edge + share), load);
        const auto after = SourcePowerOnFrom(circuit, std::acos(edge - share), load);
        ASSERT_TRUE(before && after) << build.q << " " << load << " " << share;
        EXPECT_NEAR(before->il, after->il, 1e-4 * after->il) << build.q << " " << share;
        EXPECT_NEAR(before->vc, after->vc, 1e-4 * after->vc) << build.q << " " << share;
        EXPECT_NEAR(before->id, after->id, 1e-4 * after->id) << build.q << " " << share;
      }
  }
}

// 12 V at 2 A through a bridge with 0.8 V diodes, q = 20, damping branch
// and all: the winding's resistance, 2 % and 5 % of Rn, lowers the choke's
// surge, by a fifth at 5 %.
TEST(SourcePowerOn, TheWindingsResistanceDampsTheSurge) {
  double last = INFINITY, lossless = 0;
  for (const double share : {0.0, 0.02, 0.05}) {
    const DesignRow row = Row({RectifierKind::kBridge, 12, 20, 2, share * 6, 0, 0.8});
    ASSERT_TRUE(row.source);
    const double figure = row.source->IL_power_on;
    EXPECT_LT(figure, last) << share;
    if (share == 0) lossless = figure;
    // The ratings show the source's figures, and the diodes' surge beside them.
    EXPECT_EQ(row.ratings.IL_power_on, figure);
    EXPECT_EQ(row.ratings.VC_power_on, row.source->VC_power_on);
    EXPECT_GE(row.source->ID_power_on, row.source->ID_peak);
    EXPECT_LE(row.source->ID_power_on, figure * (1 + 1e-9));
    last = figure;
  }
  EXPECT_LT(last, 0.85 * lossless);
}

}  // namespace
}  // namespace quembrel::design
