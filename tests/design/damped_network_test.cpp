// The filter with its damping branch: the exact three-state solution against
// RK4 integration of the same circuit from rest at any switch-on instant, the
// worst instant against a fine grid of them, the closed-form exponential
// against its series, the branch's figures in the table (standard parts with
// a series), and the warnings for designs no one should build.
#include "design/model/damped_network.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "design/model/evaluation.h"
#include "design/model/filter_network.h"
#include "design/table/design_table.h"

namespace quembrel::design {
namespace {

using std::numbers::pi;
using Complex = std::complex<double>;

// The branch current's phasor at k·ω, from the circuit's admittances.
Complex BranchCurrent(const RectifierWaveform& w, int k, double x, double b, DampingBranch d) {
  const Complex branch(1, k * d.rd * d.bd);
  const Complex y = Complex(1, k * b) + Complex(0, k * d.bd) / branch;
  const Complex u = w.Harmonic(k) / (Complex(0, k * x) + 1.0 / y) / y;
  return (u - u / branch) / d.rd;
}

// What RK4 on a fixed step finds switched on at θ0, until the choke current
// falls below zero or `periods` have passed: the highest choke current,
// capacitor voltage and Cd voltage, and Rd's energy beyond its steady
// dissipation, ∫(icd² − icd_ss²) with icd_ss from the harmonics, both by the
// trapezoidal rule and the last step cut where the current crosses zero.
struct Integrated {
  double i_peak = 0, u_peak = 0, ud_peak = 0, energy = 0;
  bool interrupted = false;
};

Integrated IntegrateFromRest(const RectifierWaveform& w, double x, double b, DampingBranch d,
                             double theta0, int periods) {
  const int steps = 2000;
  const double h = 2 * pi / steps;
  const auto input = [&w](double theta) {
    const double start = w.pieces[0].start;
    double offset = std::fmod(theta - start, 2 * pi);
    if (offset < 0) offset += 2 * pi;
    return w.At(start + offset);
  };
  std::vector<Complex> harmonics;
  for (int k = 1; k <= 64; ++k) harmonics.push_back(BranchCurrent(w, k, x, b, d));
  const auto steady_icd2 = [&harmonics](double theta) {
    double sum = 0;
    for (std::size_t k = 0; k < harmonics.size(); ++k)
      sum += (harmonics[k] * std::polar(1.0, static_cast<double>(k + 1) * theta)).real();
    return sum * sum;
  };
  struct S {
    double i, u, ud;
  };
  const auto slope = [&](double theta, S s) {
    const double icd = (s.u - s.ud) / d.rd;
    return S{(input(theta) - s.u) / x, (s.i - s.u - icd) / b, icd / d.bd};
  };
  const auto excess = [&](double theta, S s) {
    return (s.u - s.ud) * (s.u - s.ud) / (d.rd * d.rd) - steady_icd2(theta);
  };
  Integrated r;
  S s{0, 0, 0};
  double sum = 0;
  for (int n = 0; n < periods * steps; ++n) {
    const double t = theta0 + n * h;
    const S k1 = slope(t, s);
    const S k2 = slope(t + h / 2, {s.i + h / 2 * k1.i, s.u + h / 2 * k1.u, s.ud + h / 2 * k1.ud});
    const S k3 = slope(t + h / 2, {s.i + h / 2 * k2.i, s.u + h / 2 * k2.u, s.ud + h / 2 * k2.ud});
    const S k4 = slope(t + h, {s.i + h * k3.i, s.u + h * k3.u, s.ud + h * k3.ud});
    const S next{s.i + h / 6 * (k1.i + 2 * k2.i + 2 * k3.i + k4.i),
                 s.u + h / 6 * (k1.u + 2 * k2.u + 2 * k3.u + k4.u),
                 s.ud + h / 6 * (k1.ud + 2 * k2.ud + 2 * k3.ud + k4.ud)};
    const double before = excess(t, s);
    if (next.i < 0) {
      // The step cut where the current crosses zero, on the straight line.
      const double f = s.i / (s.i - next.i);
      const S end{s.i + f * (next.i - s.i), s.u + f * (next.u - s.u), s.ud + f * (next.ud - s.ud)};
      sum += (before + excess(t + f * h, end)) * f * h / 2;
      r.u_peak = std::max(r.u_peak, end.u);
      r.ud_peak = std::max(r.ud_peak, end.ud);
      r.interrupted = true;
      break;
    }
    sum += (before + excess(t + h, next)) * h / 2;
    s = next;
    r.i_peak = std::max(r.i_peak, s.i);
    r.u_peak = std::max(r.u_peak, s.u);
    r.ud_peak = std::max(r.ud_peak, s.ud);
  }
  r.energy = d.rd * sum;
  return r;
}

struct DampedCase {
  const char* name;
  double m, em1_over_eo;
  double x, b;
  DampingBranch branch;
  double instant = 1.0;  // one more switch-on instant to integrate from
};

class DampedNetworkTest : public testing::TestWithParam<DampedCase> {};

// Each instant's figures against the integration from rest there: the crest
// and the worst instants the rating reports.
TEST_P(DampedNetworkTest, AgreesWithIntegrationFromRest) {
  const DampedCase& c = GetParam();
  const RectifierWaveform w = MakeRectifierWaveform(c.m, c.em1_over_eo);
  const DampedNetwork network(w, c.x, c.b, c.branch);
  const DampedFigures f = RateDampedNetwork(w, c.x, c.b, c.branch);
  for (const double theta0 : {0.0, f.i_theta, f.u_theta, f.e_theta, c.instant}) {
    const DampedPowerOn p = DampedPowerOnPeaks(network, theta0);
    const Integrated r = IntegrateFromRest(w, c.x, c.b, c.branch, theta0, 80);
    EXPECT_EQ(p.interrupted, r.interrupted) << theta0;
    EXPECT_NEAR(p.i_peak, r.i_peak, 1e-4 * r.i_peak) << theta0;
    EXPECT_NEAR(p.u_peak, r.u_peak, 1e-4 * r.u_peak) << theta0;
    EXPECT_NEAR(p.ud_peak, r.ud_peak, 1e-4 * r.ud_peak) << theta0;
    EXPECT_NEAR(p.e_rd, r.energy, 1e-4 * std::abs(r.energy)) << theta0;
  }
  EXPECT_GE(f.ud_max, w.Crest());

  // The steady state repeats every period and is the harmonics' sum.
  for (const double theta : {0.0, 1.0, 2.5, -2.0}) {
    std::complex<double> i_sum = 0;
    for (int k = 1; k <= 400; ++k) {
      const double a = w.Harmonic(k);
      const std::complex<double> br(1, k * c.branch.rd * c.branch.bd);
      const std::complex<double> y =
          std::complex<double>(1, k * c.b) + std::complex<double>(0, k * c.branch.bd) / br;
      i_sum += a / (std::complex<double>(0, k * c.x) + 1.0 / y) * std::polar(1.0, k * theta);
    }
    EXPECT_NEAR(network.SteadyAt(theta).i, 1 + i_sum.real(), 1e-6) << theta;
  }
}

// The worst instant against every one of a fine grid of instants over the
// cycle: none gives more (within what the grid between them misses), and
// what it reports is what switching on there gives.
TEST_P(DampedNetworkTest, TheWorstInstantIsTheWorstOfTheCycle) {
  const DampedCase& c = GetParam();
  const RectifierWaveform w = MakeRectifierWaveform(c.m, c.em1_over_eo);
  const DampedNetwork network(w, c.x, c.b, c.branch);
  const DampedFigures f = RateDampedNetwork(w, c.x, c.b, c.branch);
  DampedPowerOn grid{0, 0, 0, -1e300, false};
  constexpr int kInstants = 240;
  for (int k = 0; k < kInstants; ++k) {
    const DampedPowerOn p = DampedPowerOnPeaks(network, w.pieces[0].start + 2 * pi * k / kInstants);
    grid = {std::max(grid.i_peak, p.i_peak), std::max(grid.u_peak, p.u_peak),
            std::max(grid.ud_peak, p.ud_peak), std::max(grid.e_rd, p.e_rd), false};
  }
  const DampedPowerOn crest = DampedPowerOnPeaks(network, 0);
  const auto expect_worst = [](double figure, double on_grid, double at_crest, const char* what) {
    EXPECT_GE(figure, on_grid * (1 - 1e-5)) << what;
    EXPECT_LE(figure, on_grid * (1 + 1e-3)) << what;
    EXPECT_GE(figure, at_crest) << what;
  };
  expect_worst(f.i_power_on, grid.i_peak, crest.i_peak, "choke current");
  expect_worst(f.u_power_on, grid.u_peak, crest.u_peak, "capacitor voltage");
  expect_worst(f.ud_max, std::max(grid.ud_peak, w.Crest()), crest.ud_peak, "Cd's voltage");
  EXPECT_LE(grid.ud_peak, grid.u_peak);
  expect_worst(f.e_rd_power_on, grid.e_rd, crest.e_rd, "Rd's energy");
  EXPECT_NEAR(DampedPowerOnPeaks(network, f.i_theta).i_peak, f.i_power_on, 1e-12 * f.i_power_on);
  EXPECT_NEAR(DampedPowerOnPeaks(network, f.u_theta).u_peak, f.u_power_on, 1e-12 * f.u_power_on);
  EXPECT_NEAR(DampedPowerOnPeaks(network, f.e_theta).e_rd, f.e_rd_power_on,
              1e-12 * std::abs(f.e_rd_power_on));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DampedNetworkTest,
    testing::Values(
        // 2 100 8 12 20 2 at L1 with its branch for 6 dB: the surge drives the
        // choke current below zero.
        DampedCase{"two_pulses_at_l1", 2, 8.0 / 12, 0.6944, 30.22, {0.1661, 45.37}},
        DampedCase{"six_pulses_at_l1", 6, 2.0 / 35, 0.0809, 136, {0.0162, 300}},
        DampedCase{"three_pulses_low_q", 3, 0.25, 0.559, 10.3, {0.177, 25.4}},
        // A heavy branch and a large choke keep it conducting: the transient
        // dies away within the linear model.
        DampedCase{"two_pulses_heavily_damped", 2, 2.0 / 3, 1, 4, {0.5, 16}},
        // Half-wave: two pieces per period, one of them without input.
        DampedCase{"half_wave", 1, pi / 2, 4, 4, {1, 16}},
        // 2 100 149.4 197.4 3.487 10.18: Em1 above the ideal rectifier's, its
        // voltage below zero about the cusp. Switched on at 0.31 rad before
        // the cusp the choke stops only after two ripple periods, past the
        // first swing.
        DampedCase{"em1_above_the_ideal",
                   2,
                   0.75683890577507595,
                   0.96806073580431562,
                   4.493446849788949,
                   {2.8453977759019948, 0.79658115000097451},
                   -2.945243113}),
    [](const testing::TestParamInfo<DampedCase>& info) { return std::string(info.param.name); });

// Where the rectifier's voltage is below the discharged capacitor's, nothing
// conducts until it rises through zero: switching on there is switching on
// where it rises.
TEST(DampedNetwork, SwitchedOnWhileTheVoltageIsBelowZeroItConductsFromItsRise) {
  const RectifierWaveform w = MakeRectifierWaveform(2, 0.75683890577507595);
  const DampedNetwork network(w, 0.96806073580431562, 4.493446849788949,
                              {2.8453977759019948, 0.79658115000097451});
  const WaveformPiece& cap = w.pieces[0];
  const double rise = -std::acos(-cap.c0 / cap.c1) / cap.nu;
  ASSERT_GT(rise, -pi);
  const DampedPowerOn there = DampedPowerOnPeaks(network, rise);
  for (const double below : {-pi + 1e-3, (rise - pi) / 2, pi - 1e-3}) {
    const DampedPowerOn p = DampedPowerOnPeaks(network, below);
    EXPECT_NEAR(p.i_peak, there.i_peak, 1e-12 * there.i_peak) << below;
    EXPECT_NEAR(p.e_rd, there.e_rd, 1e-12 * std::abs(there.e_rd)) << below;
  }
  const Integrated r = IntegrateFromRest(w, network.X(), network.B(), network.Branch(), rise, 80);
  EXPECT_NEAR(there.i_peak, r.i_peak, 1e-4 * r.i_peak);
  EXPECT_NEAR(there.e_rd, r.energy, 1e-4 * std::abs(r.energy));
}

// e^(Aτ) in closed form against its Taylor series summed in long double over
// halvings of τ, where those are few enough to keep its digits, and against
// e^(A(s+t)) = e^(As)·e^(At) beyond: for an oscillating pair, three real
// eigenvalues, a double one, a branch far faster than the rest, and three
// that nearly meet (the closed form while it keeps its digits, then the
// series).
struct ResponseCase {
  const char* name;
  double x, b;
  DampingBranch branch;
  bool closed;
};

class ResponseTest : public testing::TestWithParam<ResponseCase> {};

using LongMatrix = std::array<std::array<long double, 3>, 3>;

LongMatrix TaylorExponential(const Matrix3& a, double tau) {
  double norm = 0;
  for (const auto& row : a)
    norm = std::max(norm, std::abs(row[0]) + std::abs(row[1]) + std::abs(row[2]));
  int halvings = 0;
  while (norm * tau / std::ldexp(1.0, halvings) > 0.5) ++halvings;
  const long double scale = tau / std::ldexp(1.0L, halvings);
  const auto times = [](const LongMatrix& p, const LongMatrix& q) {
    LongMatrix r{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) r[i][j] += p[i][k] * q[k][j];
    return r;
  };
  LongMatrix sum{}, term{}, scaled{};
  for (int i = 0; i < 3; ++i) {
    sum[i][i] = term[i][i] = 1;
    for (int j = 0; j < 3; ++j) scaled[i][j] = a[i][j] * scale;
  }
  for (int n = 1; n <= 40; ++n) {
    term = times(term, scaled);
    for (auto& row : term)
      for (auto& e : row) e /= n;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) sum[i][j] += term[i][j];
  }
  for (int s = 0; s < halvings; ++s) sum = times(sum, sum);
  return sum;
}

void ExpectClose(const Matrix3& e, const LongMatrix& expected, double tolerance,
                 const std::string& what) {
  long double largest = 0;
  for (const auto& row : expected)
    for (const long double v : row) largest = std::max(largest, std::abs(v));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(e[i][j], static_cast<double>(expected[i][j]),
                  tolerance * static_cast<double>(largest))
          << what << " at " << i << j;
}

TEST_P(ResponseTest, IsTheMatrixExponential) {
  const ResponseCase& c = GetParam();
  const DampedNetwork network(MakeRectifierWaveform(2, 2.0 / 3), c.x, c.b, c.branch);
  EXPECT_EQ(network.ClosedForm(), c.closed);
  for (const double tau : {1e-3, 0.3, 2.0})
    ExpectClose(network.Response(tau), TaylorExponential(network.System(), tau), 1e-9,
                "tau " + std::to_string(tau));
  for (const auto& [s, t] : {std::pair{2.0, 0.3}, std::pair{2.0, 25.0}, std::pair{25.0, 25.0}}) {
    const Matrix3 es = network.Response(s), et = network.Response(t);
    LongMatrix product{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) product[i][j] += static_cast<long double>(es[i][k]) * et[k][j];
    ExpectClose(network.Response(s + t), product, 1e-9,
                "tau " + std::to_string(s) + " + " + std::to_string(t));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Networks, ResponseTest,
    testing::Values(ResponseCase{"an_oscillating_pair", 0.6944, 30.22, {0.1661, 45.37}, true},
                    ResponseCase{"three_real", 1, 4, {0.5, 16}, true},
                    // (λ + 1)²·(λ + 3): the pair's roots coincide.
                    ResponseCase{"a_double_root", 1, 0.25, {16, 1.0 / 12}, true},
                    ResponseCase{"a_fast_branch", 0.6944, 30.22, {1, 1e-9 * 30.22}, true},
                    // (λ + 1)³ but for a part in 10^5 of rd, then in 10^7.
                    ResponseCase{"near_a_triple_root", 1, 0.5, {4 + 4e-5, 0.5}, true},
                    ResponseCase{"nearer_a_triple_root", 1, 0.5, {4 + 4e-7, 0.5}, false}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

// With a negligible branch the damped network is the undamped one, instant
// by instant and at the worst.
TEST(DampedNetwork, ANegligibleBranchLeavesTheUndampedFigures) {
  const RectifierWaveform w = MakeRectifierWaveform(2, 8.0 / 12);
  const double x = 0.6944, b = 30.22;
  const DampingBranch branch{1, 1e-9 * b};
  const DampedNetwork network(w, x, b, branch);
  const SteadyState steady(w, x, b);
  for (const double theta0 : {0.0, 0.7, -2.2}) {
    const PowerOn undamped = PowerOnPeaks(steady, theta0);
    const DampedPowerOn damped = DampedPowerOnPeaks(network, theta0);
    EXPECT_NEAR(damped.i_peak, undamped.i_peak, 1e-5 * undamped.i_peak) << theta0;
    EXPECT_NEAR(damped.u_peak, undamped.u_peak, 1e-5 * undamped.u_peak) << theta0;
  }
  const DampedFigures f = RateDampedNetwork(w, x, b, branch);
  const WorstPowerOn worst = WorstPowerOnPeaks(steady);
  EXPECT_NEAR(f.ic_rms, RmsFromHarmonics(w, x, b).capacitor, 1e-6);
  EXPECT_NEAR(f.i_power_on, worst.peaks.i_peak, 1e-4 * worst.peaks.i_peak);
  EXPECT_NEAR(f.u_power_on, worst.peaks.u_peak, 2e-3 * worst.peaks.u_peak);
  EXPECT_GE(f.u_power_on, worst.peaks.u_peak * (1 - 1e-5));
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
  EXPECT_EQ(Human(row, std::nullopt, "IL_power_on_damped"), "18.27 A");
  EXPECT_EQ(Human(row, std::nullopt, "E_Rd_power_on"), "1.114 J");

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
        // 18.3 A with the branch, at its worst instant: 9.1 x In.
        WarningCase{
            "an_ordinary_design", {2, 100, 8, 12, 20, 2}, {}, {kPowerOn, kCapacitance, kStored}},
        WarningCase{"q_of_a_billion",
                    {2, 100, 8, 12, 1e9, 2},
                    {kPowerOn + "69.68 kA, 34839 x In (above 10 x In): limit it with a soft-start "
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
