// The power-on figures of a design behind a real source against ngspice
// running that source: the windings with their resistance and leakage, the
// diodes with their drop and resistance, the parts (and the damping branch
// when one is proposed), switched on from rest at each figure's worst
// instant, with the load and without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <numbers>
#include <string>

#include "design/model/evaluation.h"
#include "design/spice/verification.h"

namespace quembrel::design {
namespace {

using std::numbers::pi;

struct Build {
  const char* name;
  RectifierKind kind;
  double eo, q, in;
  double winding, leakage, drop, diode_resistance;
};

DesignRow Design(const Build& b) {
  DesignOptions options;
  SourceParameters source;
  source.kind = b.kind;
  source.winding_resistance = b.winding;
  source.leakage_inductance = b.leakage;
  source.diode_drop = b.drop;
  source.diode_resistance = b.diode_resistance;
  options.source = source;
  return EvaluateDesign({NAN, NAN, NAN, b.eo, b.q, b.in}, options);
}

struct PowerOnRun {
  double vc, il, id,
      reverse;  // the highest output, choke current, diode current and reverse voltage
};

// The row's own circuit switched on at theta (radians of the mains after
// the crest), with the load or with none; the steady-state run that comes
// first is cut to one period of the mains.
std::future<PowerOnRun> SwitchOn(const DesignRow& row, double theta, bool load) {
  SpiceCircuit c = CircuitFor(row);
  c.periods = c.measured_periods = PulseCount(row.source->parameters.kind);
  c.power_on_degrees = theta * 180 / pi;
  if (!load) c.Rn *= 1e6;
  // The first swing of the resonance, and a period of the mains after it for
  // the reverse voltage of an idle diode while C holds its charge.
  const double inductance = c.L + PathLeakage(row.source->parameters);
  const double capacitance = c.C + c.Cd.value_or(0);
  c.power_on_seconds =
      2 * pi * std::sqrt(inductance * capacitance) + 3 / row.source->parameters.mains_hz;
  return std::async(std::launch::async, [netlist = SpiceNetlist(c)] {
    const NgspiceRun run = RunNgspice(netlist);
    EXPECT_EQ(run.failure, NgspiceFailure::kNone) << run.reason;
    const auto value = [&run](const char* name) {
      const auto it = run.values.find(name);
      return it == run.values.end() ? NAN : it->second;
    };
    return PowerOnRun{value("vcon"), value("ilon"), value("idon"), value("vrevon")};
  });
}

class PowerOnBehindSource : public testing::TestWithParam<Build> {};

TEST_P(PowerOnBehindSource, AgreesWithNgspiceAtTheWorstInstants) {
  const DesignRow row = Design(GetParam());
  ASSERT_TRUE(row.source);
  const SourceRatings& s = *row.source;
  const SourcePowerOn& on = s.power_on;
  // The runs are separate processes: side by side.
  auto choke = SwitchOn(row, on.il_theta, true);
  auto diode = SwitchOn(row, on.id_theta, true);
  auto loaded = SwitchOn(row, on.vc_theta, true);
  auto unloaded = SwitchOn(row, on.vc_no_load_theta, false);
  auto reversed = SwitchOn(row, on.reverse_theta, on.reverse_with_load);
  const PowerOnRun without_load = unloaded.get();
  EXPECT_NEAR(choke.get().il, s.IL_power_on, 0.15 * s.IL_power_on);
  EXPECT_NEAR(diode.get().id, s.ID_power_on, 0.15 * s.ID_power_on);
  EXPECT_NEAR(loaded.get().vc, s.VC_power_on, 0.15 * s.VC_power_on);
  // A figure at the no-load output says that the first swing ends below it
  // and later pulses creep up to it, over more periods than the run holds.
  if (s.VC_power_on_no_load > s.Eo_no_load * (1 + 1e-9)) {
    EXPECT_NEAR(without_load.vc, s.VC_power_on_no_load, 0.15 * s.VC_power_on_no_load);
  } else {
    EXPECT_LT(without_load.vc, s.VC_power_on_no_load * 1.01);
    EXPECT_GT(without_load.vc, 0.5 * s.VC_power_on_no_load);
  }
  // The reverse voltage at its own worst instant, or where C holds its charge
  // for good without the load.
  EXPECT_NEAR(std::max(reversed.get().reverse, without_load.reverse), s.V_reverse,
              0.05 * s.V_reverse);
  // What the ratings show is the source's figure.
  EXPECT_EQ(row.ratings.IL_power_on, s.IL_power_on);
  EXPECT_EQ(row.ratings.VC_power_on_no_load, s.VC_power_on_no_load);
}

// Low and high voltage, without losses and with them; q = 20 proposes a
// damping branch, which the circuit holds.
INSTANTIATE_TEST_SUITE_P(
    RealBuilds, PowerOnBehindSource,
    testing::Values(
        Build{"bridge_12V_lossless", RectifierKind::kBridge, 12, 20, 2, 0, 0, 0, 0},
        Build{"bridge_12V", RectifierKind::kBridge, 12, 20, 2, 0.12, 0.3e-3, 0.8, 0},
        Build{"bridge_350V", RectifierKind::kBridge, 350, 10, 0.5, 6, 20e-3, 1, 0.05},
        // Its search meets an instant where the path's EMF just passes its drops.
        Build{"bridge_290V", RectifierKind::kBridge, 289.52, 10.2, 3.328, 0.1, 0.2e-3, 0.8, 0},
        Build{"centre_tap_12V", RectifierKind::kCentreTap, 12, 20, 2, 0.1, 0, 0.8, 0.02},
        Build{"centre_tap_250V_lossless", RectifierKind::kCentreTap, 250, 5, 0.2, 0, 0, 0, 0},
        Build{"star3_48V", RectifierKind::kStar3, 48, 5, 10, 0.05, 0.1e-3, 0.7, 0},
        Build{"star3_400V_lossless", RectifierKind::kStar3, 400, 10, 1, 0, 0, 0, 0},
        Build{"bridge6_12V_lossless", RectifierKind::kBridge6, 12, 20, 2, 0, 0, 0.8, 0},
        Build{"bridge6_12V", RectifierKind::kBridge6, 12, 20, 2, 0.12, 0, 0.8, 0},
        Build{"bridge6_300V", RectifierKind::kBridge6, 300, 10, 0.2, 2, 5e-3, 0.8, 0}),
    [](const testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quembrel::design
