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

}  // namespace quembrel::design
