// The power-on and highest-voltage figures against the real ngspice: the
// ideal rectifier switched on at the design's worst instant into discharged
// parts, with the load and without it, and the load removed in steady state;
// and, where a damping branch is proposed, the circuit with it switched on at
// the worst instants of the choke's current and the capacitor's voltage.
// Each run is one short transient; the figures must agree within 5 %.

#include <cmath>
#include <future>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/model/damped_network.h"
#include "design/model/filter_network.h"
#include "design/model/lossy_damped.h"
#include "design/model/lossy_no_load.h"
#include "design/model/rectifier.h"
#include "design/spice/ngspice_run.h"
#include "design/table/design_table.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

using std::numbers::pi;

std::string Number(double value) { return ShortestText(value); }

// The rectifier switched on at θ0 (in the ripple's radians, 0 at the crest),
// L and C starting from start (over In and Eo), with or without the load,
// and with the damping branch from rest when given; measures the highest
// output voltage and choke current.
std::string Netlist(const DesignRow& row, double theta0, NetworkState start, bool load,
                    const Damping* branch = nullptr) {
  // The design's losses: the choke's resistance in series with L, the ESR
  // with C; the capacitor's voltage is then at its own node.
  const FilterLosses& losses = row.design.losses;
  const Design& d = row.design;
  const int m = static_cast<int>(d.m);
  const double fc = d.omega / (2 * pi), crest = CrestRatio(d.m) * d.Eo;
  const double supply = m == 1 ? fc : fc / m;
  // θ0 of the ripple is θ0/m of the supply's cycle.
  const double shift = theta0 / (m == 1 ? 1 : m) * 180 / pi;
  std::string n = "* power-on check\n.model DIDEAL D(IS=1e-9 N=0.05 RS=1e-4)\n";
  for (int k = 0; k < m; ++k) {
    const std::string phase = "p" + std::to_string(k + 1);
    n += "V" + std::to_string(k + 1) + " " + phase + " 0 SIN(0 " + Number(crest) + " " +
         Number(supply) + " 0 0 " + Number(90 - 360.0 * k / m + shift) + ")\n";
    n += "D" + std::to_string(k + 1) + " " + phase + " in DIDEAL\n";
  }
  if (m == 1) n += "DF 0 in DIDEAL\n";
  const bool choke_loss = losses.choke_resistance > 0, esr = losses.esr > 0;
  n += "L1 in " + std::string(choke_loss ? "lr" : "out") + " " + Number(d.L1) +
       " IC=" + Number(start.i * d.In) + "\n";
  if (choke_loss) n += "RL lr out " + Number(losses.choke_resistance) + "\n";
  n += "C1 " + std::string(esr ? "cap" : "out") + " 0 " + Number(d.C1) +
       " IC=" + Number(start.u * d.Eo) + "\n";
  if (esr) n += "RESR out cap " + Number(losses.esr) + "\n";
  if (load) n += "RN out 0 " + Number(d.Rn) + "\n";
  double capacitance = d.C1;
  if (branch != nullptr) {
    n += "RD out damp " + Number(branch->Rd) + "\nCD damp 0 " + Number(branch->Cd) + " IC=0\n";
    capacitance += branch->Cd;
  }
  // The first swing of the resonance and a few ripple periods after it.
  const double stop = 2 * pi * std::sqrt(d.L1 * capacitance) + 3 / fc;
  const double step = std::min(1 / fc / 400, stop / 4000);
  n += ".options method=gear\n.control\n";
  n += "tran " + Number(step) + " " + Number(stop) + " 0 " + Number(step) + " uic\n";
  n += std::string("meas tran vmax max v(") + (esr ? "cap" : "out") +
       ")\nmeas tran imax max i(L1)\nquit 0\n.endc\n.end\n";
  return n;
}

struct Measured {
  double v, i;
};

std::future<Measured> Simulate(std::string netlist) {
  return std::async(std::launch::async, [netlist = std::move(netlist)] {
    const NgspiceRun run = RunNgspice(netlist);
    EXPECT_EQ(run.failure, NgspiceFailure::kNone) << run.reason;
    const auto value = [&run](const char* name) {
      const auto it = run.values.find(name);
      return it == run.values.end() ? NAN : it->second;
    };
    return Measured{value("vmax"), value("imax")};
  });
}

class PowerOnSimulatorTest : public testing::TestWithParam<DesignInputs> {};

TEST_P(PowerOnSimulatorTest, WorstInstantsAgreeWithNgspice) {
  const DesignRow row = EvaluateDesign(GetParam(), {});
  const Design& d = row.design;
  const FilterRatings& r = row.ratings;
  const SteadyState steady(MakeRectifierWaveform(d.m, d.Em1 / d.Eo), d.omega * d.L1 / d.Rn,
                           d.omega * d.Rn * d.C1);
  const WorstPowerOn on = WorstPowerOnPeaks(steady);
  const WorstNoLoad no_load = WorstPowerOnNoLoad(steady);
  const WorstNoLoad removed = WorstLoadRemoved(steady);

  // The runs are separate processes: side by side.
  auto current = Simulate(Netlist(row, on.i_theta, {0, 0}, true));
  auto voltage = Simulate(Netlist(row, on.u_theta, {0, 0}, true));
  auto unloaded = Simulate(Netlist(row, no_load.theta, {0, 0}, false));
  auto unloading = Simulate(Netlist(row, removed.theta, steady.At(removed.theta), false));

  EXPECT_NEAR(current.get().i, r.IL_power_on, 0.05 * r.IL_power_on);
  EXPECT_NEAR(voltage.get().v, r.VC_power_on, 0.05 * r.VC_power_on);
  // A figure at the crest says that the first swing ends below it and the
  // later pulses creep up to it, over more periods than a short run holds:
  // the run must then stay below it.
  const auto expect_without_load = [&r](double simulated, double figure, const char* what) {
    if (figure > r.Eo_no_load * (1 + 1e-9)) {
      EXPECT_NEAR(simulated, figure, 0.05 * figure) << what;
    } else {
      EXPECT_LT(simulated, figure * 1.01) << what;
      EXPECT_GT(simulated, 0.5 * figure) << what;
    }
  };
  expect_without_load(unloaded.get().v, r.VC_power_on_no_load, "switched on without load");
  expect_without_load(unloading.get().v, r.VC_load_removed, "load removed");
}

// m = 1, 2, 3, 6, at low and high q; Em1 is the ideal rectifier's, as the
// sources give.
INSTANTIATE_TEST_SUITE_P(Rectifiers, PowerOnSimulatorTest,
                         testing::Values(DesignInputs{2, 100, 8, 12, 20, 2},
                                         DesignInputs{2, 100, 8, 12, 1.5, 2},
                                         DesignInputs{1, 50, pi * 24 / 2, 24, 5, 0.5},
                                         DesignInputs{3, 150, 25, 100, 5, 1},
                                         DesignInputs{6, 300, 2 * 540.0 / 35, 540, 100, 20}));

// With the choke's resistance and the ESR in the design, its figures are the
// lossy network's, with the load and without it, at their worst instants.
struct LossyPowerOnCase {
  DesignInputs inputs;
  double choke_resistance, esr;
};

class LossyPowerOnSimulatorTest : public testing::TestWithParam<LossyPowerOnCase> {};

TEST_P(LossyPowerOnSimulatorTest, WorstInstantsAgreeWithNgspice) {
  DesignOptions options;
  options.choke_resistance = GetParam().choke_resistance;
  options.esr = GetParam().esr;
  const DesignRow row = EvaluateDesign(GetParam().inputs, options);
  // L and C alone: the figures without the branch are those of the circuit
  // built without it.
  const Design& d = row.design;
  const FilterRatings& r = row.ratings;
  const NetworkLosses losses{options.choke_resistance / d.Rn, options.esr / d.Rn};
  const SteadyState steady(MakeRectifierWaveform(d.m, d.Em1 / d.Eo), d.omega * d.L1 / d.Rn,
                           d.omega * d.Rn * d.C1, losses);
  const WorstPowerOn on = WorstPowerOnPeaks(steady);
  const WorstNoLoad no_load = LossyWorstPowerOnNoLoad(steady);
  const WorstNoLoad removed = LossyWorstLoadRemoved(steady);
  auto current = Simulate(Netlist(row, on.i_theta, {0, 0}, true));
  auto voltage = Simulate(Netlist(row, on.u_theta, {0, 0}, true));
  auto unloaded = Simulate(Netlist(row, no_load.theta, {0, 0}, false));
  auto unloading = Simulate(Netlist(row, removed.theta, steady.At(removed.theta), false));
  EXPECT_NEAR(current.get().i, r.IL_power_on, 0.05 * r.IL_power_on);
  EXPECT_NEAR(voltage.get().v, r.VC_power_on, 0.05 * r.VC_power_on);
  const auto expect_without_load = [&r](double simulated, double figure, const char* what) {
    if (figure > r.Eo_no_load * (1 + 1e-9)) {
      EXPECT_NEAR(simulated, figure, 0.05 * figure) << what;
    } else {
      EXPECT_LT(simulated, figure * 1.01) << what;
      EXPECT_GT(simulated, 0.5 * figure) << what;
    }
  };
  expect_without_load(unloaded.get().v, r.VC_power_on_no_load, "switched on without load");
  expect_without_load(unloading.get().v, r.VC_load_removed, "load removed");
}

// With the branch too: the lossy three-state network switched on at the
// worst instants of the choke's current and the capacitor's voltage.
class LossyDampedSimulatorTest : public testing::TestWithParam<LossyPowerOnCase> {};

TEST_P(LossyDampedSimulatorTest, WorstInstantsAgreeWithNgspice) {
  DesignOptions options;
  options.choke_resistance = GetParam().choke_resistance;
  options.esr = GetParam().esr;
  const DesignRow row = EvaluateDesign(GetParam().inputs, options);
  ASSERT_TRUE(row.ratings.damping.has_value());
  const Design& d = row.design;
  const Damping& damping = *row.ratings.damping;
  const NetworkLosses losses{options.choke_resistance / d.Rn, options.esr / d.Rn};
  const DampingBranch branch{damping.Rd / d.Rn, d.omega * d.Rn * damping.Cd};
  const LossyDampedFigures f =
      RateLossyDampedPowerOn(MakeRectifierWaveform(d.m, d.Em1 / d.Eo), d.omega * d.L1 / d.Rn,
                             d.omega * d.Rn * d.C1, branch, losses);
  auto current = Simulate(Netlist(row, f.i_theta, {0, 0}, true, &damping));
  auto voltage = Simulate(Netlist(row, f.u_theta, {0, 0}, true, &damping));
  EXPECT_NEAR(current.get().i, damping.IL_power_on, 0.05 * damping.IL_power_on);
  EXPECT_NEAR(voltage.get().v, damping.VC_power_on, 0.05 * damping.VC_power_on);
}

INSTANTIATE_TEST_SUITE_P(
    Rectifiers, LossyPowerOnSimulatorTest,
    testing::Values(LossyPowerOnCase{{2, 100, 8, 12, 20, 2}, 0.18, 0.03},
                    LossyPowerOnCase{{3, 150, 25, 100, 5, 1}, 3, 0.2},
                    LossyPowerOnCase{{1, 50, pi * 24 / 2, 24, 5, 0.5}, 0.5, 0.05},
                    LossyPowerOnCase{{6, 300, 2 * 540.0 / 35, 540, 100, 20}, 0.3, 0.005}));

// Designs whose peak stays above the target with the losses.
INSTANTIATE_TEST_SUITE_P(Rectifiers, LossyDampedSimulatorTest,
                         testing::Values(LossyPowerOnCase{{2, 100, 8, 12, 20, 2}, 0.18, 0.03},
                                         LossyPowerOnCase{{2, 100, 8, 12, 5, 2}, 0.18, 0.03},
                                         LossyPowerOnCase{{3, 150, 25, 100, 5, 1}, 3, 0.2}));

// With the damping branch: the figures of the circuit with it, at the worst
// instant of each, against ngspice switched on there; and the crest's run,
// which no instant's figure may fall short of, and which for some designs
// is clearly not the worst.
struct DampedPowerOnCase {
  DesignInputs inputs;  // Em1 is the ideal rectifier's, as the sources give
  double beyond_crest;  // how much more current the worst instant gives, at least
};

class DampedPowerOnSimulatorTest : public testing::TestWithParam<DampedPowerOnCase> {};

TEST_P(DampedPowerOnSimulatorTest, WorstInstantsAgreeWithNgspice) {
  const DampedPowerOnCase& c = GetParam();
  const DesignRow row = EvaluateDesign(c.inputs, {});
  ASSERT_TRUE(row.ratings.damping.has_value());
  const Design& d = row.design;
  const Damping& damping = *row.ratings.damping;
  const DampedFigures f =
      RateDampedNetwork(MakeRectifierWaveform(d.m, d.Em1 / d.Eo), d.omega * d.L1 / d.Rn,
                        d.omega * d.Rn * d.C1, {damping.Rd / d.Rn, d.omega * d.Rn * damping.Cd});

  auto current = Simulate(Netlist(row, f.i_theta, {0, 0}, true, &damping));
  auto voltage = Simulate(Netlist(row, f.u_theta, {0, 0}, true, &damping));
  auto crest = Simulate(Netlist(row, 0, {0, 0}, true, &damping));

  const double i = current.get().i, v = voltage.get().v;
  const Measured at_crest = crest.get();
  EXPECT_NEAR(i, damping.IL_power_on, 0.05 * damping.IL_power_on);
  EXPECT_NEAR(v, damping.VC_power_on, 0.05 * damping.VC_power_on);
  EXPECT_LT(at_crest.i, damping.IL_power_on * 1.01);
  EXPECT_LT(at_crest.v, damping.VC_power_on * 1.01);
  EXPECT_GT(i, at_crest.i * (1 + c.beyond_crest));
  // The capacitor is rated for the circuit built with the branch too.
  EXPECT_GE(row.ratings.VC_max, damping.VC_power_on);
}

// m = 1, 2, 3, 6; at low q the worst instant gives a quarter more current
// than the crest (m = 2) or a seventh (m = 3).
INSTANTIATE_TEST_SUITE_P(Damped, DampedPowerOnSimulatorTest,
                         testing::Values(DampedPowerOnCase{{2, 100, 8, 12, 20, 2}, 0.02},
                                         DampedPowerOnCase{{2, 100, 8, 12, 5, 2}, 0.25},
                                         DampedPowerOnCase{{1, 50, pi * 24 / 2, 24, 20, 0.5}, 0.03},
                                         DampedPowerOnCase{{3, 150, 25, 100, 5, 1}, 0.12},
                                         DampedPowerOnCase{{6, 300, 2 * 540.0 / 35, 540, 10, 20},
                                                           0}));

}  // namespace
}  // namespace quembrel::design
