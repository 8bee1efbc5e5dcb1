/*
 * Builds the rectifier's normalised waveform from cosine pieces and gives its harmonics and crest
 * in closed form. MakeRectifierWaveform has to fill in m, scale and the pieces first, since the
 * other methods read them.
 */
#include "design/model/rectifier.h"

#include <cmath>
#include <numbers>

namespace quembrel::design {

using std::numbers::pi;

double IdealEm1(double m, double eo) {
  // The general formula would divide by zero at m = 1.
  if (m == 1) return pi * eo / 2;
  return 2 * eo / (m * m - 1);
}

double CrestRatio(double m) {
  if (m == 1) return pi;
  return (pi / m) / std::sin(pi / m);
}

double RectifierWaveform::Harmonic(int k) const {
  if (m == 1) {
    if (k == 1) return scale * pi / 2;
    if (k % 2 != 0) return 0;
    const double kd = k;
    return scale * 2 * ((k / 2) % 2 != 0 ? 1 : -1) / (kd * kd - 1);
  }
  const double km = k * m;
  return scale * 2 * (k % 2 != 0 ? 1 : -1) / (km * km - 1);
}

double RectifierWaveform::At(double theta) const {
  for (std::size_t i = 0; i < piece_count; ++i) {
    const WaveformPiece& p = pieces[i];
    // The last piece takes every θ left over, so rounding at the period's end cannot fall through.
    if (theta < p.end || i + 1 == piece_count) return p.c0 + p.c1 * std::cos(p.nu * theta);
  }
  return 0;
}

double RectifierWaveform::Crest() const { return 1 + scale * (CrestRatio(m) - 1); }

RectifierWaveform MakeRectifierWaveform(double m, double em1_over_eo) {
  RectifierWaveform w{};
  w.m = m;
  // For m 2, Em1 8 V and Eo 12 V both ratios are 2/3, so s = 1.
  w.scale = em1_over_eo / IdealEm1(m, 1);
  const double s = w.scale;
  if (m == 1) {
    // The conducting half of the supply's cycle, then nothing.
    w.pieces[0] = {-pi / 2, pi / 2, 1 - s, s * pi, 1};
    w.pieces[1] = {pi / 2, 3 * pi / 2, 1 - s, 0, 1};
    w.piece_count = 2;
  } else {
    // The highest phase: one cap of the supply's cosine per ripple period.
    w.pieces[0] = {-pi, pi, 1 - s, s * CrestRatio(m), 1.0 / m};
    w.piece_count = 1;
  }
  return w;
}

}  // namespace quembrel::design
