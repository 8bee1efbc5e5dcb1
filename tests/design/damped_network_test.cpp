// The filter with its damping branch: the exact three-state solution against
// RK4 integration of the same circuit from rest, the branch's figures in the
// table (standard parts with a series), and the warnings for designs no one
// should build.
#include "design/model/damped_network.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/model/evaluation.h"
#include "design/model/filter_network.h"
#include "design/table/design_table.h"

namespace quembrel::design {
namespace {

using std::numbers::pi;

// What RK4 on a fixed step finds switched on at the crest, until the choke
// current falls below zero or `periods` have passed: the highest choke
// current and capacitor voltage, and Rd's energy beyond its steady
// dissipation, ∫icd² − T·icd_rms² (icd_rms from the harmonics, T whole
// periods).
struct Integrated {
  double i_peak = 0, u_peak = 0, energy = 0;
  bool interrupted = false;
};

Integrated IntegrateFromRest(const RectifierWaveform& w, double x, double b, DampingBranch d,
                             int periods) {
  const int steps = 2000;
  const double h = 2 * pi / steps;
  const auto input = [&w](double theta) {
    const double start = w.pieces[0].start;
    return w.At(start + std::fmod(theta - start, 2 * pi));
  };
  struct S {
    double i, u, ud;
  };
  const auto slope = [&](double theta, S s) {
    const double icd = (s.u - s.ud) / d.rd;
    return S{(input(theta) - s.u) / x, (s.i - s.u - icd) / b, icd / d.bd};
  };
  const auto icd2 = [&d](S s) { return (s.u - s.ud) * (s.u - s.ud) / (d.rd * d.rd); };
  double icd_rms2 = 0;
  for (int k = 1; k <= 64; ++k) {
    const double a = w.Harmonic(k);
    const std::complex<double> branch(1, k * d.rd * d.bd);
    const std::complex<double> y =
        std::complex<double>(1, k * b) + std::complex<double>(0, k * d.bd) / branch;
    const std::complex<double> u = a / (std::complex<double>(0, k * x) + 1.0 / y) / y;
    icd_rms2 += std::norm(u - u / branch) / (d.rd * d.rd) / 2;
  }
  Integrated r;
  S s{0, 0, 0};
  double sum = 0;
  for (int n = 0; n < periods * steps; ++n) {
    const double t = n * h;
    const S k1 = slope(t, s);
    const S k2 = slope(t + h / 2, {s.i + h / 2 * k1.i, s.u + h / 2 * k1.u, s.ud + h / 2 * k1.ud});
    const S k3 = slope(t + h / 2, {s.i + h / 2 * k2.i, s.u + h / 2 * k2.u, s.ud + h / 2 * k2.ud});
    const S k4 = slope(t + h, {s.i + h * k3.i, s.u + h * k3.u, s.ud + h * k3.ud});
    const double before = icd2(s);
    s = {s.i + h / 6 * (k1.i + 2 * k2.i + 2 * k3.i + k4.i),
         s.u + h / 6 * (k1.u + 2 * k2.u + 2 * k3.u + k4.u),
         s.ud + h / 6 * (k1.ud + 2 * k2.ud + 2 * k3.ud + k4.ud)};
    if (s.i < 0) {
      r.interrupted = true;
      // Up to here, less the steady dissipation over the same span.
      r.energy = d.rd * (sum - (n * h) * icd_rms2);
      return r;
    }
    sum += (before + icd2(s)) * h / 2;
    r.i_peak = std::max(r.i_peak, s.i);
    r.u_peak = std::max(r.u_peak, s.u);
  }
  r.energy = d.rd * (sum - periods * 2 * pi * icd_rms2);
  return r;
}

struct DampedCase {
  const char* name;
  double m, em1_over_eo;
  double x, b;
  DampingBranch branch;
  bool interrupted;  // whether the choke stops conducting in the first swing
};

class DampedNetworkTest : public testing::TestWithParam<DampedCase> {};

TEST_P(DampedNetworkTest, AgreesWithIntegrationFromRest) {
  const DampedCase& c = GetParam();
  const RectifierWaveform w = MakeRectifierWaveform(c.m, c.em1_over_eo);
  const DampingBranch branch = c.branch;
  const DampedFigures f = RateDampedNetwork(w, c.x, c.b, branch);
  const Integrated r = IntegrateFromRest(w, c.x, c.b, branch, 80);
  ASSERT_EQ(r.interrupted, c.interrupted);
  EXPECT_NEAR(f.i_power_on, r.i_peak, 1e-4 * r.i_peak);
  EXPECT_NEAR(f.u_power_on, r.u_peak, 1e-4 * r.u_peak);
  // Interrupted, both sum the same span on different grids: a step's worth.
  EXPECT_NEAR(f.e_rd_power_on, r.energy, (c.interrupted ? 2e-2 : 1e-4) * std::abs(r.energy));
  EXPECT_GE(f.ud_max, w.Crest());

  // The steady state repeats every period and is the harmonics' sum.
  const DampedNetwork network(w, c.x, c.b, branch);
  for (const double theta : {0.0, 1.0, 2.5, -2.0}) {
    std::complex<double> i_sum = 0;
    for (int k = 1; k <= 400; ++k) {
      const double a = w.Harmonic(k);
      const std::complex<double> br(1, k * branch.rd * branch.bd);
      const std::complex<double> y =
          std::complex<double>(1, k * c.b) + std::complex<double>(0, k * branch.bd) / br;
      i_sum += a / (std::complex<double>(0, k * c.x) + 1.0 / y) * std::polar(1.0, k * theta);
    }
    EXPECT_NEAR(network.SteadyAt(theta).i, 1 + i_sum.real(), 1e-6) << theta;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DampedNetworkTest,
    testing::Values(
        // 2 100 8 12 20 2 at L1 with its branch for 6 dB: the surge drives the
        // choke current below zero.
        DampedCase{"two_pulses_at_l1", 2, 8.0 / 12, 0.6944, 30.22, {0.1661, 45.37}, true},
        DampedCase{"six_pulses_at_l1", 6, 2.0 / 35, 0.0809, 136, {0.0162, 300}, true},
        // A heavy branch and a large choke keep it conducting: the transient
        // dies away within the linear model.
        DampedCase{"two_pulses_heavily_damped", 2, 2.0 / 3, 1, 4, {0.5, 16}, false},
        // Half-wave: two pieces per period, one of them without input.
        DampedCase{"half_wave", 1, pi / 2, 4, 4, {1, 16}, false}),
    [](const testing::TestParamInfo<DampedCase>& info) { return std::string(info.param.name); });

TEST(DampedNetwork, ANegligibleBranchLeavesTheUndampedFigures) {
  const RectifierWaveform w = MakeRectifierWaveform(2, 8.0 / 12);
  const double x = 0.6944, b = 30.22;
  const DampedFigures f = RateDampedNetwork(w, x, b, {1, 1e-9 * b});
  const SteadyState steady(w, x, b);
  const PowerOn power_on = PowerOnPeaks(steady);
  EXPECT_NEAR(f.ic_rms, RmsFromHarmonics(w, x, b).capacitor, 1e-6);
  EXPECT_NEAR(f.i_power_on, power_on.i_peak, 1e-5 * power_on.i_peak);
  EXPECT_NEAR(f.u_power_on, power_on.u_peak, 1e-5 * power_on.u_peak);
  EXPECT_NEAR(f.q, Smoothing(x, b), 1e-6);
}

// The branch's rows: numbers with a branch, none with the reason without.
std::string Human(const DesignRow& row, const std::optional<ESeries>& series, const char* key) {
  std::vector<TableCell> cells;
  DesignCells(row, series, '.', cells);
  const std::vector<TableColumn> columns = DesignColumns(series);
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].key == key) return cells[i].human;
  ADD_FAILURE() << "no column " << key;
  return "";
}

TEST(DampedRows, FiguresOfTheCircuitWithTheBranch) {
  const DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, {});
  ASSERT_TRUE(row.ratings.damping.has_value());
  const Damping& d = *row.ratings.damping;
  // The branch takes part of the ripple from C, and Rd dissipates its share.
  const double x = row.design.omega * row.ratings.L / row.design.Rn,
               b = row.design.omega * row.design.Rn * row.ratings.C;
  const double undamped_ic =
      RmsFromHarmonics(MakeRectifierWaveform(2, 8.0 / 12), x, b).capacitor * 2;
  EXPECT_LT(row.ratings.IC_rms, undamped_ic);
  EXPECT_NEAR(d.P_Rd, d.Rd * d.ICd_rms * d.ICd_rms, 1e-12);
  EXPECT_GT(d.q, row.design.q);
  EXPECT_GT(d.IL_power_on, row.ratings.IL_power_on);  // Cd charges through the choke too
  EXPECT_EQ(Human(row, std::nullopt, "q_damped"), "21.09");
  EXPECT_EQ(Human(row, std::nullopt, "IL_power_on_damped"), "17.61 A");
  EXPECT_EQ(Human(row, std::nullopt, "E_Rd_power_on"), "1.061 J");

  DesignOptions relaxed;
  relaxed.damping_target_dB = 20;
  const DesignRow plain = EvaluateDesign({2, 100, 8, 12, 20, 2}, relaxed);
  for (const char* key : {"q_damped", "ICd_rms", "P_Rd", "E_Rd_power_on", "VCd_max",
                          "IL_power_on_damped", "VC_power_on_damped"})
    EXPECT_EQ(Human(plain, std::nullopt, key), "no damping needed") << key;
  EXPECT_NEAR(plain.ratings.IC_rms, undamped_ic, 1e-9);
}

TEST(DampedRows, ASeriesGivesStandardRdAndCdAndRatesThose) {
  DesignOptions e12;
  e12.series = ESeries::kE12;
  const DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, e12);
  ASSERT_TRUE(row.ratings.damping.has_value());
  const Damping& d = *row.ratings.damping;
  // With L 8.2 mH and C 8.2 mF the optimum Rd and Cd round to these.
  EXPECT_EQ(d.Rd, 1.2);
  EXPECT_EQ(d.Cd, 12e-3);
  EXPECT_EQ(Human(row, e12.series, "Rd"), "1.2 Ohm");
  EXPECT_EQ(Human(row, e12.series, "Cd"), "12 mF");
  const double w = row.design.omega, rn = row.design.Rn;
  const DampingBranch branch{d.Rd / rn, w * rn * d.Cd};
  const double x = w * row.ratings.L / rn, b = w * rn * row.ratings.C;
  EXPECT_NEAR(d.q, 1 / Gain(1, x, b, branch), 1e-9);
  EXPECT_NEAR(d.peak_dB, 20 * std::log10(PeakGain(x, b, branch).gain), 1e-9);
  EXPECT_LT(d.peak_dB, 6);  // more Cd than the optimum damps more
}

struct WarningCase {
  const char* name;
  DesignInputs inputs;
  std::vector<std::string> present;  // the starts of warnings that must be there
  std::vector<std::string> absent;
};

class BuildWarningTest : public testing::TestWithParam<WarningCase> {};

const std::string kPowerOn = "the choke current at power-on reaches ";
const std::string kCapacitance = "the filter needs ";
const std::string kStored = "the capacitors store ";

TEST_P(BuildWarningTest, NameWhatNoOneShouldBuild) {
  const WarningCase& c = GetParam();
  const std::vector<std::string> warnings = DesignWarnings(EvaluateDesign(c.inputs, {}));
  const auto has = [&warnings](const std::string& start) {
    for (const std::string& w : warnings)
      if (w.starts_with(start)) return true;
    return false;
  };
  for (const std::string& start : c.present) EXPECT_TRUE(has(start)) << start;
  for (const std::string& start : c.absent) EXPECT_FALSE(has(start)) << start;
  for (const std::string& w : warnings) EXPECT_NE(w.back(), '.') << w;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildWarningTest,
    testing::Values(
        // 17.6 A with the branch: 8.8 x In.
        WarningCase{
            "an_ordinary_design", {2, 100, 8, 12, 20, 2}, {}, {kPowerOn, kCapacitance, kStored}},
        WarningCase{"q_of_a_billion",
                    {2, 100, 8, 12, 1e9, 2},
                    {kPowerOn + "69.68 kA, 34838 x In (above 10 x In): limit it with a soft-start "
                                "resistor or an NTC thermistor",
                     kCapacitance + "1.332 MegF of capacitance, above 1 F", kStored + "280.9 MegJ"},
                    {}},
        // 540 V at 200 A: 35 mF, but 20 kJ at 1.06 kV.
        WarningCase{"high_voltage_bank",
                    {6, 300, 2 * 540.0 / 35, 540, 10, 200},
                    {kPowerOn, kStored},
                    {kCapacitance}}),
    [](const testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quembrel::design
