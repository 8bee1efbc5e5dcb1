// A simulation judged against its design: the two rules that contradict it,
// each figure within or beyond its tolerance, and the one sentence every
// front end shows.
#include "design/spice/simulation_verdict.h"

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace quembrel::design {
namespace {

// What an ideal simulation would measure: the design's own figures, those of
// the circuit with its damping branch where the branch changes them.
SimulatedFigures AsDesigned(const DesignRow& row) {
  const FilterRatings& r = row.ratings;
  const double q = r.damping ? r.damping->q : (row.parts ? row.parts->q : row.design.q);
  return {q,
          row.design.Eo,
          r.IL_min,
          r.IL_peak,
          r.IL_rms,
          r.IC_rms,
          r.damping ? r.damping->VC_power_on : r.VC_power_on,
          r.damping ? r.damping->IL_power_on : r.IL_power_on};
}

// 2 pulses, 100 Hz, 8 V, 12 V, q 20, 2 A: its lowest choke current is zero
// (at L1), every other figure well away from it, and a damping branch is
// proposed (q_damped 21.09).
DesignRow Row() {
  DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, {});
  row.simulated = AsDesigned(row);
  return row;
}

struct VerdictCase {
  const char* name;
  std::function<void(const DesignRow&, SimulatedFigures&)> measured;
  char separator;
  bool contradicts, agrees;
  const char* sentence;
};

class SimulationVerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(SimulationVerdictTest, SaysWhatDiffersInOneSentence) {
  const VerdictCase& c = GetParam();
  DesignRow row = Row();
  c.measured(row, *row.simulated);
  const SimulationVerdict v = JudgeSimulation(row, c.separator);
  EXPECT_EQ(v.Contradicts(), c.contradicts);
  EXPECT_EQ(v.Agrees(), c.agrees);
  EXPECT_EQ(v.sentence, c.sentence);
  EXPECT_EQ(v.failure.empty(), c.agrees) << v.failure;
}

// The In of the design in Row(), in amperes. The cases give the lowest current as a share of it,
// so the two must be changed together.
const double kIn = 2;

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulationVerdictTest,
    testing::Values(
        VerdictCase{"as_designed", [](const DesignRow&, SimulatedFigures&) {}, '.', false, true,
                    "Simulated in ngspice: it agrees with the design."},
        // Each just inside its own tolerance: q 3 %, Eo 2 %, currents 10 %
        // (IL_min of In), power-on 15 %.
        VerdictCase{"just_within_every_tolerance",
                    [](const DesignRow&, SimulatedFigures& f) {
                      f.q *= 0.971;
                      f.Eo *= 1.019;
                      f.IL_min = 0.099 * kIn;
                      f.IL_rms *= 1.099;
                      f.IC_rms *= 0.901;
                      f.VC_power_on *= 0.851;
                      f.IL_power_on *= 1.149;
                    },
                    '.', false, true, "Simulated in ngspice: it agrees with the design."},
        VerdictCase{"just_beyond",
                    [](const DesignRow&, SimulatedFigures& f) {
                      f.q *= 1.031;
                      f.Eo *= 0.979;
                      f.IL_peak *= 1.12;
                      f.IL_power_on *= 1.16;
                    },
                    '.', false, false,
                    "Simulated in ngspice: 4 figures differ from the design beyond their "
                    "tolerance: q +3.1 % (tolerance 3 %), Eo -2.1 % (tolerance 2 %), IL_peak "
                    "+12 % (tolerance 10 %), IL_power_on +16 % (tolerance 15 %)."},
        // The power-on figures are the worst over the switch-on instant: a run
        // at another instant may fall far below them.
        VerdictCase{"power_on_below_its_worst_case",
                    [](const DesignRow&, SimulatedFigures& f) {
                      f.IL_power_on *= 0.6;
                      f.VC_power_on *= 0.8;
                    },
                    '.', false, true, "Simulated in ngspice: it agrees with the design."},
        // The design's lowest current is zero: it is compared as a share of In.
        VerdictCase{"zero_design_value_small_difference",
                    [](const DesignRow&, SimulatedFigures& f) { f.IL_min = 0.0025 * kIn; }, '.',
                    false, true, "Simulated in ngspice: it agrees with the design."},
        VerdictCase{"zero_design_value_large_difference",
                    [](const DesignRow&, SimulatedFigures& f) { f.IL_min = 0.12 * kIn; }, '.',
                    false, false,
                    "Simulated in ngspice: 1 figure differs from the design beyond its "
                    "tolerance: IL_min +12 % of In (tolerance 10 % of In)."},
        // More smoothing than the design's is no contradiction, but the
        // design's q is wrong by as much.
        VerdictCase{"q_above_the_designs",
                    [](const DesignRow& r, SimulatedFigures& f) { f.q = 1.5 * r.design.q; }, '.',
                    false, false,
                    "Simulated in ngspice: 1 figure differs from the design beyond its "
                    "tolerance: q +42 % (tolerance 3 %)."},
        VerdictCase{"conduction_stops",
                    [](const DesignRow&, SimulatedFigures& f) { f.IL_min = -0.011 * kIn; }, '.',
                    true, false,
                    "Simulated in ngspice: the choke current falls below zero, so conduction is "
                    "not continuous."},
        VerdictCase{"too_little_smoothing",
                    [](const DesignRow& r, SimulatedFigures& f) { f.q = 0.969 * r.design.q; }, '.',
                    true, false,
                    "Simulated in ngspice: q is more than 3 % below the asked value; 1 figure "
                    "differs from the design beyond its tolerance: q -8.1 % (tolerance 3 %)."},
        VerdictCase{"contradictions_then_the_figures_apart",
                    [](const DesignRow& r, SimulatedFigures& f) {
                      f.q = 0.5 * r.design.q;
                      f.IL_min = -kIn;
                      f.IL_peak *= 2;
                    },
                    '.', true, false,
                    "Simulated in ngspice: the choke current falls below zero, so conduction is "
                    "not continuous; q is more than 3 % below the asked value; 3 figures differ "
                    "from the design beyond their tolerance: q -53 % (tolerance 3 %), IL_min "
                    "-100 % of In (tolerance 10 % of In), IL_peak +100 % (tolerance 10 %)."},
        VerdictCase{"two_apart_in_the_users_separator",
                    [](const DesignRow&, SimulatedFigures& f) {
                      f.Eo *= 1.055;
                      f.VC_power_on *= 1.17;
                    },
                    ',', false, false,
                    "Simulated in ngspice: 2 figures differ from the design beyond their "
                    "tolerance: Eo +5,5 % (tolerance 2 %), VC_power_on +17 % (tolerance 15 %)."}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// The table's texts beside each simulated figure, which the designer's pane
// and quembrel-calc show: a design value that is zero but for rounding reads
// 0, its difference a share of In; the others a percentage of the design's.
TEST(SimulationVerdict, AZeroDesignValueIsComparedAsAShareOfItsScale) {
  DesignRow row = Row();
  ASSERT_LT(std::abs(row.ratings.IL_min), 1e-9 * kIn);
  row.simulated->IL_min = 0.0025 * kIn;
  row.simulated->IL_peak *= 1.012;
  const std::vector<SimulatedBeside> beside = DesignBesideSimulated(row, '.');
  ASSERT_EQ(beside.size(), 8u);
  EXPECT_EQ(beside[2].key, "IL_min_sim");
  EXPECT_EQ(beside[2].design, "0 A");
  EXPECT_EQ(beside[2].difference, "+0.25 % of In");
  EXPECT_EQ(beside[2].tolerance, "10 % of In");
  EXPECT_TRUE(beside[2].within);
  EXPECT_EQ(beside[3].key, "IL_peak_sim");
  EXPECT_EQ(beside[3].design, "3.999 A");
  EXPECT_EQ(beside[3].difference, "+1.2 %");
  EXPECT_EQ(beside[3].tolerance, "10 %");
  // A lowest current well above zero in the design is still a share of In.
  DesignOptions options;
  options.series = ESeries::kE12;
  DesignRow parts = EvaluateDesign({2, 100, 8, 12, 20, 2}, options);
  ASSERT_GT(parts.ratings.IL_min, 0.1 * kIn);
  parts.simulated = AsDesigned(parts);
  parts.simulated->IL_min -= 0.05 * kIn;
  EXPECT_EQ(DesignBesideSimulated(parts, '.')[2].difference, "-5.0 % of In");
}

// Standard parts smooth more than asked; the circuit is built of them, so
// their q is the one to reach.
TEST(SimulationVerdict, WithStandardPartsTheirQIsTheMeasure) {
  DesignOptions options;
  options.series = ESeries::kE6;
  DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, options);
  ASSERT_GT(row.parts->q, 1.05 * row.design.q);
  row.simulated = AsDesigned(row);
  EXPECT_TRUE(JudgeSimulation(row).Agrees()) << JudgeSimulation(row).sentence;
  row.simulated->q = row.design.q;
  const SimulationVerdict v = JudgeSimulation(row);
  EXPECT_TRUE(v.Contradicts());
  EXPECT_EQ(v.sentence.rfind(
                "Simulated in ngspice: q is more than 3 % below that of the standard parts; ", 0),
            0u)
      << v.sentence;
  row.simulated->q = 0.98 * row.parts->q;
  EXPECT_FALSE(JudgeSimulation(row).Contradicts());
}

TEST(SimulationVerdict, WithoutASimulationNothingIsJudged) {
  DesignRow row = Row();
  row.simulated.reset();
  const SimulationVerdict v = JudgeSimulation(row);
  EXPECT_TRUE(v.Contradicts());
  EXPECT_FALSE(v.Agrees());
  EXPECT_TRUE(v.sentence.empty());
}

}  // namespace
}  // namespace quembrel::design
