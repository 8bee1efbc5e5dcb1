#include "design/model/filter_ratings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/model/filter_network.h"
#include "design/model/rectifier.h"
#include "design/model/root_finding.h"

namespace quembrel::design {
namespace {

double Decibels(double gain) { return 20 * std::log10(gain); }

// The fraction of In at which the lowest choke current reaches zero with L
// and C fixed: a lighter load raises Rn, so x falls and b rises with it.
double LightestLoadRatio(const RectifierWaveform& waveform, double x, double b, double lowest) {
  if (lowest <= 1e-9) return 1;
  const auto lowest_at = [&waveform, x, b](double ratio) {
    return SteadyState(waveform, x * ratio, b / ratio).LowestCurrent().value;
  };
  double high = 1, f_high = lowest;
  double low = 0.5, f_low = lowest_at(low);
  for (int i = 0; i < 200 && f_low >= 0; ++i) {
    high = low, f_high = f_low;
    f_low = lowest_at(low /= 2);
  }
  if (f_low >= 0) return 0;
  return BracketedRoot(lowest_at, low, high, f_low, f_high, 1e-12 * high);
}

}  // namespace

std::optional<double> RatedVoltage(double volts) {
  for (const double rated : kRatedVoltages)
    if (rated >= volts) return rated;
  return std::nullopt;
}

FilterRatings RateFilter(const Design& design, double L, double C, double damping_target_dB) {
  const double w = design.omega;
  const double x = w * L / design.Rn, b = w * design.Rn * C;
  const RectifierWaveform waveform = MakeRectifierWaveform(design.m, design.Em1 / design.Eo);
  const SteadyState steady(waveform, x, b);

  FilterRatings r{};
  r.L = L;
  r.C = C;
  r.q = Smoothing(x, b);
  r.Ff = 1 / (2 * std::numbers::pi * std::sqrt(L * C));
  const SteadyState::Extremes extremes = steady.AllExtremes();
  const double lowest = extremes.lowest_current.value;
  r.IL_min = lowest * design.In;
  r.continuous = lowest >= -1e-9;
  r.IL_peak = extremes.highest_current.value * design.In;
  const RmsCurrents rms = RmsFromHarmonics(waveform, x, b);
  r.IL_rms = rms.choke * design.In;
  r.IC_rms = rms.capacitor * design.In;
  const WorstPowerOn power_on = WorstPowerOnPeaks(steady);
  r.IL_power_on = std::max(power_on.peaks.i_peak * design.In, r.IL_peak);
  r.W_L = L * r.IL_peak * r.IL_peak / 2;
  r.Eo_no_load = waveform.Crest() * design.Eo;
  r.VC_power_on = std::max(power_on.peaks.u_peak, extremes.highest_voltage) * design.Eo;
  r.VC_power_on_no_load = WorstPowerOnNoLoad(steady).u_peak * design.Eo;
  r.VC_load_removed = WorstLoadRemoved(steady).u_peak * design.Eo;
  r.VC_max = std::max({r.VC_power_on, r.VC_power_on_no_load, r.VC_load_removed, r.Eo_no_load});
  r.VC_rated = RatedVoltage(r.VC_max);
  r.In_min = LightestLoadRatio(waveform, x, b, lowest) * design.In;
  r.R_bleeder = design.Eo / r.In_min;

  const GainPeak peak = PeakGain(x, b);
  r.peak_dB = Decibels(peak.gain);
  r.f_peak = peak.w * w / (2 * std::numbers::pi);
  if (design.m >= 2) r.gain_supply_dB = Decibels(Gain(1 / design.m, x, b));
  r.damping_target_dB = damping_target_dB;
  if (r.peak_dB > damping_target_dB) {
    const DampingDesign best = OptimalDamping(x, b, std::pow(10, damping_target_dB / 20));
    Damping d{};
    d.n = best.n;
    d.Rd = best.branch.rd * design.Rn;
    d.Cd = best.n * C;
    d.peak_dB = Decibels(best.peak.gain);
    d.f_peak = best.peak.w * w / (2 * std::numbers::pi);
    r.damping = d;
  }
  return r;
}

}  // namespace quembrel::design
