// The L-section filter as a linear network: the rectifier's voltage into a
// choke L, then C across the load Rn, optionally a damping branch Rd–Cd
// across C. Everything here is normalised, so one solution serves every
// scale:
//   θ = ω·t            (ω = 2π·fc, the ripple's fundamental)
//   i = iL / In,  u = vC / Eo,  v = the rectifier's voltage / Eo
//   x = ω·L / Rn,  b = ω·Rn·C          (and bd = ω·Rn·Cd, rd = Rd / Rn)
// so that  x·di/dθ = v − u  and  b·du/dθ = i − u.
// With the choke's series resistance r = R/Rn and the capacitor's ESR
// e = ESR/Rn (NetworkLosses) the load sees w = (u + e·i)/(1 + e), the
// capacitor's voltage plus the ESR's drop, and
//   x·di/dθ = v − r·i − w,   (1 + e)·b·du/dθ = i − u.
//
// The steady state is solved exactly, piece by piece of the rectifier's
// waveform (the network's own response e^(Aθ) plus the particular solution of
// each cosine piece, closed over one period), not from a truncated series of
// harmonics; the RMS values, which converge fast, come from the harmonics.
// The choke current is modelled as continuous throughout: where its lowest
// point falls below zero, a real rectifier would stop conducting.
#pragma once

#include <complex>
#include <optional>
#include <span>

#include "design/model/rectifier.h"

namespace quembrel::design {

struct NetworkState {
  double i, u;
};

// A linear map of the state, s -> M·s: the network's response over a span,
// or several spans chained. Every element is row times column summed left to
// right, always in that order: the designs' figures are kept to the last bit.
struct Transition {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1;  // the identity unless given

  NetworkState operator*(NetworkState s) const {
    return {m11 * s.i + m12 * s.u, m21 * s.i + m22 * s.u};
  }
  // This map after `first`.
  Transition operator*(const Transition& first) const {
    return {m11 * first.m11 + m12 * first.m21, m11 * first.m12 + m12 * first.m22,
            m21 * first.m11 + m22 * first.m21, m21 * first.m12 + m22 * first.m22};
  }
  // The affine map s -> M·s + c.
  NetworkState Affine(NetworkState s, NetworkState c) const {
    const NetworkState m = *this * s;
    return {m.i + c.i, m.u + c.u};
  }
  // The s with M·s = r, by Cramer's rule.
  NetworkState Solve(NetworkState r) const {
    const double det = m11 * m22 - m12 * m21;
    return {(m22 * r.i - m12 * r.u) / det, (m11 * r.u - m21 * r.i) / det};
  }
};

// Which extreme to find, and of what: the choke current i or the capacitor
// voltage u.
enum class Extremum { kLowest, kHighest };
enum class Quantity { kCurrent, kVoltage };

// The filter's losses, normalised: r = R_choke/Rn, e = ESR/Rn. Both zero is
// the lossless network, computed by its own (bit for bit unchanged) forms.
struct NetworkLosses {
  double r = 0, e = 0;
  bool Any() const { return r != 0 || e != 0; }
  // At a load lighter by ratio (Rn over ratio).
  NetworkLosses Scaled(double ratio) const { return {r * ratio, e * ratio}; }
};

// The damping branch, normalised; bd = 0 means none.
struct DampingBranch {
  double rd = 0, bd = 0;
};

// The periodic steady state of the choke current and capacitor voltage.
class SteadyState {
 public:
  SteadyState(const RectifierWaveform& waveform, double x, double b, NetworkLosses losses = {});

  NetworkState At(double theta) const;  // any θ; the state repeats every 2π

  struct Extreme {
    double value, theta;  // theta: where, refined (the best sample's when not)
  };
  // The lowest choke current over a period.
  Extreme LowestCurrent() const;
  // The lowest current by Newton's method from θ near it, without sampling
  // the period (the whole search when that does not settle).
  Extreme LowestCurrentNear(double theta) const;
  // The lowest and highest choke current and the highest capacitor voltage
  // over a period, from one sampling of it.
  struct Extremes {
    Extreme lowest_current, highest_current;
    double highest_voltage;
  };
  Extremes AllExtremes() const;

  // The state at states.size() evenly spaced points of a period from the
  // first piece's start (a multiple of 4), by recurrence: no function calls
  // per point.
  void Sample(std::span<NetworkState> states) const;
  // The rectifier's voltage over Eo at θ.
  double Input(double theta) const;

  // The state with the rectifier's voltage and its slope, from one reduction
  // of θ and one turn of the piece's cosine.
  struct Point {
    NetworkState state;
    double input, input_slope;
  };
  Point Evaluate(double theta) const;

  const RectifierWaveform& Waveform() const { return waveform_; }
  double X() const { return x_; }
  double B() const { return b_; }
  const NetworkLosses& Losses() const { return losses_; }
  // x·di/dθ and b·du/dθ at the state s with the rectifier's voltage v.
  NetworkState Drive(NetworkState s, double v) const;

  // e^(Aτ) = ec·I + es·(A − αI): the network's own response over τ.
  void Response(double tau, double& ec, double& es) const;
  // e^(Aτ)·d.
  NetworkState Propagate(double tau, NetworkState d) const;
  // e^(Aτ) as a matrix, for repeated steps of one length (its elements round
  // otherwise than Propagate's sums).
  Transition Over(double tau) const;

 private:
  NetworkState Particular(std::size_t piece, double theta) const;
  double Reduce(double theta) const;
  std::size_t PieceAt(double reduced) const;
  Extreme Search(Extremum extremum, Quantity quantity, std::span<const NetworkState> samples) const;

  RectifierWaveform waveform_;
  double x_, b_;
  NetworkLosses losses_;
  std::array<double, 4> a_{};  // A of s' = A·s + (v/x, 0), with losses
  double alpha_, beta_;
  bool oscillating_;
  std::array<std::complex<double>, 2> phasor_i_{}, phasor_u_{};
  std::array<NetworkState, 2> deviation_{};  // state − particular, at each piece's start
};

// The filter's input impedance at k·ω over Rn: j·k·x + 1/(1 + j·k·b); with
// losses r + j·k·x + (1 + j·k·b·e)/(1 + j·k·b·(1 + e)).
std::complex<double> InputImpedance(double k, double x, double b, NetworkLosses losses = {});

// The smoothing: the ripple's fundamental at the input over that at the
// output (the load), |1 + j·x·(1 + j·b)| = |1 − x·b + j·x|; with losses
// |1 + (r + j·x)·(1 + j·b·(1 + e))/(1 + j·b·e)|.
double Smoothing(double x, double b, NetworkLosses losses = {});

// The b that gives the smoothing q at x with the losses: the larger root of
//   (x²(1+e)² + (e + r(1+e))² − q²e²)·b² − 2x·b + (1+r)² + x² − q² = 0
// (b = (1 + √(q² − x²))/x without them); none where no capacitor gives q
// (x too large, or an ESR that leaves the capacitor too little effect).
std::optional<double> SmoothingCapacitance(double x, double q, NetworkLosses losses = {});

// The x below which no capacitor gives q with the losses: where the ESR's
// share alone, |1 + (r + j·x)·(1 + e)/e|, falls to q. 0 without an ESR.
double LeastSmoothingX(double q, NetworkLosses losses);

// RMS of the choke current (over In) and of the capacitor current (over In),
// from the harmonics.
struct RmsCurrents {
  double choke, capacitor;
};
RmsCurrents RmsFromHarmonics(const RectifierWaveform& waveform, double x, double b,
                             NetworkLosses losses = {});

// Switched on at θ0 (the rectifier's output from θ0 on; θ0 = 0 is the crest)
// into discharged parts, the load connected: the highest choke current and
// capacitor voltage while the rectifier conducts, from the exact solution of
// the linear network.
struct PowerOn {
  double i_peak, u_peak;
};
PowerOn PowerOnPeaks(const SteadyState& steady, double theta0 = 0);

// The same at the worst switch-on instant of a period, each peak at its own:
// a coarse search of θ0 over the period, then refined.
struct WorstPowerOn {
  PowerOn peaks;
  double i_theta, u_theta;  // the worst instants
};
WorstPowerOn WorstPowerOnPeaks(const SteadyState& steady);

// Without the load (Rn infinite) the network is x·di/dθ = v − u, b·du/dθ = i,
// undamped. Driven from θ0 with the state start, the choke current falls back
// to zero, the rectifier stops and the capacitor holds its charge, highest
// then; it conducts again where the rectifier's voltage rises above it, and
// a charge still below the crest after that pulse creeps up to the crest.
// The highest capacitor voltage, over Eo: at least the crest.
double NoLoadPeak(const SteadyState& steady, double theta0, NetworkState start);

struct WorstNoLoad {
  double u_peak, theta;  // over Eo, and the worst instant
};
// Switched on without load into discharged parts, at the worst instant.
WorstNoLoad WorstPowerOnNoLoad(const SteadyState& steady);
// The load removed in steady state, at the worst instant: the choke's current
// charges C until it falls to zero.
WorstNoLoad WorstLoadRemoved(const SteadyState& steady);

// The gain from the rectifier's voltage to the output at the frequency
// w·fc: |1 / (1 + j·w·x·Y)| with Y = 1 + j·w·b (+ the damping branch); with
// losses |1 / (1 + (r + j·w·x)·Y)|, C's admittance j·w·b/(1 + j·w·b·e).
double Gain(double w, double x, double b, DampingBranch damping = {}, NetworkLosses losses = {});

struct GainPeak {
  double gain;  // 1 when there is no peak above the gain at DC
  double w;     // where, in multiples of fc; 0 for no peak
};
// The highest gain over frequency. With losses the gain at DC is 1/(1 + r),
// and gain is that when there is no peak above it.
GainPeak PeakGain(double x, double b, DampingBranch damping = {}, NetworkLosses losses = {});

// The optimal parallel damping of an L-section (Middlebrook; Erickson and
// Maksimović, "Fundamentals of Power Electronics", input filter design): for
// a branch Cd = n·C, the series resistance that flattens the peak best is
//   Rd = R0·√((2 + n)(4 + 3n) / (2n²(4 + n))),  R0 = √(L/C).
// OptimalDamping finds the smallest n whose optimal branch brings the peak,
// with the load, to target_gain (> 1), and returns the branch (normalised).
struct DampingDesign {
  DampingBranch branch;
  double n;  // Cd / C
  GainPeak peak;
};
DampingDesign OptimalDamping(double x, double b, double target_gain, NetworkLosses losses = {});
double OptimalDampingResistance(double n, double x, double b);  // rd

// Solves the lowest choke current reaching zero: the smallest x at which
// conduction is continuous, with b following from the smoothing q as
// y = x·b = 1 + √(q² − x²) (SmoothingCapacitance with losses). Returns x, or
// none when no x up to q keeps conduction continuous (with losses also when
// the ESR lets no capacitor give q at any x that does); 0 where the choke's
// resistance alone keeps it continuous.
std::optional<double> CriticalX(const RectifierWaveform& waveform, double q,
                                NetworkLosses losses = {});

}  // namespace quembrel::design
