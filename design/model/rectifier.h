// The ideal m-pulse rectifier that feeds the filter, as the design models it.
//
// m is the pulse count: 1 half-wave, 2 single-phase full-wave (bridge or
// centre-tapped), 3 three-phase star, 6 three-phase bridge, 12 twelve-pulse.
// Its output is Eo plus harmonics at k·fc (fc = m · the supply frequency).
// Taking the crest of the output at t = 0, an ideal rectifier gives
//   m >= 2  the k-th harmonic 2·Eo/((k·m)² − 1), sign (−1)^(k+1);
//           the crest Eo·(π/m)/sin(π/m)
//   m = 1   the first harmonic π·Eo/2; an even k-th 2·Eo/(k² − 1), sign
//           (−1)^(k/2+1); no odd ones above the first; the crest π·Eo
// A given Em1 scales every harmonic by Em1 over the ideal first one, so the
// waveform is Eo + s·(ideal − Eo) with s = Em1 / IdealEm1.
//
//   m 2, Eo 12 V -> Em1 8 V, crest 18.85 V
//   m 6, Eo 540 V -> Em1 30.857 V, crest 565.5 V
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace quembrel::design {

// The ideal rectifier's first harmonic for m pulses and a DC output eo.
double IdealEm1(double m, double eo);
// The ideal rectifier's crest over its DC output: (π/m)/sin(π/m), π for m = 1.
double CrestRatio(double m);

// The rectifier's output over one ripple period, normalised to Eo, as at most
// two pieces c0 + c1·cos(nu·θ) in θ = 2π·fc·t from start to end.
struct WaveformPiece {
  double start, end;
  double c0, c1, nu;
};

struct RectifierWaveform {
  double m;      // a whole number of at least 1
  double scale;  // s = Em1 / IdealEm1
  std::array<WaveformPiece, 2> pieces;
  std::size_t piece_count;

  // The k-th harmonic's amplitude over Eo, signed as above.
  double Harmonic(int k) const;
  // The output over Eo at θ in [pieces[0].start, pieces[0].start + 2π).
  double At(double theta) const;
  // The highest output over Eo: 1 + s·(CrestRatio − 1).
  double Crest() const;
};

// em1_over_eo is Em1/Eo; m >= 1.
RectifierWaveform MakeRectifierWaveform(double m, double em1_over_eo);

// The supply unbalance the ratings assume: one phase's amplitude this much
// above the others'.
inline constexpr double kSupplyUnbalance = 0.02;

// What an unbalanced supply leaks into an ideal rectifier's output below fc:
// its lowest harmonic of the mains frequency that the balanced supply does
// not have. The rectifiers, on a supply whose phases are sinusoids:
//   m = 2   centre-tapped: the higher of two antiphase sources; one high
//           makes the half-cycles differ: the mains frequency leaks
//   m = 6   three-phase bridge: the highest line-to-line voltage
//   m = 12  a bridge on the phases in series with one on a delta winding's
//           (30 degrees on); each bridge's output is the same after half a
//           mains period whatever the amplitudes (its voltages only change
//           sign), so the mains frequency cancels and twice it leaks
//   others  m-phase star: the highest phase; the mains frequency leaks
// The harmonics are the exact Fourier integrals of the piecewise cosine
// output, over the balanced rectifier's DC. None for m = 1: one source has
// no unbalance.
struct SupplyLeak {
  int harmonic;      // of the mains frequency fc/m: 1, or 2 for m = 6 and 12
  double amplitude;  // over the balanced output's DC
};
std::optional<SupplyLeak> UnbalanceLeak(double m, double unbalance = kSupplyUnbalance);

// The n-th harmonic of the mains frequency (0: the DC) in the output of the
// rectifier above, its first phase's amplitude 1 + unbalance, the others 1:
// amplitude, or the mean for n = 0. m >= 2.
double UnbalancedHarmonic(double m, double unbalance, int n);

}  // namespace quembrel::design
