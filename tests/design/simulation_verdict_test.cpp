// A simulation judged against its design: the two rules that contradict it,
// the figures that differ, and the one sentence every front end shows.
#include "design/spice/simulation_verdict.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace quembrel::design {
namespace {

// 2 pulses, 100 Hz, 8 V, 12 V, q 20, 2 A: a design whose figures are all
// well away from zero.
DesignRow Row() {
  DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, {});
  const FilterRatings& r = row.ratings;
  // What an ideal simulation would measure: the design's own figures, those
  // of the circuit with its damping branch where the branch changes them.
  const Damping& d = r.damping.value();
  row.simulated = SimulatedFigures{d.q,      row.design.Eo, r.IL_min,      r.IL_peak,
                                   r.IL_rms, r.IC_rms,      d.VC_power_on, d.IL_power_on};
  return row;
}

struct VerdictCase {
  const char* name;
  std::function<void(const DesignRow&, SimulatedFigures&)> measured;
  char separator;
  bool contradicts;
  const char* sentence;
};

class SimulationVerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(SimulationVerdictTest, SaysWhatAgreesInOneSentence) {
  const VerdictCase& c = GetParam();
  DesignRow row = Row();
  c.measured(row, *row.simulated);
  const SimulationVerdict v = JudgeSimulation(row, c.separator);
  EXPECT_EQ(v.Contradicts(), c.contradicts);
  EXPECT_EQ(v.sentence, c.sentence);
}

const double kIn = 2;

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulationVerdictTest,
    testing::Values(
        VerdictCase{"as_designed", [](const DesignRow&, SimulatedFigures&) {}, '.', false,
                    "Simulated in ngspice: it agrees with the design."},
        VerdictCase{"within_every_tolerance",
                    [](const DesignRow& r, SimulatedFigures& f) {
                      f.q = 0.971 * r.design.q;
                      f.IL_min = -0.009 * kIn;
                      f.IL_rms *= 1.049;
                      f.IL_power_on *= 0.951;
                    },
                    '.', false, "Simulated in ngspice: it agrees with the design."},
        // The design's lowest current is zero but for rounding: a percentage
        // of it would say nothing, continuity says it all.
        VerdictCase{"lowest_current_well_above_zero",
                    [](const DesignRow&, SimulatedFigures& f) { f.IL_min = 0.5 * kIn; }, '.', false,
                    "Simulated in ngspice: it agrees with the design."},
        // More smoothing than asked contradicts nothing.
        VerdictCase{"q_above_the_asked",
                    [](const DesignRow& r, SimulatedFigures& f) { f.q = 1.5 * r.design.q; }, '.',
                    false, "Simulated in ngspice: it agrees with the design."},
        VerdictCase{"conduction_stops",
                    [](const DesignRow&, SimulatedFigures& f) { f.IL_min = -0.011 * kIn; }, '.',
                    true,
                    "Simulated in ngspice: the choke current falls below zero, so conduction is "
                    "not continuous."},
        VerdictCase{"too_little_smoothing",
                    [](const DesignRow& r, SimulatedFigures& f) { f.q = 0.969 * r.design.q; }, '.',
                    true, "Simulated in ngspice: q is more than 3 % below the asked value."},
        VerdictCase{"both_contradictions_before_any_difference",
                    [](const DesignRow& r, SimulatedFigures& f) {
                      f.q = 0.5 * r.design.q;
                      f.IL_min = -kIn;
                      f.IL_peak *= 2;
                    },
                    '.', true,
                    "Simulated in ngspice: the choke current falls below zero, so conduction is "
                    "not continuous; q is more than 3 % below the asked value."},
        VerdictCase{"one_rating_apart",
                    [](const DesignRow&, SimulatedFigures& f) { f.IL_power_on *= 1.15; }, '.',
                    false,
                    "Simulated in ngspice: it meets the design, but this differs by more than "
                    "5 %: IL_power_on (+15 %)."},
        VerdictCase{"two_apart_in_the_users_separator",
                    [](const DesignRow&, SimulatedFigures& f) {
                      f.Eo *= 1.055;
                      f.VC_power_on *= 0.83;
                    },
                    ',', false,
                    "Simulated in ngspice: it meets the design, but these differ by more than "
                    "5 %: Eo (+5,5 %), VC_power_on (-17 %)."}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// Standard parts smooth more than asked; the circuit is built of them, so
// their q is the one to reach.
TEST(SimulationVerdict, WithStandardPartsTheirQIsTheMeasure) {
  DesignOptions options;
  options.series = ESeries::kE6;
  DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, options);
  ASSERT_GT(row.parts->q, 1.05 * row.design.q);
  row.simulated = Row().simulated;
  row.simulated->q = row.design.q;
  const SimulationVerdict v = JudgeSimulation(row);
  EXPECT_TRUE(v.Contradicts());
  EXPECT_EQ(v.sentence,
            "Simulated in ngspice: q is more than 3 % below that of the standard parts.");
  row.simulated->q = 0.98 * row.parts->q;
  EXPECT_FALSE(JudgeSimulation(row).Contradicts());
}

TEST(SimulationVerdict, WithoutASimulationNothingIsJudged) {
  DesignRow row = Row();
  row.simulated.reset();
  const SimulationVerdict v = JudgeSimulation(row);
  EXPECT_TRUE(v.Contradicts());
  EXPECT_TRUE(v.sentence.empty());
}

}  // namespace
}  // namespace quembrel::design
