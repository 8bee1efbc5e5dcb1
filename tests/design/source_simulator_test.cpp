// The design behind a real source against ngspice running that source: the
// windings, the diodes with their drop and resistance, the parts and the
// load. The DC at In is the asked Eo, and the transformer's and diodes'
// currents are the design's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "design/model/evaluation.h"
#include "design/spice/verification.h"
#include "design/table/design_table.h"

namespace quembrel::design {
namespace {

struct Build {
  const char* name;
  RectifierKind kind;
  double eo, q, in;
  double winding, drop, diode_resistance;
  double leakage = 0;
  std::optional<ESeries> series = std::nullopt;
  double esr = 0;  // ohm, in the design and in the simulated circuit
};

class SourceInNgspice : public testing::TestWithParam<Build> {};

TEST_P(SourceInNgspice, GivesEoAndTheDesignsCurrents) {
  const Build b = GetParam();
  DesignOptions options;
  SourceParameters source;
  source.kind = b.kind;
  source.winding_resistance = b.winding;
  source.diode_drop = b.drop;
  source.diode_resistance = b.diode_resistance;
  source.leakage_inductance = b.leakage;
  options.source = source;
  options.series = b.series;
  options.esr = b.esr;
  DesignRow row = EvaluateDesign({NAN, NAN, NAN, b.eo, b.q, b.in}, options);
  ASSERT_TRUE(row.source);
  CircuitOptions circuit;
  circuit.esr = b.esr;
  const Verification v = VerifyDesign(row, circuit);
  ASSERT_EQ(v.run.failure, NgspiceFailure::kNone) << v.run.reason;
  ASSERT_TRUE(row.simulated && v.source);
  EXPECT_NEAR(row.simulated->Eo, b.eo, 0.02 * b.eo);
  // The q of the circuit simulated: with its damping branch, with its parts.
  const double q = row.ratings.damping ? row.ratings.damping->q : row.parts ? row.parts->q : b.q;
  EXPECT_NEAR(row.simulated->q, q, 0.03 * q);
  EXPECT_GT(row.simulated->IL_min, -0.01 * b.in) << "conduction is not continuous";
  EXPECT_NEAR(row.simulated->IL_peak, row.ratings.IL_peak, 0.1 * row.ratings.IL_peak);
  EXPECT_NEAR(row.simulated->IL_rms, row.ratings.IL_rms, 0.1 * row.ratings.IL_rms);
  const SourceRatings& s = *row.source;
  ASSERT_TRUE(v.source->id_avg && v.source->id_rms && v.source->isec_rms);
  EXPECT_NEAR(*v.source->id_avg, s.ID_avg, 0.1 * s.ID_avg);
  EXPECT_NEAR(*v.source->id_rms, s.ID_rms, 0.1 * s.ID_rms);
  EXPECT_NEAR(*v.source->isec_rms, s.I_secondary_rms, 0.1 * s.I_secondary_rms);
  // With a damping branch the capacitor's share, which the run measures.
  EXPECT_NEAR(row.simulated->IC_rms, row.ratings.IC_rms, 0.1 * row.ratings.IC_rms);
  // The verdict compares the source's figures too, and they agree.
  ASSERT_TRUE(row.simulated->source);
  const std::vector<SimulatedBeside> besides = DesignBesideSimulated(row, '.');
  for (const char* key : {"I_secondary_rms_sim", "ID_avg_sim", "ID_rms_sim", "ID_peak_sim",
                          "ID_power_on_sim", "V_reverse_sim"}) {
    const auto found = std::find_if(besides.begin(), besides.end(),
                                    [key](const SimulatedBeside& b) { return b.key == key; });
    ASSERT_NE(found, besides.end()) << key;
    EXPECT_TRUE(found->within) << key << " " << found->difference;
  }
  EXPECT_TRUE(v.Agrees()) << v.verdict.sentence;
}

INSTANTIATE_TEST_SUITE_P(
    RealBuilds, SourceInNgspice,
    testing::Values(
        Build{"centre_tap_12V", RectifierKind::kCentreTap, 12, 20, 2, 0.1, 0.8, 0.02},
        Build{"star3_48V", RectifierKind::kStar3, 48, 5, 10, 0.05, 0.7, 0},
        Build{"bridge6_300V", RectifierKind::kBridge6, 300, 10, 0.2, 0.05, 0.8, 0},
        // A lossless bridge once ran to the time limit; with
        // leakage one stopped on "Timestep too small".
        Build{"bridge_lossless", RectifierKind::kBridge, 12, 20, 2, 0, 0, 0},
        Build{"bridge_12V_E12", RectifierKind::kBridge, 12, 20, 2, 0.12, 0.8, 0.01, 0.3e-3,
              ESeries::kE12},
        Build{"bridge6_300V_E12", RectifierKind::kBridge6, 300, 10, 0.5, 0.05, 0.8, 0, 0.1e-3,
              ESeries::kE12},
        Build{"star3_300V_leakage", RectifierKind::kStar3, 300, 10, 0.5, 0.05, 0.8, 0.01, 0.2e-3},
        // With the leakage taken as a plain inductance in series
        // these gave q 5 to 21 % below the asked one, and C's
        // current with the damping branch 11 to 28 % above; with
        // the windings' and diodes' resistance alone, q 8 % above.
        Build{"bridge6_48V_leakage", RectifierKind::kBridge6, 48, 5, 10, 0.05, 0.8, 0.01, 0.2e-3},
        Build{"star3_12V_2mH", RectifierKind::kStar3, 12, 20, 2, 0.5, 1.0, 0.05, 2e-3},
        Build{"bridge_48V_2mH", RectifierKind::kBridge, 48, 5, 10, 0.5, 1.0, 0.05, 2e-3},
        Build{"bridge6_48V_winding", RectifierKind::kBridge6, 48, 5, 10, 0.05, 0.8, 0},
        Build{"bridge6_12V_2mH_E12", RectifierKind::kBridge6, 12, 20, 2, 0.5, 1.0, 0.05, 2e-3,
              ESeries::kE12},
        // With the ESR in the simulated circuit only these gave q 3 to 10 %
        // above the design's, and C's current 19 % below it.
        Build{"bridge6_48V_esr", RectifierKind::kBridge6, 48, 5, 10, 0.05, 0.8, 0, 0, std::nullopt,
              0.03},
        Build{"star3_48V_leakage_esr", RectifierKind::kStar3, 48, 5, 10, 0.05, 0.8, 0.01, 0.2e-3,
              std::nullopt, 0.03},
        Build{"bridge6_300V_E12_esr", RectifierKind::kBridge6, 300, 10, 0.5, 0.05, 0.8, 0, 0.1e-3,
              ESeries::kE12, 0.5}),
    [](const testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quembrel::design
