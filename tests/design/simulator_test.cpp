// The design against a real circuit simulator: ngspice runs the ideal
// rectifier into the designed filter, and the simulated smoothing, output
// voltage, choke current and capacitor current must agree with the design;
// the choke current must stay continuous just above L1 and not below it.

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "design/model/damped_network.h"
#include "design/model/filter_network.h"
#include "design/model/rectifier.h"
#include "design/model/source.h"
#include "design/spice/ngspice_run.h"
#include "design/spice/spice_netlist.h"
#include "design/spice/verification.h"
#include "design/table/design_table.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

// ngspice -b on the netlist, started and ended by its process id; its .meas
// results by name.
std::map<std::string, double> Simulate(const std::string& netlist) {
  const NgspiceRun run = RunNgspice(netlist);
  EXPECT_EQ(run.failure, NgspiceFailure::kNone) << run.reason;
  return run.values;
}

struct SimulatedCase {
  DesignInputs inputs;  // Em1 is the ideal rectifier's, as the netlist's sources give
};

class SimulatorTest : public testing::TestWithParam<SimulatedCase> {};

// The netlist for the design with the choke scaled by factor, starting from
// the periodic state of that network.
std::map<std::string, double> SimulateWithChoke(const DesignRow& row, double factor) {
  const Design& d = row.design;
  const double L = d.L1 * factor;
  const SteadyState steady(MakeRectifierWaveform(d.m, d.Em1 / d.Eo), d.omega * L / d.Rn,
                           d.omega * d.Rn * d.C1);
  const NetworkState start = steady.At(0);
  SpiceCircuit circuit{};
  circuit.m = d.m;
  circuit.fc = d.omega / (2 * std::numbers::pi);
  circuit.Eo = d.Eo;
  circuit.L = L;
  circuit.C = d.C1;
  circuit.Rn = d.Rn;
  circuit.start_i = start.i * d.In;
  circuit.start_u = start.u * d.Eo;
  return Simulate(SpiceNetlist(circuit));
}

double SimulatedQ(std::map<std::string, double>& r) {
  return std::hypot(r["ci"], r["si"]) / std::hypot(r["co"], r["so"]);
}

TEST_P(SimulatorTest, AgreesWithTheDesign) {
  const DesignInputs& inputs = GetParam().inputs;
  const DesignRow row = EvaluateDesign(inputs, {});
  const double q = At(inputs, Input::kQ), eo = At(inputs, Input::kEo), in = At(inputs, Input::kIn);

  auto at_l1 = SimulateWithChoke(row, 1);
  ASSERT_EQ(at_l1.count("co"), 1u) << "no measurements";
  EXPECT_NEAR(SimulatedQ(at_l1), q, 0.03 * q);
  EXPECT_NEAR(at_l1["vdc"], eo, 0.02 * eo);
  EXPECT_NEAR(at_l1["ilmax"], row.ratings.IL_peak, 0.1 * row.ratings.IL_peak);
  // The circuit simulated has no damping branch: C takes the whole ripple.
  const double ic_rms = RmsFromHarmonics(MakeRectifierWaveform(row.design.m, row.design.Em1 / eo),
                                         row.design.omega * row.design.L1 / row.design.Rn,
                                         row.design.omega * row.design.Rn * row.design.C1)
                            .capacitor *
                        in;
  EXPECT_NEAR(at_l1["icrms"], ic_rms, 0.1 * ic_rms);
  EXPECT_NEAR(at_l1["ilrms"], row.ratings.IL_rms, 0.1 * row.ratings.IL_rms);

  // Continuous just above L1: the lowest current stays clearly above zero.
  auto above = SimulateWithChoke(row, 1.05);
  EXPECT_GT(above["ilmin"], 0.01 * in);
  // Below L1 the diodes block part of every cycle: the current sits at zero
  // (or the diodes' reverse current) and the output rises above Eo.
  auto below = SimulateWithChoke(row, 0.9);
  EXPECT_LT(below["ilmin"], 1e-3 * in);
  EXPECT_GT(below["vdc"], at_l1["vdc"]);
}

INSTANTIATE_TEST_SUITE_P(
    Rectifiers, SimulatorTest,
    testing::Values(SimulatedCase{{2, 100, 8, 12, 20, 2}}, SimulatedCase{{3, 150, 25, 100, 5, 1}},
                    SimulatedCase{{6, 300, 2 * 540.0 / 35, 540, 10, 20}},
                    SimulatedCase{{1, 50, std::numbers::pi * 24 / 2, 24, 2, 0.5}},
                    SimulatedCase{{2, 100, 2 * 48.0 / 3, 48, 100, 3}}));

// The real rectifier: its phases through their windings into the kind's
// diodes, with a large choke so that the current barely ripples. What it
// must give follows by hand from the waveforms of an ideal source.
struct SourceCase {
  const char* name;
  SourceParameters source;
  double V;         // the secondary's peak phase voltage
  double vdc;       // the DC output
  int diode_share;  // of In, each diode's average
  double vrev;      // the highest reverse voltage of a diode
  double isec_rms;  // of In, the phase winding's RMS current
};

class RealSourceTest : public testing::TestWithParam<SourceCase> {};

constexpr double kSourceIn = 2;

TEST_P(RealSourceTest, GivesTheRectifiersOwnFigures) {
  const SourceCase& k = GetParam();
  SpiceCircuit c;
  c.source = SpiceSource{k.source, k.V};
  c.Eo = k.vdc;
  c.Rn = k.vdc / kSourceIn;
  const double fc = PulseCount(k.source.kind) * k.source.mains_hz;
  // About fifty times L1 and a ripple of the output below 1 %.
  c.L = 50 * c.Rn / (2 * std::numbers::pi * fc);
  c.C = 20 / (2 * std::numbers::pi * fc * c.Rn);
  c.start_i = kSourceIn;
  c.start_u = k.vdc;
  c.periods = 24;
  c.measured_periods = 6;
  // Up to the first crest of the choke current at power-on.
  c.power_on_seconds = std::numbers::pi * std::sqrt(c.L * c.C);
  const NgspiceRun run = RunNgspice(SpiceNetlist(c));
  ASSERT_EQ(run.failure, NgspiceFailure::kNone) << run.reason;
  const std::optional<SourceFigures> f = SourceFiguresFromRun(run);
  ASSERT_TRUE(f && f->id_avg && f->id_rms && f->id_peak && f->vrev && f->isec_rms && f->vdc &&
              f->idon);
  EXPECT_NEAR(*f->vdc, k.vdc, 0.015 * k.vdc);
  EXPECT_NEAR(*f->id_avg, kSourceIn / k.diode_share, 0.02 * kSourceIn / k.diode_share);
  // One conducting diode at a time carries the whole, nearly steady current.
  EXPECT_NEAR(*f->id_peak, kSourceIn, 0.05 * kSourceIn);
  EXPECT_NEAR(*f->id_rms, kSourceIn / std::sqrt(k.diode_share), 0.05 * kSourceIn);
  EXPECT_NEAR(*f->vrev, k.vrev, 0.03 * k.vrev);
  EXPECT_NEAR(*f->isec_rms, k.isec_rms * kSourceIn, 0.04 * k.isec_rms * kSourceIn);
  // At power-on too the conducting diode carries the whole choke current,
  // which barely ripples.
  EXPECT_NEAR(*f->idon, run.values.at("ilon"), 0.05 * run.values.at("ilon"));
}

SourceParameters Source(RectifierKind kind, double mains_hz = 50, double r = 0, double lk = 0,
                        double drop = 0, double rf = 0) {
  return {kind, mains_hz, r, lk, drop, rf};
}

const double kPi = std::numbers::pi, kSqrt3 = std::sqrt(3.0);

INSTANTIATE_TEST_SUITE_P(
    Kinds, RealSourceTest,
    testing::Values(
        // 2V/π = 12 V; each diode blocks the whole winding.
        SourceCase{"bridge", Source(RectifierKind::kBridge), 6 * kPi, 12, 2, 6 * kPi, 1},
        // Each half conducts half the time and its diode blocks both halves.
        SourceCase{"centre_tap", Source(RectifierKind::kCentreTap, 60), 6 * kPi, 12, 2, 12 * kPi,
                   std::sqrt(0.5)},
        // 3√3/(2π)·V; a diode blocks the line voltage √3·V.
        SourceCase{"star3", Source(RectifierKind::kStar3), 48, 48 * 3 * kSqrt3 / (2 * kPi), 3,
                   48 * kSqrt3, std::sqrt(1 / 3.0)},
        // 3√3/π·V; a winding carries In for two thirds of the period.
        SourceCase{"bridge6", Source(RectifierKind::kBridge6), 100, 100 * 3 * kSqrt3 / kPi, 3,
                   100 * kSqrt3, std::sqrt(2 / 3.0)},
        // Less by the drops of two diodes in the path, the winding's and the
        // diodes' resistance, and the commutation on the leakage inductance,
        // (2/π)·ω·Lk·In; the blocking diode sees the winding's crest less its
        // resistance's drop and the conducting diode's drop.
        SourceCase{
            "bridge_with_losses", Source(RectifierKind::kBridge, 50, 0.2, 2e-3, 0.7, 0.05), 8 * kPi,
            16 - 2 * 0.7 - (0.2 + 2 * 0.05) * kSourceIn - 2 / kPi * 2 * kPi * 50 * 2e-3 * kSourceIn,
            2, 8 * kPi - 0.2 * kSourceIn - (0.7 + 0.05 * kSourceIn), 1}),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// The circuit with its damping branch, as quembrel-calc --verify runs it:
// the figures of the network with the branch (smoothing, C's and Cd's ripple
// currents, the power-on peaks) against the real simulator. Without the
// branch in the model, the power-on current was 15-27 % below ngspice's. Its
// power-on run starts at the crest: against the network switched on there,
// and below the figures, which are for the worst instant.
struct DampedSimulatedCase {
  DesignInputs inputs;
  std::optional<ESeries> series;
};

class DampedSimulatorTest : public testing::TestWithParam<DampedSimulatedCase> {};

TEST_P(DampedSimulatorTest, TheCircuitWithItsBranchAgrees) {
  DesignOptions options;
  options.series = GetParam().series;
  const DesignRow row = EvaluateDesign(GetParam().inputs, options);
  ASSERT_TRUE(row.ratings.damping.has_value());
  const Damping& d = *row.ratings.damping;
  std::string netlist = DesignNetlist(row);
  // Cd's current, measured over the steady run's window like C's.
  const std::string c_rms = "meas tran icrms rms i(VIC)";
  const std::size_t at = netlist.find(c_rms);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = netlist.find('\n', at) + 1;
  const std::string window = netlist.substr(at + c_rms.size(), end - at - c_rms.size());
  netlist.insert(end, "let icd = (v(out) - v(damp)) / " + ShortestText(d.Rd) +
                          "\nmeas tran icdrms rms icd" + window);
  auto r = Simulate(netlist);
  ASSERT_EQ(r.count("icdrms"), 1u) << "no measurements";
  EXPECT_NEAR(SimulatedQ(r), d.q, 0.02 * d.q);
  EXPECT_NEAR(r["icrms"], row.ratings.IC_rms, 0.02 * row.ratings.IC_rms);
  EXPECT_NEAR(r["icdrms"], d.ICd_rms, 0.02 * d.ICd_rms);
  const Design& design = row.design;
  const double w = design.omega, rn = design.Rn;
  const DampedNetwork network(MakeRectifierWaveform(design.m, design.Em1 / design.Eo),
                              w * row.ratings.L / rn, w * rn * row.ratings.C,
                              {d.Rd / rn, w * rn * d.Cd});
  const DampedPowerOn crest = DampedPowerOnPeaks(network, 0);
  EXPECT_NEAR(r["ilon"], crest.i_peak * design.In, 0.05 * crest.i_peak * design.In);
  EXPECT_NEAR(r["vcon"], crest.u_peak * design.Eo, 0.05 * crest.u_peak * design.Eo);
  EXPECT_LT(r["ilon"], d.IL_power_on * 1.01);
  EXPECT_LT(r["vcon"], d.VC_power_on * 1.01);
}

INSTANTIATE_TEST_SUITE_P(
    Damped, DampedSimulatorTest,
    testing::Values(DampedSimulatedCase{{2, 100, 8, 12, 20, 2}, std::nullopt},
                    DampedSimulatedCase{{3, 150, 25, 100, 5, 1}, ESeries::kE12},
                    DampedSimulatedCase{{6, 300, 2 * 540.0 / 35, 540, 10, 20}, std::nullopt}));

// A run that would take far too long: many thousand periods of a fine step.
std::string EndlessNetlist() {
  DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, {});
  SpiceCircuit circuit = CircuitFor(row);
  circuit.periods = 100000000;
  return SpiceNetlist(circuit);
}

// An unbalanced supply in ngspice: one phase kSupplyUnbalance high, through
// near-ideal diodes (the centre-tapped pair for m = 2, a three-phase bridge for
// m = 6), into the design's L, C and load without damping. The output's
// component at f_supply_leak, over the last whole mains periods once the
// filter has settled, must be ripple_unbalance. The choke is twice L1: at L1
// the weaker phases' current falls to zero, the rectifier stops conducting
// for part of the cycle and the linear network no longer holds.
struct UnbalanceCase {
  DesignInputs inputs;  // Em1 is the ideal rectifier's
  double settle;        // s: some five times the filter's decay time 2·Rn·C
};

class SupplyUnbalanceTest : public testing::TestWithParam<UnbalanceCase> {};

std::string UnbalancedNetlist(const Design& d, const FilterRatings& rated, double mains,
                              double settle) {
  // The phases' amplitude whose balanced rectifier gives Eo.
  const double amplitude = d.Eo / UnbalancedHarmonic(d.m, 0, 0);
  // The bridge's supply is a star whose neutral floats (held by 1 MOhm); the
  // output's low side is ground either way.
  const std::string neutral = d.m == 2 ? " 0" : " nn";
  const auto source = [&](int k, const std::string& node, double degrees) {
    const double a = amplitude * (k == 0 ? 1 + kSupplyUnbalance : 1);
    return "V" + std::to_string(k) + " " + node + neutral + " SIN(0 " + ShortestText(a) + " " +
           ShortestText(mains) + " 0 0 " + ShortestText(degrees) + ")\n";
  };
  std::string n = "* unbalanced supply\n.model DIDEAL D(IS=1e-9 N=0.05 RS=1e-4)\n";
  if (d.m == 2) {
    n += source(0, "p0", 90) + source(1, "p1", -90);
    n += "D0 p0 in DIDEAL\nD1 p1 in DIDEAL\n";
  } else {
    for (int k = 0; k < 3; ++k) {
      const std::string node = "p" + std::to_string(k);
      n += source(k, node, 90 - 120.0 * k);
      n += "DU" + std::to_string(k) + " " + node + " in DIDEAL\n";
      n += "DL" + std::to_string(k) + " 0 " + node + " DIDEAL\n";
    }
    n += "RG nn 0 1e6\n";
  }
  const double w = 2 * std::numbers::pi * *rated.f_supply_leak;
  const double end = settle + 0.1, step = 1 / (200 * d.omega / (2 * std::numbers::pi));
  n += "L1 in out " + ShortestText(rated.L) + " IC=" + ShortestText(d.In) + "\n";
  n += "C1 out 0 " + ShortestText(rated.C) + " IC=" + ShortestText(d.Eo) + "\n";
  n += "RN out 0 " + ShortestText(d.Rn) + "\n";
  n += "BC fc 0 V=v(out)*cos(" + ShortestText(w) + "*time)\n";
  n += "BS fs 0 V=v(out)*sin(" + ShortestText(w) + "*time)\n";
  const double w_mains = 2 * std::numbers::pi * mains;
  n += "BCM mc 0 V=v(out)*cos(" + ShortestText(w_mains) + "*time)\n";
  n += "BSM ms 0 V=v(out)*sin(" + ShortestText(w_mains) + "*time)\n";
  const std::string window = " from=" + ShortestText(settle) + " to=" + ShortestText(end) + "\n";
  n += ".control\ntran " + ShortestText(step) + " " + ShortestText(end) + " 0 " +
       ShortestText(step) + " uic\n";
  n += "meas tran lc integ v(fc)" + window + "meas tran ls integ v(fs)" + window;
  n += "meas tran mc integ v(mc)" + window + "meas tran ms integ v(ms)" + window;
  n += "quit 0\n.endc\n.end\n";
  return n;
}

TEST_P(SupplyUnbalanceTest, LeakMatchesNgspice) {
  const Design design = EvaluateDesign(GetParam().inputs, {}).design;
  const FilterRatings rated = RateFilter(design, 2 * design.L1, design.C1);
  ASSERT_TRUE(rated.f_supply_leak && rated.ripple_unbalance);
  const double mains = design.omega / (2 * std::numbers::pi) / design.m;
  std::map<std::string, double> r =
      Simulate(UnbalancedNetlist(design, rated, mains, GetParam().settle));
  ASSERT_EQ(r.count("lc"), 1u) << "no measurements";
  const double simulated = 2 / 0.1 * std::hypot(r["lc"], r["ls"]);
  EXPECT_NEAR(simulated, *rated.ripple_unbalance, 0.1 * *rated.ripple_unbalance);
  // A bridge leaks at twice the mains frequency, hardly at the mains itself.
  const double at_mains = 2 / 0.1 * std::hypot(r["mc"], r["ms"]);
  if (design.m == 6) {
    EXPECT_LT(at_mains, 0.1 * simulated);
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, SupplyUnbalanceTest,
                         testing::Values(UnbalanceCase{{2, 100, 8, 12, 20, 2}, 0.5},
                                         UnbalanceCase{{6, 300, 2 * 540.0 / 35, 540, 10, 20}, 1.0}),
                         [](const testing::TestParamInfo<UnbalanceCase>& info) {
                           return "m" + std::to_string(static_cast<int>(info.param.inputs[0]));
                         });

TEST(NgspiceRun, TheTimeLimitEndsARunThatHangs) {
  NgspiceOptions options;
  options.time_limit_seconds = 1;
  const auto start = std::chrono::steady_clock::now();
  const NgspiceRun run = RunNgspice(EndlessNetlist(), options);
  EXPECT_EQ(run.failure, NgspiceFailure::kTimedOut);
  EXPECT_EQ(run.reason, "ngspice did not finish within 1 s");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(NgspiceRun, CancelEndsARun) {
  std::atomic<bool> cancel = false;
  NgspiceOptions options;
  options.cancel = &cancel;
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel = true;
  });
  const NgspiceRun run = RunNgspice(EndlessNetlist(), options);
  canceller.join();
  EXPECT_EQ(run.failure, NgspiceFailure::kCancelled);
}

// A bridge whose windings float while its diodes block stalls ngspice at a
// commutation: the control block still measures what the analysis reached,
// and ngspice exits as if all were well.
TEST(NgspiceRun, AnAbortedAnalysisIsAFailureNotFigures) {
  const NgspiceRun run = RunNgspice(
      "* a floating bridge on a leaky winding\n"
      ".model DIDEAL D(IS=1e-9 N=0.0186 RS=1e-4)\n"
      "VS1 w1 p2 SIN(0 22 50 0 0 90)\nLW1 w1 p1 3e-04\n"
      "D1 p1 d1 DIDEAL\nVF1 d1 in 0.8\nD2 p2 d2 DIDEAL\nVF2 d2 in 0.8\n"
      "D3 0 d3 DIDEAL\nVF3 d3 p1 0.8\nD4 0 d4 DIDEAL\nVF4 d4 p2 0.8\n"
      "L1 in out 7.6e-3\nC1 out 0 6.7e-3\nRN out 0 6\n"
      ".options method=gear\n.control\ntran 2.5e-05 0.1 0 2.5e-05 uic\n"
      "meas tran vmax max v(out)\nquit 0\n.endc\n.end\n");
  EXPECT_EQ(run.failure, NgspiceFailure::kFailed);
  EXPECT_NE(run.reason.find("aborted the simulation: doAnalyses: TRAN:  Timestep too small"),
            std::string::npos)
      << run.reason;
}

TEST(NgspiceRun, AnUnreadableNetlistIsOneLineOfReason) {
  const NgspiceRun run = RunNgspice("* nothing\nX1 a b nosuchmodel\n.tran 1u 1m\n.end\n");
  EXPECT_NE(run.failure, NgspiceFailure::kNone);
  EXPECT_FALSE(run.reason.empty());
  EXPECT_EQ(run.reason.find('\n'), std::string::npos) << run.reason;
}

}  // namespace
}  // namespace quembrel::design
