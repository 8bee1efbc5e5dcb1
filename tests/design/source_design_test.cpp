// The design behind a real source: without losses it is the ideal
// rectifier's design; with them it still gives Eo at In, and says what the
// source must be.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "design/model/evaluation.h"
#include "design/model/rectifier.h"
#include "design/model/source_design.h"
#include "design/table/design_table.h"
#include "source_network_reference.h"

namespace quembrel::design {
namespace {

constexpr double kNone = NAN;

DesignRow WithSource(RectifierKind kind, double eo, double q, double in, double winding = 0,
                     double leakage = 0, double drop = 0, double m = kNone) {
  DesignOptions options;
  SourceParameters source;
  source.kind = kind;
  source.winding_resistance = winding;
  source.leakage_inductance = leakage;
  source.diode_drop = drop;
  options.source = source;
  return EvaluateDesign({m, kNone, kNone, eo, q, in}, options);
}

struct IdealCase {
  RectifierKind kind;
  double paths;  // conduction paths sharing In: each diode's mean is In over these; 0 for
                 // the half-wave's, which shares it with the freewheeling diode
};

class LosslessSource : public testing::TestWithParam<IdealCase> {};

TEST_P(LosslessSource, IsTheIdealRectifiersDesign) {
  const IdealCase c = GetParam();
  const DesignRow row = WithSource(c.kind, 12, 20, 2);
  const double m = PulseCount(c.kind);
  const Design ideal = ComputeDesign({m, 50 * m, IdealEm1(m, 12), 12, 20, 2});
  // Both lowest currents are found exactly; the source's network keeps a
  // leakage of 1e-9 of its own inductance, which for a short critical choke
  // (m = 6) moves it by a part in 10^7.
  EXPECT_NEAR(row.design.L1, ideal.L1, 1e-6 * ideal.L1);
  EXPECT_NEAR(row.design.C1, ideal.C1, 1e-6 * ideal.C1);
  EXPECT_NEAR(row.design.Em1, ideal.Em1, 1e-6 * ideal.Em1);
  ASSERT_TRUE(row.source);
  EXPECT_NEAR(row.source->steady.Eo, 12, 1e-9);
  if (c.paths > 0) {
    EXPECT_NEAR(row.source->ID_avg, 2 / c.paths, 1e-6);
  }
  // The crest of the ideal rectified voltage, which no drop lowers.
  EXPECT_NEAR(row.ratings.Eo_no_load, 12 * CrestRatio(m), 1e-6 * 12);
  EXPECT_LT(row.source->overlap_deg, 0.01);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LosslessSource,
                         testing::Values(IdealCase{RectifierKind::kHalfWave, 0},
                                         IdealCase{RectifierKind::kCentreTap, 2},
                                         IdealCase{RectifierKind::kBridge, 2},
                                         IdealCase{RectifierKind::kStar3, 3},
                                         IdealCase{RectifierKind::kBridge6, 3}));

struct Built {
  const char* name;
  RectifierKind kind;
  double eo, q, in, winding, leakage, drop;
};

class CriticalChoke : public testing::TestWithParam<Built> {};

// L1 against the slow reference solve on fine samples: there its lowest
// current is zero, and a choke a part in 10^4 smaller lets it go below.
TEST_P(CriticalChoke, IsWhereTheReferenceCurrentTouchesZero) {
  const Built b = GetParam();
  const DesignRow row = WithSource(b.kind, b.eo, b.q, b.in, b.winding, b.leakage, b.drop);
  ASSERT_TRUE(row.source);
  ASSERT_GT(row.design.L1, 0);
  SourceCircuit circuit;
  circuit.source = row.source->parameters;
  circuit.Rn = row.design.Rn;
  const double leakage = PathLeakage(circuit.source), w = row.design.omega;
  // C follows L as the closed form for q does, scaled to meet C1 at L1.
  const auto closed = [&](double L) {
    const double x = w * (L + leakage) / circuit.Rn;
    return (1 + std::sqrt(b.q * b.q - x * x)) / (w * w * (L + leakage));
  };
  const auto lowest = [&](double L) {
    circuit.L = L;
    circuit.C = row.design.C1 * closed(L) / closed(row.design.L1);
    circuit.V = row.source->V;
    const auto V = ReferenceEmfFor(circuit, b.eo, 2048);
    EXPECT_TRUE(V);
    circuit.V = V.value_or(NAN);
    const auto steady = ReferenceSteadyState(circuit, 2048);
    EXPECT_TRUE(steady);
    return steady ? steady->IL_min : NAN;
  };
  EXPECT_NEAR(lowest(row.design.L1), 0, 1e-6 * b.in);
  EXPECT_LT(lowest(row.design.L1 * (1 - 1e-4)), -1e-6 * b.in);
}

INSTANTIATE_TEST_SUITE_P(
    RealBuilds, CriticalChoke,
    testing::Values(Built{"bridge", RectifierKind::kBridge, 12, 20, 2, 0.12, 0.3e-3, 0.8},
                    Built{"bridge_without_leakage", RectifierKind::kBridge, 24, 10, 1, 0.2, 0, 0.8},
                    Built{"centre_tap", RectifierKind::kCentreTap, 12, 20, 2, 0.1, 0.2e-3, 0.8},
                    Built{"star3", RectifierKind::kStar3, 48, 5, 10, 0.05, 0.1e-3, 0.7},
                    Built{"bridge6", RectifierKind::kBridge6, 300, 10, 0.2, 0.05, 0.2e-3, 0.8},
                    Built{"half_wave", RectifierKind::kHalfWave, 12, 20, 2, 0.1, 0.2e-3, 0.8}),
    [](const testing::TestParamInfo<Built>& info) { return std::string(info.param.name); });

TEST(SourceDesign, TheDropsRaiseTheSecondaryAndTheOverlapGrowsWithTheLeakage) {
  const DesignRow ideal = WithSource(RectifierKind::kBridge, 12, 20, 2);
  const DesignRow diodes = WithSource(RectifierKind::kBridge, 12, 20, 2, 0, 0, 0.8);
  const DesignRow built = WithSource(RectifierKind::kBridge, 12, 20, 2, 0.12, 0.3e-3, 0.8);
  ASSERT_TRUE(ideal.source && diodes.source && built.source);
  // Two diodes in the path: the crest rises by their drops, at least.
  EXPECT_GT(diodes.source->V_secondary_rms * std::sqrt(2.0),
            ideal.source->V_secondary_rms * std::sqrt(2.0) + 1.6 * 0.99);
  EXPECT_GT(built.source->V_secondary_rms, diodes.source->V_secondary_rms);
  EXPECT_GT(built.source->overlap_deg, 1);
  // Still Eo at In, and the transformer's rating is V times I.
  EXPECT_NEAR(built.source->steady.Eo, 12, 1e-9);
  EXPECT_NEAR(built.source->S_transformer,
              built.source->V_secondary_rms * built.source->I_secondary_rms, 1e-9);
}

TEST(SourceDesign, SaysWhenTheLeakageAloneKeepsConductionContinuous) {
  const DesignRow row = WithSource(RectifierKind::kBridge6, 48, 20, 10, 0, 0.2e-3);
  ASSERT_TRUE(row.source);
  EXPECT_EQ(row.design.L1, 0);
  EXPECT_TRUE(row.source->leakage_suffices);
  EXPECT_GE(row.source->steady.IL_min, 0);
  bool said = false;
  for (const std::string& w : DesignWarnings(row)) said |= w.find("leakage") != std::string::npos;
  EXPECT_TRUE(said);
}

TEST(SourceDesign, RefusesAnMThatIsNotTheKinds) {
  try {
    WithSource(RectifierKind::kBridge6, 48, 20, 10, 0, 0, 0, 2);
    FAIL() << "m = 2 for a three-phase bridge was taken";
  } catch (const DesignError& e) {
    EXPECT_EQ(e.input(), Input::kM);
    EXPECT_STREQ(e.what(), "m must be 6 for a bridge6 rectifier, or -");
  }
}

TEST(SourceDesign, AddsTheSourcesColumnsOnlyWithASource) {
  const DesignRow row = WithSource(RectifierKind::kStar3, 48, 5, 10, 0.05, 0.1e-3, 0.7);
  std::vector<TableCell> cells;
  DesignCells(row, std::nullopt, '.', cells);
  const std::vector<TableColumn> columns = DesignColumns(std::nullopt, false, true);
  ASSERT_EQ(cells.size(), columns.size());
  EXPECT_EQ(DesignColumns(std::nullopt).size() + 9, columns.size());
  EXPECT_EQ(columns[columns.size() - 9].key, "V_secondary_rms");
  EXPECT_EQ(columns.back().key, "overlap");
}

}  // namespace
}  // namespace quembrel::design

namespace quembrel::design {
namespace {

struct Lossy {
  const char* name;
  RectifierKind kind;
  double eo, q, in, winding, leakage, drop, diode_resistance;
  double off = 1e-3;  // C1 at least this far from the closed form's, relative
};

class ExactSmoothing : public testing::TestWithParam<Lossy> {};

// A network solved afresh at L1 and C1 for Eo smooths by the asked q, as
// the netlist measures it, has the design's Em1, and still has L1 as its
// critical choke; where the leakage alone keeps conduction continuous, L1
// is 0 and C1 still gives q.
TEST_P(ExactSmoothing, TheDesignsOwnSteadyStateGivesTheAskedQ) {
  const Lossy b = GetParam();
  SourceParameters source;
  source.kind = b.kind;
  source.winding_resistance = b.winding;
  source.leakage_inductance = b.leakage;
  source.diode_drop = b.drop;
  source.diode_resistance = b.diode_resistance;
  const Design d = ComputeSourceDesign({NAN, NAN, NAN, b.eo, b.q, b.in}, source);
  SourceNetwork network(SourceCircuit{source, 0, d.L1, d.C1, d.Rn, 0});
  ASSERT_TRUE(network.SolveForEo(b.eo));
  EXPECT_NEAR(SourceSmoothing(network, b.kind), b.q, 1e-8 * b.q);
  const int m = PulseCount(b.kind);
  EXPECT_NEAR(d.Em1, IdealEm1(m, network.V() * CrestOverPhasePeak(b.kind) / CrestRatio(m)),
              1e-9 * d.Em1);
  const double lowest = network.LowestChokeCurrent();
  EXPECT_TRUE(Continuous(network.Figures())) << lowest;
  if (d.L1 > 0) {
    EXPECT_LE(lowest, 1e-6 * b.in);
  }
  // The closed form with the leakage in series is what it corrects, by
  // a few per cent in most of these.
  const double x = d.omega * (d.L1 + PathLeakage(source)) / d.Rn;
  const double closed =
      (1 + std::sqrt(b.q * b.q - x * x)) / (d.omega * d.omega * (d.L1 + PathLeakage(source)));
  EXPECT_GE(std::abs(d.C1 / closed - 1), b.off);
}

INSTANTIATE_TEST_SUITE_P(
    RealBuilds, ExactSmoothing,
    testing::Values(
        Lossy{"bridge6_leaky_48V", RectifierKind::kBridge6, 48, 5, 10, 0.05, 0.2e-3, 0.8, 0.01},
        Lossy{"bridge6_winding_48V", RectifierKind::kBridge6, 48, 5, 10, 0.05, 0, 0.8, 0},
        Lossy{"star3_2mH_12V", RectifierKind::kStar3, 12, 20, 2, 0.5, 2e-3, 1.0, 0.05},
        Lossy{"bridge_2mH_48V", RectifierKind::kBridge, 48, 5, 10, 0.5, 2e-3, 1.0, 0.05},
        Lossy{"centre_tap_2mH_12V", RectifierKind::kCentreTap, 12, 20, 2, 0.5, 2e-3, 1.0, 0.05},
        Lossy{"half_wave_2mH_12V", RectifierKind::kHalfWave, 12, 20, 2, 0.5, 2e-3, 1.0, 0.05},
        Lossy{"bridge6_leakage_suffices", RectifierKind::kBridge6, 48, 5, 10, 0.5, 2e-3, 1.0, 0.05},
        // Where the lowest current is at a commutation that shrinks to
        // nothing at the critical choke, no steady state follows just below
        // it and q is hardly smooth in L there: the joint solve closes
        // slowly (the half-wave) or gives up, and the rounds approach L1
        // from above (the bridge).
        Lossy{"bridge_10mH_12V", RectifierKind::kBridge, 12, 20, 2, 2, 10e-3, 1, 0},
        Lossy{"half_wave_10mH_300V", RectifierKind::kHalfWave, 300, 10, 0.5, 2, 10e-3, 1, 0, 0}),
    [](const testing::TestParamInfo<Lossy>& info) { return std::string(info.param.name); });

// An ESR a billionth of Rn runs the ESR's own equations (the output apart
// from C's voltage, C's current the choke's less the load's) and must land
// on the figures without one: the design, the steady state's currents and
// the power-on's worst instants, for every kind with its losses.
TEST(SourceDesign, ATinyEsrGivesTheFiguresWithoutOne) {
  for (const RectifierKind kind :
       {RectifierKind::kHalfWave, RectifierKind::kCentreTap, RectifierKind::kBridge,
        RectifierKind::kStar3, RectifierKind::kBridge6}) {
    DesignOptions options;
    SourceParameters source;
    source.kind = kind;
    source.winding_resistance = 0.1;
    source.leakage_inductance = 0.2e-3;
    source.diode_drop = 0.8;
    source.diode_resistance = 0.02;
    options.source = source;
    options.choke_resistance = 0.05;
    const DesignRow without = EvaluateDesign({kNone, kNone, kNone, 24, 20, 2}, options);
    options.esr = 1e-9 * without.design.Rn;
    const DesignRow tiny = EvaluateDesign({kNone, kNone, kNone, 24, 20, 2}, options);
    ASSERT_TRUE(without.source && tiny.source);
    const std::string name(RectifierKindName(kind));
    const auto near = [&](double a, double b, const char* what) {
      EXPECT_NEAR(a, b, 1e-6 * std::abs(b)) << name << " " << what;
    };
    near(tiny.design.L1, without.design.L1, "L1");
    near(tiny.design.C1, without.design.C1, "C1");
    near(tiny.design.Em1, without.design.Em1, "Em1");
    near(tiny.ratings.IC_rms, without.ratings.IC_rms, "IC_rms");
    near(tiny.ratings.IL_peak, without.ratings.IL_peak, "IL_peak");
    near(tiny.source->V, without.source->V, "V");
    near(tiny.source->ID_rms, without.source->ID_rms, "ID_rms");
    near(tiny.source->q, without.source->q, "q");
    near(tiny.ratings.IL_power_on, without.ratings.IL_power_on, "IL_power_on");
    near(tiny.ratings.VC_power_on, without.ratings.VC_power_on, "VC_power_on");
    near(tiny.ratings.VC_power_on_no_load, without.ratings.VC_power_on_no_load,
         "VC_power_on_no_load");
    near(tiny.source->ID_power_on, without.source->ID_power_on, "ID_power_on");
    near(tiny.source->V_reverse, without.source->V_reverse, "V_reverse");
    if (without.ratings.damping) {
      ASSERT_TRUE(tiny.ratings.damping) << name;
      near(tiny.ratings.damping->q, without.ratings.damping->q, "q_damped");
      near(tiny.ratings.damping->ICd_rms, without.ratings.damping->ICd_rms, "ICd_rms");
    }
  }
}

}  // namespace
}  // namespace quembrel::design
