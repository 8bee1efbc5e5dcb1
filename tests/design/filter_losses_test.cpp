// The choke's resistance and the capacitor's ESR in the network: its exact
// piecewise solution against the rectifier's harmonics through the lossy
// impedances (written out here as circuit theory gives them), the design's
// L1 and C1 with the losses, and the lossless figures as the losses vanish.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include <gtest/gtest.h>

#include "design/chart/gain_chart.h"
#include "design/model/evaluation.h"
#include "design/model/filter_network.h"
#include "design/model/filter_ratings.h"
#include "design/model/rectifier.h"
#include "design/session/session.h"

namespace quembrel::design {
namespace {

using Complex = std::complex<double>;

DesignInputs Inputs(double m, double fc, double em1, double eo, double q, double in) {
  return {m, fc, em1, eo, q, in};
}

struct LossyCase {
  double m, em1_over_eo, q;
  NetworkLosses losses;
};

class LossyNetworkTest : public testing::TestWithParam<LossyCase> {};

// The k-th harmonic's choke current and capacitor voltage (normalised): the
// choke r + j·k·x in series with the load 1 across the capacitor's branch
// e + 1/(j·k·b), the branch's current by the current divider.
struct Harmonic {
  Complex i, u, load;
};
Harmonic Through(double a, int k, double x, double b, NetworkLosses l) {
  const Complex zc = l.e + 1.0 / Complex(0, k * b);
  const Complex parallel = zc / (1.0 + zc);
  const Complex i = a / (Complex(l.r, k * x) + parallel);
  const Complex ic = i / (1.0 + zc);
  return {i, ic / Complex(0, k * b), i * parallel};
}

TEST_P(LossyNetworkTest, L1AndC1AgreeWithTheHarmonicSum) {
  const LossyCase& c = GetParam();
  const RectifierWaveform waveform = MakeRectifierWaveform(c.m, c.em1_over_eo);
  const std::optional<double> critical = CriticalX(waveform, c.q, c.losses);
  ASSERT_TRUE(critical.has_value());
  const double x = *critical;
  const std::optional<double> b = SmoothingCapacitance(x, c.q, c.losses);
  ASSERT_TRUE(b.has_value());
  // q is the fundamental at the input over that at the load.
  EXPECT_NEAR(1 / std::abs(Through(1, 1, x, *b, c.losses).load), c.q, 1e-9 * c.q);
  EXPECT_NEAR(Smoothing(x, *b, c.losses), c.q, 1e-9 * c.q);

  // The choke current and the capacitor voltage over a period from 3000
  // harmonics (cosines from the crest); the choke's resistance takes its
  // share of the DC.
  const SteadyState steady(waveform, x, *b, c.losses);
  constexpr int kPoints = 2000;
  double lowest = 1e300, highest = -1e300, worst_u = 0, worst_i = 0;
  for (int p = 0; p < kPoints; ++p) {
    const double theta = 2 * std::numbers::pi * p / kPoints;
    double i = 1 / (1 + c.losses.r), u = i;
    for (int k = 1; k <= 3000; ++k) {
      const double a = waveform.Harmonic(k);
      if (a == 0) continue;
      const Harmonic h = Through(a, k, x, *b, c.losses);
      const Complex turn = std::polar(1.0, k * theta);
      i += (h.i * turn).real();
      u += (h.u * turn).real();
    }
    lowest = std::min(lowest, i);
    highest = std::max(highest, i);
    const NetworkState s = steady.At(theta);
    worst_i = std::max(worst_i, std::abs(s.i - i));
    worst_u = std::max(worst_u, std::abs(s.u - u));
  }
  EXPECT_LT(worst_i, 1e-5);
  EXPECT_LT(worst_u, 1e-6);
  // At L1 the lowest point touches zero (the sampled sum lies a little above).
  EXPECT_NEAR(lowest, 0, 2e-4);
  EXPECT_GE(lowest, -1e-5);
  const SteadyState::Extremes extremes = steady.AllExtremes();
  EXPECT_NEAR(extremes.lowest_current.value, 0, 1e-9);
  EXPECT_NEAR(extremes.highest_current.value, highest, 1e-4 * highest);
}

INSTANTIATE_TEST_SUITE_P(Rectifiers, LossyNetworkTest,
                         testing::Values(LossyCase{2, 2.0 / 3, 20, {0.03, 0.005}},
                                         LossyCase{2, 2.0 / 3, 200, {0.03, 0.0005}},
                                         LossyCase{3, 0.25, 5, {0.1, 0.02}},
                                         LossyCase{6, 2.0 / 35, 10, {0.01, 0.001}},
                                         LossyCase{1, std::numbers::pi / 2, 5, {0.05, 0.01}},
                                         LossyCase{2, 2.0 / 3, 1.5, {0.2, 0}},
                                         LossyCase{12, 2.0 / 143, 50, {0, 0.0001}}));

// As the losses vanish every figure of the design tends to the lossless one,
// which has forms of its own: a lossy form that does not reduce to it fails.
TEST(LossyDesign, TendsToTheLosslessDesignAsTheLossesVanish) {
  for (const DesignInputs& inputs :
       {Inputs(2, 100, 8, 12, 20, 2), Inputs(3, 150, 25, 100, 5, 1),
        Inputs(6, 300, 30.857142857142857, 540, 10, 20), Inputs(1, 50, 18.85, 12, 10, 1),
        Inputs(2, 100, 8, 12, 1.5, 2)}) {
    DesignOptions lossless, lossy;
    lossy.choke_resistance = 1e-9 * inputs[3] / inputs[5];
    lossy.esr = 1e-9 * inputs[3] / inputs[5];
    const DesignRow a = EvaluateDesign(inputs, lossless), b = EvaluateDesign(inputs, lossy);
    const auto near = [&](double lossy_value, double value, const char* what) {
      EXPECT_NEAR(lossy_value, value, 1e-5 * std::abs(value) + 1e-12)
          << what << " for m " << inputs[0] << ", q " << inputs[4];
    };
    near(b.design.L1, a.design.L1, "L1");
    near(b.design.C1, a.design.C1, "C1");
    const FilterRatings &r = b.ratings, &s = a.ratings;
    near(r.q, s.q, "q");
    near(r.IL_peak, s.IL_peak, "IL_peak");
    near(r.IL_rms, s.IL_rms, "IL_rms");
    near(r.IC_rms, s.IC_rms, "IC_rms");
    near(r.IL_power_on, s.IL_power_on, "IL_power_on");
    near(r.VC_power_on, s.VC_power_on, "VC_power_on");
    near(r.VC_power_on_no_load, s.VC_power_on_no_load, "VC_power_on_no_load");
    near(r.VC_load_removed, s.VC_load_removed, "VC_load_removed");
    near(r.In_min, s.In_min, "In_min");
    near(r.peak_dB, s.peak_dB, "peak_dB");
    near(r.f_peak, s.f_peak, "f_peak");
    near(r.Eo_load, s.Eo_load, "Eo_load");
    ASSERT_EQ(r.damping.has_value(), s.damping.has_value());
    if (r.damping) {
      near(r.damping->Rd, s.damping->Rd, "Rd");
      near(r.damping->Cd, s.damping->Cd, "Cd");
      near(r.damping->q, s.damping->q, "q_damped");
      near(r.damping->ICd_rms, s.damping->ICd_rms, "ICd_rms");
      near(r.damping->P_Rd, s.damping->P_Rd, "P_Rd");
      // Sampled and searched, against the lossless network's closed forms.
      const auto sampled = [&](double lossy_value, double value, const char* what) {
        EXPECT_NEAR(lossy_value, value, 1e-3 * std::abs(value)) << what << " for m " << inputs[0];
      };
      sampled(r.damping->IL_power_on, s.damping->IL_power_on, "IL_power_on_damped");
      sampled(r.damping->VC_power_on, s.damping->VC_power_on, "VC_power_on_damped");
      sampled(r.damping->E_Rd_power_on, s.damping->E_Rd_power_on, "E_Rd_power_on");
      sampled(r.damping->VCd_max, s.damping->VCd_max, "VCd_max");
    }
  }
}

// The choke's resistance lowers the DC current through the choke and hardly
// the ripple's: L1 rises with it, for every rectifier, while it is small
// beside Rn. A large one smooths alone (an RC filter): a 6-pulse bridge's
// dips stay above the output through 20 % of Rn, and no choke is needed.
TEST(LossyDesign, TheChokesResistanceRaisesL1) {
  for (const DesignInputs& inputs :
       {Inputs(1, 50, 18.85, 12, 10, 1), Inputs(2, 100, 8, 12, 20, 2),
        Inputs(3, 150, 25, 100, 5, 1), Inputs(6, 300, 30.857142857142857, 540, 10, 20)}) {
    const double rn = inputs[3] / inputs[5];
    double last = ComputeDesign(inputs).L1;
    for (const double share : {0.005, 0.01, 0.02}) {
      const double l1 = ComputeDesign(inputs, {share * rn, 0}).L1;
      EXPECT_GT(l1, last * (1 + share / 10)) << "m " << inputs[0] << ", R " << share << " Rn";
      last = l1;
    }
  }
  try {
    ComputeDesign(Inputs(6, 300, 30.857142857142857, 540, 10, 20), {0.2 * 27, 0});
    FAIL() << "a design";
  } catch (const DesignError& e) {
    EXPECT_NE(std::string(e.what()).find("no choke"), std::string::npos) << e.what();
  }
}

// Without a closed form the lossy peak is searched: it is the highest gain of
// a dense scan, with and without a branch, and the gain chart marks it.
TEST(LossyDesign, ThePeakIsTheHighestGainOverFrequency) {
  const NetworkLosses losses{0.03, 0.005};
  for (const DampingBranch branch : {DampingBranch{}, DampingBranch{0.17, 9.1}}) {
    const double x = 0.71, b = 29.6;
    const GainPeak peak = PeakGain(x, b, branch, losses);
    double best = 0, best_w = 0;
    for (int k = 0; k <= 200000; ++k) {
      const double w = 0.01 * std::pow(10.0, 3.0 * k / 200000);
      const double g = Gain(w, x, b, branch, losses);
      if (g > best) best = g, best_w = w;
    }
    // At least the scan's best, and beyond it by no more than its steps allow.
    EXPECT_LE(peak.gain, best * (1 + 1e-6)) << branch.bd;
    EXPECT_NEAR(peak.w, best_w, 1e-4 * best_w) << branch.bd;
    EXPECT_GE(peak.gain, best * (1 - 1e-12)) << branch.bd;
  }
  DesignOptions options;
  options.choke_resistance = 0.18;
  options.esr = 0.03;
  const DesignRow row = EvaluateDesign(Inputs(2, 100, 8, 12, 20, 2), options);
  const ChartData chart = GainChartData(row);
  ASSERT_FALSE(chart.marks.empty());
  EXPECT_NEAR(chart.marks[0].y, row.ratings.peak_dB, 1e-9);
  EXPECT_EQ(chart.marks[0].x, row.ratings.f_peak);
}

// The ESR leaves the capacitor's branch at least e: where that lets no
// capacitor give q with a choke that keeps conduction continuous, there is
// no design, and the reason names the ESR.
TEST(LossyDesign, AnESRThatCapsTheSmoothingIsNoDesign) {
  try {
    ComputeDesign(Inputs(2, 100, 8, 12, 200, 2), {0.18, 0.03});
    FAIL() << "a design";
  } catch (const DesignError& e) {
    EXPECT_NE(std::string(e.what()).find("ESR"), std::string::npos) << e.what();
  }
}

// Below 1 + R/Rn the choke's resistance and the load smooth enough alone.
TEST(LossyDesign, AQTheDividerAloneGivesIsNoDesign) {
  // R = 0.1·Rn.
  for (const double q : {1.05, 1.09}) {
    try {
      ComputeDesign(Inputs(2, 100, 8, 12, q, 2), {0.6, 0.01});
      FAIL() << "a design at q " << q;
    } catch (const DesignError& e) {
      EXPECT_NE(std::string(e.what()).find("smooths by more than q"), std::string::npos)
          << e.what();
    }
  }
  EXPECT_GT(ComputeDesign(Inputs(2, 100, 8, 12, 1.15, 2), {0.6, 0.01}).L1, 0);
}

// The session hands the fields' losses to the design for every rectifier,
// so the designer, the page and quembrel-calc show the same L1.
TEST(LossyDesign, TheSessionDesignsWithTheFieldsLosses) {
  SessionRequest request;
  request.texts = {"2", "100", "8", "12", "20", "2"};
  request.source[static_cast<std::size_t>(SourceField::kChokeResistance)] = "0.18";
  request.esr = "30m";
  DesignSession session;
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.row.has_value()) << a.reason;
  const Design expected = ComputeDesign(Inputs(2, 100, 8, 12, 20, 2), {0.18, 0.03});
  EXPECT_EQ(a.row->design.L1, expected.L1);
  EXPECT_EQ(a.row->design.C1, expected.C1);
  EXPECT_GT(a.row->design.L1, ComputeDesign(Inputs(2, 100, 8, 12, 20, 2)).L1);
}

}  // namespace
}  // namespace quembrel::design
