#include "design/model/lossy_no_load.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>

#include "design/model/root_finding.h"

namespace quembrel::design {
namespace {

using Complex = std::complex<double>;
constexpr double kPeriod = 2 * std::numbers::pi;

class LossyNoLoad {
 public:
  explicit LossyNoLoad(const SteadyState& steady)
      : waveform_(steady.Waveform()), x_(steady.X()), b_(steady.B()) {
    const double rho = steady.Losses().r + steady.Losses().e;
    // A = [[−ρ/x, −1/x], [1/b, 0]].
    a11_ = -rho / x_;
    alpha_ = a11_ / 2;
    const double disc = alpha_ * alpha_ - 1 / (x_ * b_);
    oscillating_ = disc < 0;
    beta_ = std::sqrt(std::abs(disc));
    w0_ = 1 / std::sqrt(x_ * b_);
    for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
      const WaveformPiece& piece = waveform_.pieces[p];
      if (piece.c1 == 0) continue;
      // c1 through ρ + j·nu·x + 1/(j·nu·b), and across C; ρ > 0 keeps it
      // finite at resonance.
      phasor_i_[p] = piece.c1 / Complex(rho, piece.nu * x_ - 1 / (piece.nu * b_));
      phasor_u_[p] = phasor_i_[p] / Complex(0, piece.nu * b_);
    }
    // Fine enough for the current's return to zero to fall between two steps
    // of the same sign at most once: a 10th of the ripple's period and a
    // 20th of the resonance's.
    step_ = std::min(kPeriod / 10, kPeriod / w0_ / 20);
  }

  double Peak(double theta0, NetworkState start) const {
    const double crest = waveform_.Crest();
    double theta = theta0;
    NetworkState s = start;
    double highest = start.u;
    // Waiting for the rectifier's voltage to rise through the capacitor's
    // is no pulse.
    bool rising = false;
    for (int pulse = 0; pulse < 2;) {
      const std::optional<double> end = Conduct(theta, s, rising);
      if (!end) break;  // still conducting at the end of the watch
      if (rising || *end != theta) ++pulse;
      highest = std::max(highest, s.u);
      if (!(s.u < crest * (1 - 1e-9))) return highest;
      const std::optional<double> next = NextRise(*end, s.u);
      if (!next) break;
      theta = *next;
      s.i = 0;
      rising = true;
    }
    return std::max(highest, crest);
  }

 private:
  // e^(Aτ)·d = ec·d + es·(A − αI)·d.
  NetworkState Propagate(double tau, NetworkState d) const {
    const double bt = beta_ * tau, e = std::exp(alpha_ * tau);
    double ec = 0, es = 0;
    if (bt < 1e-4) {
      const double sq = oscillating_ ? -bt * bt : bt * bt;
      ec = e * (1 + sq / 2);
      es = e * tau * (1 + sq / 6);
    } else if (oscillating_) {
      ec = e * std::cos(bt);
      es = e * std::sin(bt) / beta_;
    } else {
      ec = e * std::cosh(bt);
      es = e * std::sinh(bt) / beta_;
    }
    return {ec * d.i + es * ((a11_ - alpha_) * d.i - d.u / x_),
            ec * d.u + es * (d.i / b_ - alpha_ * d.u)};
  }

  // The particular solution of piece p at its local θ.
  NetworkState Particular(std::size_t p, double local) const {
    const WaveformPiece& piece = waveform_.pieces[p];
    if (piece.c1 == 0) return {0, piece.c0};
    const Complex turn = std::polar(1.0, piece.nu * local);
    return {(phasor_i_[p] * turn).real(), piece.c0 + (phasor_u_[p] * turn).real()};
  }

  // The state τ after a local θ within piece p.
  NetworkState After(std::size_t p, double local, NetworkState s, double tau) const {
    const NetworkState from = Particular(p, local), to = Particular(p, local + tau);
    const NetworkState moved = Propagate(tau, {s.i - from.i, s.u - from.u});
    return {to.i + moved.i, to.u + moved.u};
  }

  // Drives the network from θ with s until the choke current returns to zero;
  // s becomes the state there and the instant is returned. None when it does
  // not return within the watch; θ itself when it does not start (i = 0 and
  // v <= u). Rising, θ is where v rises through u: it starts, whatever the
  // rounding of v there says.
  std::optional<double> Conduct(double theta, NetworkState& s, bool rising = false) const {
    const double start = waveform_.pieces[0].start;
    double base = start + std::floor((theta - start) / kPeriod) * kPeriod;
    std::size_t p = waveform_.piece_count > 1 && theta - base >= waveform_.pieces[0].end - start;
    if (s.i <= 0 && !rising) {
      const WaveformPiece& piece = waveform_.pieces[p];
      const double v = piece.c0 + piece.c1 * std::cos(piece.nu * (theta - base + start));
      if (s.i < 0 || v <= s.u) return theta;
    }
    const double watch = std::ceil(2 / w0_);
    if (!(watch < 1e6)) return std::nullopt;
    const int limit = 4 + static_cast<int>(watch);
    double at = theta;
    for (int period = 0; period <= limit; ++period) {
      for (; p < waveform_.piece_count; ++p) {
        const WaveformPiece& piece = waveform_.pieces[p];
        const double piece_end = base + piece.end - start;
        const auto local = [&](double t) { return t - base + start; };
        while (at < piece_end - 1e-12 * kPeriod) {
          const double tau = std::min(step_, piece_end - at);
          const NetworkState after = After(p, local(at), s, tau);
          if (after.i <= 0) {
            // Returned to zero within the step; the voltage is flat there
            // (u' = i/b), so the root's error enters it squared.
            const NetworkState from = s;
            const double from_theta = at;
            const auto current = [&](double t) {
              return After(p, local(from_theta), from, t - from_theta).i;
            };
            const double end = from.i > 0 ? BracketedRoot(current, from_theta, from_theta + tau,
                                                          from.i, after.i, 1e-12 * kPeriod)
                                          : from_theta;
            s = After(p, local(from_theta), from, end - from_theta);
            s.i = 0;
            return end;
          }
          s = after;
          at += tau;
        }
        at = piece_end;
      }
      p = 0;
      base += kPeriod;
    }
    return std::nullopt;
  }

  // The first instant after θ where the rectifier's voltage rises through u.
  std::optional<double> NextRise(double theta, double u) const {
    const double start = waveform_.pieces[0].start;
    const WaveformPiece& piece = waveform_.pieces[0];  // the conducting cap holds the crest
    if (piece.c1 <= 0) return std::nullopt;
    const double c = (u - piece.c0) / piece.c1;
    if (!(c < 1)) return std::nullopt;
    const double rise = std::max(-std::acos(std::max(c, -1.0)) / piece.nu, piece.start);
    double base = start + std::floor((theta - start) / kPeriod) * kPeriod - start;
    while (base + rise <= theta) base += kPeriod;
    return base + rise;
  }

  RectifierWaveform waveform_;
  double x_, b_;
  double a11_, alpha_, beta_, w0_, step_;
  bool oscillating_;
  std::array<Complex, 2> phasor_i_{}, phasor_u_{};
};

// eval on a grid of 12 instants over the period, the best refined by golden
// sections within a step either side.
template <typename Eval>
WorstNoLoad WorstOnGrid(double start, const Eval& eval) {
  constexpr int kGrid = 12;
  const double h = kPeriod / kGrid;
  WorstNoLoad worst{-HUGE_VAL, start};
  for (int k = 0; k < kGrid; ++k) {
    const double theta = start + k * h;
    const double value = eval(theta);
    if (value > worst.u_peak) worst = {value, theta};
  }
  const double golden = (std::sqrt(5.0) - 1) / 2;
  double a = worst.theta - h, d = worst.theta + h;
  double b = d - golden * (d - a), c = a + golden * (d - a);
  double fb = eval(b), fc = eval(c);
  while (d - a > 1e-4 * kPeriod) {
    if (fb > fc) {
      d = c, c = b, fc = fb;
      b = d - golden * (d - a), fb = eval(b);
    } else {
      a = b, b = c, fb = fc;
      c = a + golden * (d - a), fc = eval(c);
    }
  }
  if (fb > worst.u_peak) worst = {fb, b};
  if (fc > worst.u_peak) worst = {fc, c};
  return worst;
}

}  // namespace

double LossyNoLoadPeak(const SteadyState& steady, double theta0, NetworkState start) {
  return LossyNoLoad(steady).Peak(theta0, start);
}

WorstNoLoad LossyWorstPowerOnNoLoad(const SteadyState& steady) {
  const LossyNoLoad network(steady);
  return WorstOnGrid(steady.Waveform().pieces[0].start, [&network](double theta) {
    return network.Peak(theta, {0, 0});
  });
}

WorstNoLoad LossyWorstLoadRemoved(const SteadyState& steady) {
  const LossyNoLoad network(steady);
  return WorstOnGrid(steady.Waveform().pieces[0].start, [&network, &steady](double theta) {
    return network.Peak(theta, steady.At(theta));
  });
}

}  // namespace quembrel::design
