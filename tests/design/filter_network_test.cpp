// The network's exact piecewise solution against filter_reference.py, which
// sums the rectifier's harmonics, integrates over time and sweeps frequency
// instead; and the properties that define L1, the damping and the light load.
#include "design/model/filter_network.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

#include <gtest/gtest.h>

#include "design/model/filter_ratings.h"
#include "design/model/rectifier.h"
#include "design/model/si_design.h"
#include "design/table/design_table.h"

namespace quembrel::design {
namespace {

// Everything is normalised: x is ωL/Rn, b is ωRnC, currents are over In and frequencies over the
// ripple frequency. One row therefore stands for every design with the same m, em1_over_eo and q.
struct NetworkCase {
  double m, em1_over_eo, q;
  double x, b;                  // the critical design
  double i_peak, i_rms, c_rms;  // steady state, over In
  double i_power_on, u_power_on;
  double peak_gain, peak_w;
};

class NetworkCaseTest : public testing::TestWithParam<NetworkCase> {};

// The tolerance scales with the expected value, so an expected zero would demand exact equality.
// Currents that should be zero are checked with an absolute tolerance instead.
void ExpectRelative(double actual, double expected, double tolerance, const char* what) {
  EXPECT_NEAR(actual, expected, std::abs(expected) * tolerance) << what;
}

TEST_P(NetworkCaseTest, AgreesWithTheHarmonicReference) {
  const NetworkCase& c = GetParam();
  const RectifierWaveform waveform = MakeRectifierWaveform(c.m, c.em1_over_eo);
  const std::optional<double> critical = CriticalX(waveform, c.q);
  ASSERT_TRUE(critical.has_value());
  const double x = *critical;
  // Smoothing is |1 - xb + jx|, so q² = (xb - 1)² + x², solved here for the root with xb above 1.
  // It needs x no larger than q. First row: (1 + √(400 - 0.482)) / 0.6945 = 30.22.
  const double b = (1 + std::sqrt(c.q * c.q - x * x)) / x;
  ExpectRelative(x, c.x, 1e-7, "x");
  ExpectRelative(b, c.b, 1e-7, "b");
  EXPECT_NEAR(Smoothing(x, b), c.q, c.q * 1e-12);

  const SteadyState steady(waveform, x, b);
  // This defines the critical choke: at x the lowest current just touches zero. The check on
  // AllExtremes below must find the same point along with the peak.
  EXPECT_NEAR(steady.LowestCurrent().value, 0, 1e-9);
  const SteadyState::Extremes extremes = steady.AllExtremes();
  EXPECT_NEAR(extremes.lowest_current.value, 0, 1e-9);
  ExpectRelative(extremes.highest_current.value, c.i_peak, 1e-7, "IL_peak");
  // The capacitor carries nearly all of the choke's ripple. In the first row √(1.2301² - 1) =
  // 0.7163 against 0.7160 for the capacitor; the load takes the small rest.
  const RmsCurrents rms = RmsFromHarmonics(waveform, x, b);
  ExpectRelative(rms.choke, c.i_rms, 1e-6, "IL_rms");
  ExpectRelative(rms.capacitor, c.c_rms, 1e-6, "IC_rms");
  // RK4 on a fixed step and a sampled peak: four digits.
  const PowerOn power_on = PowerOnPeaks(steady);
  ExpectRelative(power_on.i_peak, c.i_power_on, 1e-4, "IL_power_on");
  ExpectRelative(power_on.u_peak, c.u_power_on, 1e-4, "VC at power-on");
  const GainPeak peak = PeakGain(x, b);
  ExpectRelative(peak.gain, c.peak_gain, 1e-6, "peak gain");
  // Looser than the gain's tolerance because the curve is flat at its maximum: a tiny difference
  // in height moves the frequency much further.
  ExpectRelative(peak.w, c.peak_w, 1e-3, "peak frequency");
}

TEST_P(NetworkCaseTest, ConductionIsContinuousJustAboveL1AndNotBelow) {
  const NetworkCase& c = GetParam();
  const RectifierWaveform waveform = MakeRectifierWaveform(c.m, c.em1_over_eo);
  // b is worked out again for each x, so the smoothing stays at q and only the choke's share
  // changes. The solution assumes steady conduction, so a negative lowest current means the
  // rectifier would really have stopped conducting.
  const auto lowest = [&](double x) {
    return SteadyState(waveform, x, (1 + std::sqrt(c.q * c.q - x * x)) / x).LowestCurrent().value;
  };
  // Above q the square root in b has no real value. The row with q = 1.05 gets there: 1.04637 ·
  // 1.01 = 1.0568. The check below L1 needs no such guard, as its x is smaller still.
  if (c.x * 1.01 < c.q) {
    EXPECT_GT(lowest(c.x * 1.01), 0);
  }
  EXPECT_LT(lowest(c.x * 0.99), 0);
}

// filter_reference.py's output.
INSTANTIATE_TEST_SUITE_P(
    Rectifiers, NetworkCaseTest,
    testing::Values(
        NetworkCase{2, 0.66666666666666663, 20, 0.694478358269, 30.2211560786, 1.999430275,
                    1.230100291, 0.7159537881, 7.6136686, 1.7834009, 6.6157225, 0.21702295},
        NetworkCase{3, 0.25, 5, 0.298073249253, 20.099446498, 1.996443002, 1.229529214,
                    0.7144850376, 7.6587666, 1.7895478, 8.226917, 0.40703365},
        NetworkCase{6, 0.057142592592592592, 10, 0.0624356393166, 176.1783047, 1.999765518,
                    1.230459838, 0.7169484168, 52.31136, 1.9686174, 53.122581, 0.3014873},
        NetworkCase{12, 0.013986013986013986, 50, 0.0141829032463, 3595.87858021, 1.999997523,
                    1.230559911, 0.7171315461, 502.70374, 1.9968848, 503.52397, 0.14002787},
        NetworkCase{1, 1.5707963267948966, 5, 1.98230184384, 2.82008474337, 2.03521476, 1.207233812,
                    0.6384304856, 2.3352817, 1.4648303, 1.3137467, 0.34060573},
        NetworkCase{2, 0.66666666666666663, 1.05, 1.04637024801, 1.03905030482, 1.850731397,
                    1.192665499, 0.4693591341, 1.800621, 1.5798061, 1.152008, 0.67575434},
        NetworkCase{2, 0.10000000000000001, 100, 0.100190677521, 1008.07732125, 1.999996478,
                    1.230294071, 0.7166749617, 100.86219, 1.9825732, 100.30871, 0.099501271}));

struct SwitchOnCase {
  double m, q;
};

class SwitchOnTest : public testing::TestWithParam<SwitchOnCase> {
 protected:
  SteadyState Steady() const {
    const SwitchOnCase& c = GetParam();
    const RectifierWaveform waveform = MakeRectifierWaveform(c.m, IdealEm1(c.m, 1));
    const double x = *CriticalX(waveform, c.q);
    return SteadyState(waveform, x, (1 + std::sqrt(c.q * c.q - x * x)) / x);
  }
};

// The worst instant against every one of a fine grid of instants over the
// cycle: no instant gives more (within what the grid between them misses),
// and the crest is one of them.
TEST_P(SwitchOnTest, TheWorstInstantIsTheWorstOfTheCycle) {
  const SteadyState steady = Steady();
  const double start = steady.Waveform().pieces[0].start;
  const WorstPowerOn worst = WorstPowerOnPeaks(steady);
  const WorstNoLoad no_load = WorstPowerOnNoLoad(steady);
  double i_peak = 0, u_peak = 0, u_no_load = 0;
  constexpr int kInstants = 240;
  for (int k = 0; k < kInstants; ++k) {
    const double theta = start + 2 * std::numbers::pi * k / kInstants;
    const PowerOn p = PowerOnPeaks(steady, theta);
    i_peak = std::max(i_peak, p.i_peak);
    u_peak = std::max(u_peak, p.u_peak);
    u_no_load = std::max(u_no_load, NoLoadPeak(steady, theta, {0, 0}));
  }
  EXPECT_GE(worst.peaks.i_peak, i_peak * (1 - 1e-4));
  EXPECT_LE(worst.peaks.i_peak, i_peak * (1 + 1e-4));
  EXPECT_GE(worst.peaks.u_peak, u_peak * (1 - 2e-3));
  EXPECT_LE(worst.peaks.u_peak, u_peak * (1 + 1e-4));
  EXPECT_GE(no_load.u_peak, u_no_load * (1 - 1e-3));
  EXPECT_LE(no_load.u_peak, u_no_load * (1 + 1e-4));
  // What it reports is what switching on there gives.
  EXPECT_NEAR(PowerOnPeaks(steady, worst.i_theta).i_peak, worst.peaks.i_peak,
              1e-9 * worst.peaks.i_peak);
  EXPECT_NEAR(NoLoadPeak(steady, no_load.theta, {0, 0}), no_load.u_peak, 1e-9 * no_load.u_peak);

  const PowerOn crest = PowerOnPeaks(steady);
  EXPECT_GE(worst.peaks.i_peak, crest.i_peak);
  EXPECT_GE(worst.peaks.u_peak, crest.u_peak);
  // Without the load nothing drains the capacitor: it rises at least as far,
  // and at least to the crest; taking the load off in steady state leaves it
  // at least at the crest too.
  EXPECT_GE(no_load.u_peak, worst.peaks.u_peak);
  EXPECT_GE(no_load.u_peak, steady.Waveform().Crest());
  EXPECT_GE(WorstLoadRemoved(steady).u_peak, steady.Waveform().Crest());
}

INSTANTIATE_TEST_SUITE_P(Rectifiers, SwitchOnTest,
                         testing::Values(SwitchOnCase{1, 5}, SwitchOnCase{2, 20},
                                         SwitchOnCase{2, 1.5}, SwitchOnCase{3, 5},
                                         SwitchOnCase{3, 50}, SwitchOnCase{6, 100}));

TEST(NoLoad, ADirectVoltageSwingsAsTheUndampedNetworkDoes) {
  // With no ripple the input is Eo itself: from rest the capacitor swings to
  // twice it; from the loaded steady state (In, Eo) to 1 + √(x/b), where the
  // choke's energy has moved into C.
  const RectifierWaveform flat = MakeRectifierWaveform(2, 0);
  for (const auto& [x, b] : {std::pair{0.7, 30.0}, std::pair{2.0, 1.5}, std::pair{0.05, 900.0}}) {
    const SteadyState steady(flat, x, b);
    EXPECT_NEAR(NoLoadPeak(steady, 0.3, {0, 0}), 2, 1e-9) << x;
    EXPECT_NEAR(NoLoadPeak(steady, 0.3, {1, 1}), 1 + std::sqrt(x / b), 1e-9) << x;
  }
  // The network's resonance on the rectifier's own frequency (w0 = 1/m)
  // gives what a resonance a hair away does, not 0/0.
  const RectifierWaveform two = MakeRectifierWaveform(2, IdealEm1(2, 1));
  const double x = 0.5;
  const double exact = NoLoadPeak(SteadyState(two, x, 4 / x), 0.2, {0, 0});
  const double near = NoLoadPeak(SteadyState(two, x, 4 * (1 + 1e-7) / x), 0.2, {0, 0});
  EXPECT_TRUE(std::isfinite(exact));
  EXPECT_NEAR(exact, near, 1e-5 * near);
}

TEST(Rectifier, IdealHarmonicsAndCrests) {
  // For m of 2 and up the expected value is 2·Eo/(m² - 1), here 24/3 = 8. That divides by zero at
  // m = 1, where half-wave rectification gives Eo·π/2 instead.
  EXPECT_DOUBLE_EQ(IdealEm1(2, 12), 8);
  EXPECT_DOUBLE_EQ(IdealEm1(6, 540), 2 * 540.0 / 35);
  EXPECT_DOUBLE_EQ(IdealEm1(1, 2), std::numbers::pi);
  EXPECT_DOUBLE_EQ(CrestRatio(2), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(CrestRatio(1), std::numbers::pi);
  // The waveform's own crest, and its mean over a period, which must be Eo.
  for (const double m : {1.0, 2.0, 3.0, 6.0, 12.0}) {
    const RectifierWaveform w = MakeRectifierWaveform(m, IdealEm1(m, 1));
    EXPECT_NEAR(w.At(0), CrestRatio(m), 1e-12) << m;
    double mean = 0;
    constexpr int kSteps = 100000;
    // Midpoints of equal steps over 2π, starting where the first piece does, so the sum covers
    // exactly one ripple period.
    for (int k = 0; k < kSteps; ++k)
      mean += w.At(w.pieces[0].start + 2 * std::numbers::pi * (k + 0.5) / kSteps);
    EXPECT_NEAR(mean / kSteps, 1, 1e-9) << m;
    EXPECT_NEAR(w.Harmonic(1), IdealEm1(m, 1), 1e-15) << m;
  }
}

TEST(Damping, SmallestOptimalBranchReachesTheTarget) {
  // 2 100 8 12 20 2 in the normalised form: an undamped peak of 16.4 dB.
  const double x = 0.694478358269, b = 30.2211560786;
  for (const double target_db : {6.0, 3.0, 10.0}) {
    // Decibels to a plain ratio, as the gains are ratios: 6 dB is about 1.995.
    const double target = std::pow(10, target_db / 20);
    const DampingDesign d = OptimalDamping(x, b, target);
    EXPECT_LE(d.peak.gain, target * (1 + 1e-9)) << target_db;
    // Shows that n is the smallest that works, to within 2%: a slightly smaller branch must miss
    // the target even with the best resistance for its own size.
    const double smaller = d.n * 0.98;
    const DampingBranch branch{OptimalDampingResistance(smaller, x, b), smaller * b};
    EXPECT_GT(PeakGain(x, b, branch).gain, target) << target_db;
    // Middlebrook's optimum without a load: Rd = R0·√((2+n)(4+3n)/(2n²(4+n))).
    const double n = d.n;
    // √(x/b) is R0 = √(L/C) over Rn, which puts the formula in the same normalised units as rd.
    EXPECT_NEAR(d.branch.rd,
                std::sqrt(x / b) * std::sqrt((2 + n) * (4 + 3 * n) / (2 * n * n * (4 + n))), 1e-12);
  }
  // A peak below the target needs no branch.
  EXPECT_EQ(OptimalDamping(x, b, 10).n, 0);
}

TEST(Damping, ThePeakWithABranchIsTheHighestGainOverFrequency) {
  // The cubic's roots against a dense search of the gain itself, for light,
  // optimal and heavy branches.
  const double x = 0.298073249253, b = 20.099446498;
  for (const double n : {1e-6, 0.3, 1.5, 8.0, 40.0}) {
    for (const double rd_factor : {0.2, 1.0, 5.0}) {
      // The factor detunes the resistance on purpose, so the peak search is tested away from the
      // optimum too.
      const DampingBranch branch{OptimalDampingResistance(n, x, b) * rd_factor, n * b};
      // Starts at 1, the gain at zero frequency, so a response that never rises above it has a
      // peak gain of 1.
      double best = 1, best_w = 0;
      for (int k = 0; k <= 200000; ++k) {
        // A logarithmic grid from 1e-3 to 1e7. Neighbours differ by about 1.2e-4 relative, which
        // is why the peak frequency is allowed 2e-4 below.
        const double w = std::pow(10, -3 + 5e-5 * k);
        const double g = Gain(w, x, b, branch);
        if (g > best) best = g, best_w = w;
      }
      const GainPeak peak = PeakGain(x, b, branch);
      EXPECT_NEAR(peak.gain, best, best * 1e-6) << n << " " << rd_factor;
      // Without a real peak above 1 the maximum has no definite frequency, so only its height is
      // compared.
      if (best > 1 + 1e-6) {
        EXPECT_NEAR(peak.w, best_w, best_w * 2e-4) << n << " " << rd_factor;
      }
    }
  }
  // A negligible branch gives the undamped closed form.
  const GainPeak exact = PeakGain(x, b);
  const GainPeak faint = PeakGain(x, b, {1e6, 1e-12});
  EXPECT_NEAR(faint.gain, exact.gain, exact.gain * 1e-9);
}

TEST(Ratings, LightLoadAndCapacitorVoltage) {
  // Standard parts above L1: conduction stays continuous down to In_min, and
  // there the lowest choke current is zero.
  DesignOptions options;
  options.series = ESeries::kE6;
  const DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, options);
  const FilterRatings& r = row.ratings;
  ASSERT_LT(r.In_min, 2);
  const double ratio = r.In_min / 2;
  const double x = row.design.omega * r.L / row.design.Rn,
               b = row.design.omega * row.design.Rn * r.C;
  const SteadyState at_lightest(MakeRectifierWaveform(2, 8.0 / 12), x * ratio, b / ratio);
  EXPECT_NEAR(at_lightest.LowestCurrent().value, 0, 1e-9);
  EXPECT_NEAR(r.R_bleeder, 12 / r.In_min, 1e-9);
  EXPECT_NEAR(r.Eo_no_load, 12 * std::numbers::pi / 2, 1e-12);
  EXPECT_GE(r.VC_max, r.Eo_no_load);
  EXPECT_EQ(r.VC_max,
            std::max({r.VC_power_on, r.VC_power_on_no_load, r.VC_load_removed, r.Eo_no_load}));
  EXPECT_EQ(r.VC_rated, RatedVoltage(r.VC_max));
  EXPECT_TRUE(r.continuous);
  // The design itself sits on the edge: In_min is In.
  const DesignRow design = EvaluateDesign({2, 100, 8, 12, 20, 2}, {});
  EXPECT_DOUBLE_EQ(design.ratings.In_min, 2);
}

TEST(Ratings, StandardRatedVoltages) {
  EXPECT_EQ(RatedVoltage(21.4), 25);
  EXPECT_EQ(RatedVoltage(6.3), 6.3);
  EXPECT_EQ(RatedVoltage(0.1), 6.3);
  // Ratings round up with no allowance for small excesses: 450.01 already needs 500. Above 630
  // there is no rating to return.
  EXPECT_EQ(RatedVoltage(450.01), 500);
  EXPECT_EQ(RatedVoltage(630), 630);
  EXPECT_FALSE(RatedVoltage(630.5).has_value());
}

TEST(Ratings, WarningsNameWhatToCheck) {
  const DesignRow high = EvaluateDesign({6, 300, 30.857, 540, 10, 20}, {});
  const auto warnings = DesignWarnings(high);
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_EQ(warnings[0].rfind("resonance peak of 34.5 dB at 90.45 Hz", 0), 0u) << warnings[0];
  EXPECT_EQ(warnings[1].rfind("the bleeder takes the full load", 0), 0u) << warnings[1];
  EXPECT_EQ(warnings[2].rfind("the capacitor sees 1.0", 0), 0u) << warnings[2];
  EXPECT_EQ(warnings[3].rfind("the choke current at power-on reaches 1.359 kA", 0), 0u)
      << warnings[3];
}

// Em1 against the ideal m-pulse rectifier's for Eo, beyond 1.5 times either
// way: π/2·Eo is what a half-wave rectifier always has, 2/3·Eo a full-wave.
TEST(Ratings, Em1WarnsFarFromTheIdealRectifiers) {
  struct Case {
    DesignInputs inputs;
    const char* warning;  // "" for none
  };
  const Case cases[] = {
      {{1, 50, 18.85, 12, 20, 2}, ""},  // the ideal half-wave, above Eo
      {{2, 100, 12, 12, 20, 2}, ""},    // 1.5 times: the edge
      {{2, 100, 24, 12, 20, 2},
       "Em1 is 3.00 times what an ideal 2-pulse rectifier gives for "
       "Eo (8.000 V)"},
      {{6, 300, 10, 540, 10, 20},
       "Em1 is 0.324 times what an ideal 6-pulse rectifier gives "
       "for Eo (30.86 V)"},
      {{3, 150, 4, 12, 20, 2}, ""},  // 1.33 times
  };
  DesignOptions relaxed;
  relaxed.damping_target_dB = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs[0]);
    std::string found;
    for (const std::string& w : DesignWarnings(EvaluateDesign(c.inputs, relaxed)))
      if (w.rfind("Em1", 0) == 0) found = w;
    EXPECT_EQ(found, c.warning);
  }
}

// Up to the highest m the figures keep their digits: the crest tends to
// Eo·(1 + (Em1/Eo)·π²/12) (the ripple becomes a parabola), and the choke's
// peak settles.
TEST(Ratings, TheHighestPulseCountKeepsItsDigits) {
  const DesignRow thousand = EvaluateDesign({1000, 100, 8, 12, 20, 2}, {});
  const DesignRow highest = EvaluateDesign({kHighestM, 100, 8, 12, 20, 2}, {});
  const double parabola = 12 * (1 + 8.0 / 12 * std::numbers::pi * std::numbers::pi / 12);
  EXPECT_NEAR(highest.ratings.Eo_no_load, parabola, 1e-6 * parabola);
  EXPECT_NEAR(highest.ratings.IL_peak, thousand.ratings.IL_peak, 1e-6 * thousand.ratings.IL_peak);
  EXPECT_NEAR(highest.ratings.IL_peak, 4, 0.01);
}

// A figure that has a value and is not a number fails the design, naming it.
TEST(Ratings, FiguresBeyondNumbersFailTheDesign) {
  struct Case {
    DesignInputs inputs;
    const char* figure;
  };
  const Case cases[] = {
      {{2, 100, 1e-300, 12, 20, 2}, "IL_min"},  // a ripple no double resolves
      {{2, 100, 8, 12, 20, 1e308}, "IL_peak"},  // twice In
  };
  for (const Case& c : cases) {
    try {
      EvaluateDesign(c.inputs, {});
      ADD_FAILURE() << "no DesignError for " << c.figure;
    } catch (const DesignError& e) {
      EXPECT_EQ(e.kind(), DesignError::Kind::kDesign);
      EXPECT_EQ(std::string(e.what()),
                std::string(c.figure) + " is beyond the range of numbers for these inputs");
    }
  }
}

// At L1 the choke current just touches zero, whatever q: the check allows
// for the steady state's rounding, which grows with q, and still catches a
// choke a thousandth too small.
TEST(Ratings, ContinuityAtL1HoldsAtEveryQ) {
  for (const double q : {1.2, 20.0, 1e4, 1e7, 1e9}) {
    SCOPED_TRACE(q);
    const DesignRow row = EvaluateDesign({2, 100, 8, 12, q, 2}, {});
    EXPECT_TRUE(row.ratings.continuous);
    for (const std::string& w : DesignWarnings(row))
      EXPECT_EQ(w.find("not continuous"), std::string::npos) << w;
    EXPECT_FALSE(RateFilter(row.design, 0.999 * row.design.L1, row.design.C1).continuous);
  }
}

// The bleeder dissipates VC_max²/R_bleeder. At L1 only the full load keeps
// conduction continuous, so the bleeder is the full load and says so; a
// larger choke lowers it and the warning goes.
TEST(Ratings, TheBleedersDissipationAndWhenItIsTheFullLoad) {
  const DesignRow row = EvaluateDesign({6, 300, 30.857142857, 540, 1.2, 30}, {});
  const FilterRatings& r = row.ratings;
  EXPECT_TRUE(r.bleeder_takes_full_load);
  EXPECT_NEAR(r.R_bleeder, 18, 1e-6);
  // Dissipated without load, at the rectifier's crest (565.5 V), not at a power-on peak.
  EXPECT_NEAR(r.Eo_no_load, 540 * std::numbers::pi / 3, 1e-6);
  EXPECT_NEAR(r.P_bleeder, r.Eo_no_load * r.Eo_no_load / 18, 1e-6 * r.P_bleeder);
  const auto bleeder_warning = [](const DesignRow& design_row) {
    for (const std::string& w : DesignWarnings(design_row))
      if (w.rfind("the bleeder takes the full load", 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(bleeder_warning(row));

  DesignRow larger = row;
  larger.ratings = RateFilter(row.design, 1.5 * row.design.L1, row.design.C1);
  EXPECT_FALSE(larger.ratings.bleeder_takes_full_load);
  EXPECT_LT(larger.ratings.In_min, 0.9 * 30);
  EXPECT_LT(larger.ratings.P_bleeder, 0.9 * r.P_bleeder);
  EXPECT_FALSE(bleeder_warning(larger));
}

// The unbalanced rectifier's exact Fourier integrals: balanced, the ripple's
// fundamental is the ideal Em1 (2/(m²−1) of the DC); one phase high, a star
// leaks at the mains frequency (for m = 2 exactly π·ε/4 of the DC: the
// raised half-wave ε·max(cos, 0) has a fundamental of ε/2), a bridge only at
// twice it.
TEST(Rectifier, UnbalancedSupplyLeaks) {
  for (const double m : {2.0, 3.0, 4.0, 6.0, 12.0}) {
    SCOPED_TRACE(m);
    const double dc = UnbalancedHarmonic(m, 0, 0);
    EXPECT_NEAR(UnbalancedHarmonic(m, 0, static_cast<int>(m)) / dc, IdealEm1(m, 1), 1e-12);
    EXPECT_NEAR(UnbalancedHarmonic(m, 0, 1) / dc, 0, 1e-12);
    const bool bridge = m == 6 || m == 12;
    const double at_mains = UnbalancedHarmonic(m, 0.02, 1) / dc;
    const double at_twice = UnbalancedHarmonic(m, 0.02, 2) / dc;
    if (bridge) {
      EXPECT_NEAR(at_mains, 0, 1e-12);
      EXPECT_GT(at_twice, 0.003);
    } else {
      EXPECT_GT(at_mains, 0.005);
    }
    const std::optional<SupplyLeak> leak = UnbalanceLeak(m);
    ASSERT_TRUE(leak.has_value());
    EXPECT_EQ(leak->harmonic, bridge ? 2 : 1);
    EXPECT_DOUBLE_EQ(leak->amplitude, bridge ? at_twice : at_mains);
  }
  EXPECT_NEAR(UnbalanceLeak(2)->amplitude, std::numbers::pi * 0.02 / 4, 1e-12);
  EXPECT_FALSE(UnbalanceLeak(1).has_value());
}

// A batch mixes rectifiers and unbalances: each answer is its own m's and
// unbalance's, whichever were asked before it, also once more of them have
// been asked than are kept.
TEST(Rectifier, SupplyLeakIsEachRectifiersWhateverWasAskedBefore) {
  const std::pair<double, double> asked[] = {
      {2, 0.02},  {3, 0.02},  {6, 0.02},  {12, 0.02}, {2, 0.05},  {24, 0.02}, {5, 0.02}, {7, 0.02},
      {9, 0.02},  {11, 0.02}, {13, 0.02}, {2, 0.02},  {6, 0.05},  {48, 0.02}, {3, 0.02}, {4, 0.1},
      {15, 0.02}, {17, 0.02}, {19, 0.02}, {21, 0.02}, {23, 0.02}, {12, 0.02}, {2, 0.05}, {6, 0.02}};
  for (const auto& [m, unbalance] : asked) {
    SCOPED_TRACE(testing::Message() << "m " << m << ", unbalance " << unbalance);
    const int harmonic = m == 6 || m == 12 ? 2 : 1;
    const std::optional<SupplyLeak> leak = UnbalanceLeak(m, unbalance);
    ASSERT_TRUE(leak.has_value());
    EXPECT_EQ(leak->harmonic, harmonic);
    EXPECT_EQ(leak->amplitude,
              UnbalancedHarmonic(m, unbalance, harmonic) / UnbalancedHarmonic(m, 0, 0));
  }
}

// Where each rectifier leaks, and the ripple there through the filter.
TEST(Ratings, SupplyLeakFrequencyAndRipple) {
  struct Case {
    DesignInputs inputs;
    double f_leak;  // 0: none
  };
  const Case cases[] = {{{1, 50, 18.85, 12, 20, 2}, 0},
                        {{2, 100, 8, 12, 20, 2}, 50},
                        {{3, 150, 3, 12, 20, 2}, 50},
                        {{6, 300, 30.857142857, 540, 10, 20}, 100},
                        {{12, 600, 7.552, 540, 10, 20}, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs[0]);
    const DesignRow row = EvaluateDesign(c.inputs, {});
    const FilterRatings& r = row.ratings;
    if (c.f_leak == 0) {
      EXPECT_FALSE(r.f_supply_leak || r.gain_supply_dB || r.ripple_unbalance);
      continue;
    }
    ASSERT_TRUE(r.f_supply_leak && r.gain_supply_dB && r.ripple_unbalance);
    EXPECT_NEAR(*r.f_supply_leak, c.f_leak, 1e-9);
    // The loaded L-section's gain there, 1/|1 − w²LC + jwL/Rn|, and the
    // input's leak through it.
    const Design& d = row.design;
    const double w = 2 * std::numbers::pi * c.f_leak;
    const double gain =
        1 / std::abs(std::complex<double>(1 - w * w * d.L1 * d.C1, w * d.L1 / d.Rn));
    EXPECT_NEAR(*r.gain_supply_dB, 20 * std::log10(gain), 1e-9);
    const double input_leak = UnbalanceLeak(d.m)->amplitude * d.Eo;
    EXPECT_NEAR(*r.ripple_unbalance, input_leak * gain, 1e-9 * input_leak);
  }
}

TEST(Ratings, IdealRectifierFromTheMains) {
  DesignInputs inputs{6, 0, 0, 540, 10, 20};
  // Reads m and Eo from the inputs, so they must be set first, and fills in the two zeros. The
  // ripple frequency is m times the mains: 6 · 50 = 300 Hz.
  SetIdealRectifier(inputs, 50);
  EXPECT_DOUBLE_EQ(At(inputs, Input::kFc), 300);
  EXPECT_DOUBLE_EQ(At(inputs, Input::kEm1), 2 * 540.0 / 35);
  DesignInputs half_wave{1, 0, 0, 10, 10, 1};
  SetIdealRectifier(half_wave, 60);
  EXPECT_DOUBLE_EQ(At(half_wave, Input::kFc), 60);
  EXPECT_DOUBLE_EQ(At(half_wave, Input::kEm1), std::numbers::pi * 5);
}

// Switched on without load at the worst instant, from the inputs as the
// batch reads them (m, fc, Em1, Eo, q, In): the figure over Eo, and the
// steady state it comes from.
struct NoLoadFromInputs {
  SteadyState steady;
  double figure;
};
NoLoadFromInputs NoLoadOf(const DesignInputs& inputs) {
  const Design d = ComputeDesign(inputs);
  SteadyState steady(MakeRectifierWaveform(d.m, d.Em1 / d.Eo), d.omega * d.L1 / d.Rn,
                     d.omega * d.Rn * d.C1);
  const double figure = WorstPowerOnNoLoad(steady).u_peak;
  return {std::move(steady), figure};
}

class WorstNoLoadTest : public testing::TestWithParam<DesignInputs> {};

// Against 20,000 switch-on instants over the cycle, each run as the search
// runs one; and a last-bit change of Em1 or Eo moves it no more than the
// search's own tolerance. The half-wave lines once fell to the crest at the
// instant conduction begins (up to 22 % low); the full-wave ones have a
// plateau, where switching on waits for the rectifier, beside a higher peak
// that the old search missed.
TEST_P(WorstNoLoadTest, IsTheHighestOfADenseGridAndStableInTheLastBit) {
  const DesignInputs& inputs = GetParam();
  const NoLoadFromInputs at = NoLoadOf(inputs);
  const double start = at.steady.Waveform().pieces[0].start;
  constexpr int kInstants = 20000;
  double brute = 0;
  for (int k = 0; k < kInstants; ++k)
    brute = std::max(brute,
                     NoLoadPeak(at.steady, start + 2 * std::numbers::pi * k / kInstants, {0, 0}));
  EXPECT_NEAR(at.figure, brute, 1e-6 * brute);

  const double volts = at.figure * inputs[3];
  for (const std::size_t input : {std::size_t{2}, std::size_t{3}}) {
    for (const int ulps : {-3, -2, -1, 1, 2, 3}) {
      DesignInputs moved = inputs;
      for (int j = 0; j < std::abs(ulps); ++j)
        moved[input] = std::nextafter(moved[input], ulps > 0 ? HUGE_VAL : 0.0);
      const double moved_volts = NoLoadOf(moved).figure * moved[3];
      EXPECT_NEAR(moved_volts, volts, 1e-6 * volts) << "input " << input << ", " << ulps << " ulp";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rectifiers, WorstNoLoadTest,
                         testing::Values(DesignInputs{1, 50, 533.3963956411468, 324.1085068294288,
                                                      1.8201105372337163, 0.055235285210548005},
                                         DesignInputs{1, 50, 517.9251935991624, 309.4487392232822,
                                                      2.375155921623727, 1.9563162383363424},
                                         DesignInputs{1, 50, 78.53981633974483, 50, 40, 1},
                                         DesignInputs{2, 100, 87.70147958884839, 116.20112325740685,
                                                      1.9133637746339438, 0.9563660854677903},
                                         DesignInputs{2, 800, 79.38848940847996, 99.41378802232461,
                                                      13.001654003595728, 0.17566282986114468},
                                         DesignInputs{2, 120, 450.6794352475538, 588.0123979177537,
                                                      5.022860285652937, 0.509560146206841},
                                         DesignInputs{2, 100, 46.538333641669006, 65.04631532063351,
                                                      4.080698402659894, 0.2313813884713869},
                                         DesignInputs{3, 150, 336, 375, 357, 21},
                                         DesignInputs{3, 150, 30, 100, 1.5, 2},
                                         DesignInputs{6, 300, 16, 540, 10, 20},
                                         DesignInputs{6, 300, 20, 540, 1.2, 20}));

}  // namespace
}  // namespace quembrel::design
