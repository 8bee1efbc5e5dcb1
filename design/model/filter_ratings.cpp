#include "design/model/filter_ratings.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>

#include "design/model/damped_network.h"
#include "design/model/filter_network.h"
#include "design/model/lossy_damped.h"
#include "design/model/lossy_no_load.h"
#include "design/model/rectifier.h"
#include "design/model/root_finding.h"

namespace quembrel::design {
namespace {

double Decibels(double gain) { return 20 * std::log10(gain); }

// The fraction of In at which the lowest choke current reaches zero with L
// and C fixed: a lighter load raises Rn, so x falls and b rises with it.
double LightestLoadRatio(const RectifierWaveform& waveform, double x, double b, double lowest,
                         NetworkLosses losses) {
  if (lowest <= 1e-9) return 1;
  const auto lowest_at = [&waveform, x, b, losses](double ratio) {
    return SteadyState(waveform, x * ratio, b / ratio, losses.Scaled(ratio)).LowestCurrent().value;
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

// The branch's ripple figures through the lossy network, from the
// harmonics: C's and Cd's RMS currents over In and Rd's dissipation over
// Rn·In².
struct LossyBranchRipple {
  double ic_rms, icd_rms, p_rd;
};
LossyBranchRipple LossyRipple(const RectifierWaveform& waveform, double x, double b,
                              DampingBranch branch, NetworkLosses losses) {
  using Complex = std::complex<double>;
  double ic = 0, icd = 0;
  for (int k = 1; k <= 64; ++k) {
    const double a = waveform.Harmonic(k);
    if (a == 0) continue;
    const Complex yc = Complex(0, k * b) / Complex(1, k * b * losses.e);
    const Complex yd = Complex(0, k * branch.bd) / Complex(1, k * branch.rd * branch.bd);
    const Complex y = 1.0 + yc + yd;
    const Complex out = a / (Complex(losses.r, k * x) * y + 1.0);
    ic += std::norm(out * yc) / 2;
    icd += std::norm(out * yd) / 2;
  }
  return {std::sqrt(ic), std::sqrt(icd), branch.rd * icd};
}

// A figure that has a value must be a number: a blank or infinite one would
// pass for a rating.
void CheckFigures(const FilterRatings& r) {
  const auto check = [](const char* name, double value, bool positive = false) {
    if (!std::isfinite(value) || (positive && !(value > 0)))
      throw DesignError(std::nullopt,
                        std::string(name) + " is beyond the range of numbers for these inputs");
  };
  check("IL_min", r.IL_min);
  check("IL_peak", r.IL_peak);
  check("IL_rms", r.IL_rms);
  check("IL_power_on", r.IL_power_on);
  check("W_L", r.W_L);
  check("IC_rms", r.IC_rms);
  check("VC_max", r.VC_max);
  check("In_min", r.In_min);
  check("Eo_no_load", r.Eo_no_load);
  // Infinite where no bleeder is needed (In_min = 0).
  if (r.In_min > 0) check("R_bleeder", r.R_bleeder, true);
  check("P_bleeder", r.P_bleeder);
  check("peak_dB", r.peak_dB);
  check("f_peak", r.f_peak);
  if (r.gain_supply_dB) check("gain_supply_dB", *r.gain_supply_dB);
  if (r.ripple_unbalance) check("ripple_unbalance", *r.ripple_unbalance);
  if (r.damping) {
    check("Rd", r.damping->Rd, true);
    check("Cd", r.damping->Cd, true);
  }
}

}  // namespace

std::optional<double> RatedVoltage(double volts) {
  for (const double rated : kRatedVoltages)
    if (rated >= volts) return rated;
  return std::nullopt;
}

double BleederPower(double ohms, double volts) {
  return std::isfinite(ohms) ? volts * volts / ohms : 0;
}

FilterRatings RateFilter(const Design& design, double L, double C, double damping_target_dB,
                         std::optional<ESeries> series) {
  const double w = design.omega;
  const double x = w * L / design.Rn, b = w * design.Rn * C;
  const NetworkLosses losses{design.losses.choke_resistance / design.Rn,
                             design.losses.esr / design.Rn};
  const RectifierWaveform waveform = MakeRectifierWaveform(design.m, design.Em1 / design.Eo);
  const SteadyState steady(waveform, x, b, losses);

  FilterRatings r{};
  r.L = L;
  r.C = C;
  r.q = Smoothing(x, b, losses);
  r.Eo_load = design.Eo / (1 + losses.r);
  r.Ff = 1 / (2 * std::numbers::pi * std::sqrt(L * C));
  const SteadyState::Extremes extremes = steady.AllExtremes();
  const double lowest = extremes.lowest_current.value;
  r.IL_min = lowest * design.In;
  // Judged against the steady state's own rounding: at high q the capacitor's
  // equation is stiff and the currents carry errors of about q·ε (q = 1e9
  // puts IL_peak 7e-8 off), so a design at L1 would seem to dip below zero.
  r.continuous = lowest >= -std::max(1e-9, 64 * std::numeric_limits<double>::epsilon() * r.q);
  r.IL_peak = extremes.highest_current.value * design.In;
  const RmsCurrents rms = RmsFromHarmonics(waveform, x, b, losses);
  r.IL_rms = rms.choke * design.In;
  r.P_choke = design.losses.choke_resistance * r.IL_rms * r.IL_rms;
  r.IC_rms = rms.capacitor * design.In;
  const WorstPowerOn power_on = WorstPowerOnPeaks(steady);
  r.IL_power_on = std::max(power_on.peaks.i_peak * design.In, r.IL_peak);
  r.W_L = L * r.IL_peak * r.IL_peak / 2;
  r.Eo_no_load = waveform.Crest() * design.Eo;
  r.VC_power_on = std::max(power_on.peaks.u_peak, extremes.highest_voltage) * design.Eo;
  // The losses damp the network without its load too.
  r.VC_power_on_no_load =
      (losses.Any() ? LossyWorstPowerOnNoLoad(steady) : WorstPowerOnNoLoad(steady)).u_peak *
      design.Eo;
  r.VC_load_removed =
      (losses.Any() ? LossyWorstLoadRemoved(steady) : WorstLoadRemoved(steady)).u_peak * design.Eo;
  r.VC_max = std::max({r.VC_power_on, r.VC_power_on_no_load, r.VC_load_removed, r.Eo_no_load});
  r.VC_rated = RatedVoltage(r.VC_max);
  r.In_min = LightestLoadRatio(waveform, x, b, lowest, losses) * design.In;
  r.R_bleeder = design.Eo / r.In_min;
  // Dissipated for as long as the output stands without load; the power-on
  // peaks above it last a few milliseconds.
  r.P_bleeder = BleederPower(r.R_bleeder, r.Eo_no_load);
  // The root's tolerance: at L = L1 the lightest load is the full one. Where
  // conduction is not continuous even at In, no bleeder helps.
  r.bleeder_takes_full_load = r.continuous && r.In_min >= design.In * (1 - 1e-9);

  const GainPeak peak = PeakGain(x, b, {}, losses);
  r.peak_dB = Decibels(peak.gain);
  r.f_peak = peak.w * w / (2 * std::numbers::pi);
  if (const std::optional<SupplyLeak> leak = UnbalanceLeak(design.m)) {
    const double w_leak = leak->harmonic / design.m;  // in multiples of fc
    const double gain = Gain(w_leak, x, b, {}, losses);
    r.f_supply_leak = w_leak * w / (2 * std::numbers::pi);
    r.gain_supply_dB = Decibels(gain);
    r.ripple_unbalance = leak->amplitude * design.Eo * gain;
  }
  r.damping_target_dB = damping_target_dB;
  if (r.peak_dB > damping_target_dB) {
    const DampingDesign best = OptimalDamping(x, b, std::pow(10, damping_target_dB / 20), losses);
    Damping d{};
    d.n = best.n;
    d.Rd = best.branch.rd * design.Rn;
    d.Cd = best.n * C;
    DampingBranch branch = best.branch;
    GainPeak damped_peak = best.peak;
    if (series) {
      d.Rd = NearestStandardValue(d.Rd, *series);
      d.Cd = NextStandardValue(d.Cd, *series);
      d.n = d.Cd / C;
      branch = {d.Rd / design.Rn, w * design.Rn * d.Cd};
      damped_peak = PeakGain(x, b, branch, losses);
    }
    d.peak_dB = Decibels(damped_peak.gain);
    d.f_peak = damped_peak.w * w / (2 * std::numbers::pi);
    if (losses.Any()) {
      const LossyBranchRipple ripple = LossyRipple(waveform, x, b, branch, losses);
      d.q = 1 / Gain(1, x, b, branch, losses);
      r.IC_rms = ripple.ic_rms * design.In;
      d.ICd_rms = ripple.icd_rms * design.In;
      d.P_Rd = ripple.p_rd * design.Rn * design.In * design.In;
      const LossyDampedFigures f = RateLossyDampedPowerOn(waveform, x, b, branch, losses);
      d.E_Rd_power_on = f.e_rd_power_on * design.Rn * design.In * design.In / w;
      d.VCd_max = f.ud_max * design.Eo;
      d.IL_power_on = f.i_power_on * design.In;
      d.VC_power_on = f.u_power_on * design.Eo;
    } else {
      const DampedFigures f = RateDampedNetwork(waveform, x, b, branch);
      d.q = f.q;
      r.IC_rms = f.ic_rms * design.In;
      d.ICd_rms = f.icd_rms * design.In;
      d.P_Rd = f.p_rd * design.Rn * design.In * design.In;
      d.E_Rd_power_on = f.e_rd_power_on * design.Rn * design.In * design.In / w;
      d.VCd_max = f.ud_max * design.Eo;
      d.IL_power_on = f.i_power_on * design.In;
      d.VC_power_on = f.u_power_on * design.Eo;
    }
    r.damping = d;
    // The branch is only proposed: C is rated for the circuit built with it
    // and for the one built without it.
    r.VC_max = std::max(r.VC_max, d.VC_power_on);
    r.VC_rated = RatedVoltage(r.VC_max);
  }
  CheckFigures(r);
  return r;
}

}  // namespace quembrel::design
