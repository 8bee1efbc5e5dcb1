/*
 * Finds the worst power-on peaks and damping energy of a linear three-state filter driven by a
 * piecewise cosine. Building the network solves its periodic steady state once and tabulates one
 * period of it. Each run from a switch-on angle then adds to that table a transient that starts as
 * minus the steady state and is advanced by one fixed matrix per step. The outer search tries
 * twelve angles and narrows in on the worst for each figure separately. Nothing changes after
 * construction, so all the runs share the same tables.
 */
#include "design/model/lossy_damped.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <vector>

namespace quembrel::design {
namespace {

using Complex = std::complex<double>;
using M3 = std::array<std::array<double, 3>, 3>;
using V3 = std::array<double, 3>;
constexpr double kPeriod = 2 * std::numbers::pi;
// The least number of grid steps a period. The constructor doubles it while the grid is too coarse
// and the count is below 4096, so 3072 may still become 6144, the largest possible.
constexpr std::size_t kPerPeriod = 48;

M3 Mul(const M3& a, const M3& b) {
  M3 c{};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t j = 0; j < 3; ++j) c[r][j] += a[r][k] * b[k][j];
  return c;
}

V3 Mul(const M3& a, const V3& v) {
  return {a[0][0] * v[0] + a[0][1] * v[1] + a[0][2] * v[2],
          a[1][0] * v[0] + a[1][1] * v[1] + a[1][2] * v[2],
          a[2][0] * v[0] + a[2][1] * v[1] + a[2][2] * v[2]};
}

// e^(Aτ): its Taylor series on a step small enough, squared back up.
M3 Exponential(const M3& a, double tau) {
  double norm = 0;
  for (const auto& row : a)
    norm = std::max(norm, (std::abs(row[0]) + std::abs(row[1]) + std::abs(row[2])) * tau);
  // Halves the step until the norm is at most 0.25, where 14 terms leave a remainder below double
  // rounding. A norm of 3 gives ceil(log2(12)) = 4 squarings and a scaled norm of 3/16.
  const int squarings = norm > 0.25 ? static_cast<int>(std::ceil(std::log2(norm / 0.25))) : 0;
  const double t = tau / std::ldexp(1.0, squarings);
  M3 term{}, sum{};
  for (std::size_t i = 0; i < 3; ++i) term[i][i] = sum[i][i] = 1;
  for (int k = 1; k <= 14; ++k) {
    // Each term comes from the last: (At)^(k-1)/(k-1)! times A·t/k, so no factorial or power is
    // formed by itself.
    M3 next = Mul(a, term);
    for (auto& row : next)
      for (double& v : row) v *= t / k;
    term = next;
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t c = 0; c < 3; ++c) sum[r][c] += term[r][c];
  }
  // Squaring e^(At) doubles its time, so this many squarings lead from t back to tau.
  for (int i = 0; i < squarings; ++i) sum = Mul(sum, sum);
  return sum;
}

// The solution of m·z = y by Gaussian elimination with partial pivoting.
template <typename T>
std::array<T, 3> Solve(std::array<std::array<T, 3>, 3> m, std::array<T, 3> y) {
  // Both arguments are copies and are eliminated in place. The matrix must be invertible, since
  // each pivot is a divisor; for complex entries the pivot is chosen by magnitude.
  for (std::size_t c = 0; c < 3; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < 3; ++r)
      if (std::abs(m[r][c]) > std::abs(m[pivot][c])) pivot = r;
    std::swap(m[c], m[pivot]);
    std::swap(y[c], y[pivot]);
    for (std::size_t r = c + 1; r < 3; ++r) {
      const T f = m[r][c] / m[c][c];
      for (std::size_t k = c; k < 3; ++k) m[r][k] -= f * m[c][k];
      y[r] -= f * y[c];
    }
  }
  std::array<T, 3> z{};
  for (std::size_t c = 3; c-- > 0;) {
    T s = y[c];
    for (std::size_t k = c + 1; k < 3; ++k) s -= m[c][k] * z[k];
    z[c] = s / m[c][c];
  }
  return z;
}

// The constructor fills the fields in the order they depend on each other: the matrix, the
// particular solutions, the deviations, then the grid. SteadyAt needs the first three, so the
// table can only be filled after them.
class LossyDamped {
 public:
  LossyDamped(const RectifierWaveform& waveform, double x, double b, DampingBranch damping,
              NetworkLosses losses)
      : waveform_(waveform), rd_(damping.rd), e_(losses.e) {
    const double r = losses.r, e = losses.e, rd = damping.rd, bd = damping.bd;
    // The current balance at the output node multiplied through by e: C's path gives 1, the load e
    // and the branch e/rd. No term divides by e, so e = 0 works and makes w equal to u.
    d_ = 1 + e + e / rd;
    const double t = rd * bd;
    // The rows are the derivatives of i, u and ud with w already substituted. The rectifier's
    // voltage is absent because it drives only the first row, as v/x.
    a_ = {{{-(r + e / d_) / x, -1 / (x * d_), -e / (rd * d_ * x)},
           {1 / (b * d_), -(1 + 1 / rd) / (b * d_), 1 / (rd * b * d_)},
           {e / (d_ * t), 1 / (d_ * t), (e / (rd * d_) - 1) / t}}};
    for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
      const WaveformPiece& piece = waveform_.pieces[p];
      // A·s + (c0/x, 0, 0) = 0, and (jν − A)·P = (c1/x, 0, 0).
      M3 minus = a_;
      for (auto& row : minus)
        for (double& v : row) v = -v;
      dc_[p] = Solve<double>(minus, {piece.c0 / x, 0, 0});
      // The cosine is the real part of e^(jνθ), so one complex solve gives amplitude and phase
      // together. The phasor refers to θ itself, not to the distance from the piece's start.
      std::array<std::array<Complex, 3>, 3> m{};
      for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m[i][j] = Complex(-a_[i][j], i == j ? piece.nu : 0);
      phasor_[p] = piece.c1 == 0 ? std::array<Complex, 3>{}
                                 : Solve<Complex>(m, {Complex(piece.c1 / x), 0, 0});
    }
    // Closed over a period: x_end = E·(x_start − P(start)) + P(end).
    M3 chained{};
    for (std::size_t i = 0; i < 3; ++i) chained[i][i] = 1;
    V3 offset{};
    std::array<M3, 2> over{};
    for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
      const WaveformPiece& piece = waveform_.pieces[p];
      // A piece maps its starting state to E·state + (P(end) − E·P(start)). Composing these maps
      // needs the later matrix on the left, and the offset gathered so far has to pass through it
      // too.
      over[p] = Exponential(a_, piece.end - piece.start);
      const V3 moved = Mul(over[p], Particular(p, piece.start));
      const V3 end = Particular(p, piece.end);
      const V3 next = Mul(over[p], offset);
      for (std::size_t i = 0; i < 3; ++i) offset[i] = next[i] + end[i] - moved[i];
      chained = Mul(over[p], chained);
    }
    M3 closing{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) closing[i][j] = (i == j ? 1 : 0) - chained[i][j];
    // Periodicity asks that the state equal chained·state + offset. This has one solution as long
    // as no mode comes through a whole period unchanged.
    V3 state = Solve<double>(closing, offset);
    for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
      const WaveformPiece& piece = waveform_.pieces[p];
      const V3 at = Particular(p, piece.start);
      // What the steady state has beyond the particular solution at the piece's start. SteadyAt
      // lets it decay through e^(Aτ), and the state at the piece's end begins the next piece.
      for (std::size_t i = 0; i < 3; ++i) deviation_[p][i] = state[i] - at[i];
      const V3 moved = Mul(over[p], deviation_[p]);
      const V3 end = Particular(p, piece.end);
      for (std::size_t i = 0; i < 3; ++i) state[i] = end[i] + moved[i];
    }
    // The grid: a period's steady state, fine beside the resonance too.
    const double resonance = kPeriod * std::sqrt(x * (b + bd));
    per_period_ = kPerPeriod;
    while (kPeriod / static_cast<double>(per_period_) > resonance / 64 && per_period_ < 4096)
      per_period_ *= 2;
    step_ = kPeriod / static_cast<double>(per_period_);
    over_step_ = Exponential(a_, step_);
    steady_.resize(per_period_);
    for (std::size_t k = 0; k < per_period_; ++k)
      steady_[k] = SteadyAt(Start() + static_cast<double>(k) * step_);
    for (const V3& s : steady_)
      for (std::size_t i = 0; i < 3; ++i) steady_peak_[i] = std::max(steady_peak_[i], s[i]);
    // Three resonance periods, but at least two of the waveform's and no more than the 4000 at
    // which Run gives up.
    window_ = std::min(std::max(3 * resonance, 2 * kPeriod), 4000 * kPeriod);
  }

  double Start() const { return waveform_.pieces[0].start; }
  double Step() const { return step_; }
  const V3& SteadyPeak() const { return steady_peak_; }

  V3 SteadyAt(double theta) const {
    const double start = Start();
    // fmod keeps the sign of its argument, so an angle before the start is moved up one period.
    // With a start of −π/2, −π becomes π, which lies in the second piece of a two-piece waveform.
    double offset = std::fmod(theta - start, kPeriod);
    if (offset < 0) offset += kPeriod;
    const double reduced = start + offset;
    const std::size_t p = waveform_.piece_count > 1 && reduced >= waveform_.pieces[0].end;
    const V3 moved = Mul(Exponential(a_, reduced - waveform_.pieces[p].start), deviation_[p]);
    const V3 at = Particular(p, reduced);
    return {at[0] + moved[0], at[1] + moved[1], at[2] + moved[2]};
  }

  // Rd's dissipation over Rn·In² in the state s.
  double Dissipation(const V3& s) const {
    const double w = (e_ * s[0] + s[1] + e_ * s[2] / rd_) / d_;
    const double icd = (w - s[2]) / rd_;
    return rd_ * icd * icd;
  }

  // Switched on at θ0: the peaks of i, u and ud (each refined through the
  // parabola of its best sample and neighbours) and Rd's energy beyond its
  // steady dissipation, until the transient dies away or the choke stops;
  // for the peaks alone, over three resonance periods (the branch has
  // damped the swing by then).
  std::array<double, 4> Run(double theta0, bool energy_too = true) const {
    const double start = Start();
    const double position = (theta0 - start) / step_;
    const double first = std::floor(position);
    // Lies above zero and at most one step: position 2.25 leaves 0.75 of a step to point 3, while
    // exactly 5 takes a whole step to point 6.
    const double lead = (first + 1 - position) * step_;  // to the first grid point after θ0
    const V3 initial = SteadyAt(theta0);
    // At rest the total is zero, so the transient begins as minus the steady state. This one
    // exponential brings it onto the grid, where over_step_ serves from then on.
    V3 decay = Mul(Exponential(a_, lead), V3{-initial[0], -initial[1], -initial[2]});
    const auto n = static_cast<double>(per_period_);
    // The double fmod wraps negative positions, which the search reaches before the period's
    // start: with 48 steps, −3 becomes 45.
    auto index = static_cast<std::size_t>(std::fmod(std::fmod(first + 1, n) + n, n));
    std::array<double, 3> best{0, 0, 0};
    std::array<double, 3> before{0, 0, 0}, after{0, 0, 0};
    std::array<bool, 3> await{false, false, false};
    std::array<double, 3> last{0, 0, 0};
    // Half of the trapezoid over the lead; the first sample adds the other half. At rest Rd
    // dissipates nothing, so the excess there is minus the steady dissipation.
    double energy = (0 - Dissipation(initial)) * lead / 2;  // from rest at θ0
    double last_excess = 0;
    bool first_sample = true;
    double elapsed = lead;
    const double scale = 1 + std::max({steady_peak_[0], steady_peak_[1], steady_peak_[2]});
    for (std::size_t k = 0; elapsed <= 4000 * kPeriod; ++k) {
      const V3& ss = steady_[index];
      const V3 s{ss[0] + decay[0], ss[1] + decay[1], ss[2] + decay[2]};
      const double excess = Dissipation(s) - Dissipation(ss);
      // The rectifier cannot carry reverse current, so the linear solution ends once i goes
      // negative. The small tolerance keeps rounding around zero from ending the run.
      if (s[0] < -1e-12 * scale) {
        // Stopped between the samples: the energy to where it crossed zero.
        const double fraction = first_sample ? 0 : last[0] / (last[0] - s[0]);
        // A trapezoid over the conducting part of the step, with the excess interpolated at its
        // end. A current going from 0.3 to −0.1 gives a fraction of 0.75.
        energy += (last_excess + (last_excess + fraction * (excess - last_excess))) / 2 * fraction *
                  step_;
        break;
      }
      if (first_sample) {
        energy += excess * lead / 2;
      } else {
        energy += (last_excess + excess) * step_ / 2;
      }
      for (std::size_t q = 0; q < 3; ++q) {
        // The waiting neighbour is taken before the maximum is updated; the other way round, a new
        // best would become its own right-hand neighbour.
        if (await[q]) after[q] = s[q], await[q] = false;
        if (s[q] > best[q]) best[q] = s[q], before[q] = first_sample ? 0 : last[q], await[q] = true;
      }
      last = s;
      last_excess = excess;
      first_sample = false;
      const double size = std::max({std::abs(decay[0]), std::abs(decay[1]), std::abs(decay[2])});
      // Peaks need only the window, while the energy sum goes on until what remains of the
      // transient is negligible.
      if (elapsed >= window_ && (!energy_too || size < 1e-9 * scale)) break;
      decay = Mul(over_step_, decay);
      if (++index == per_period_) index = 0;
      elapsed += step_;
    }
    std::array<double, 4> figures{};
    for (std::size_t q = 0; q < 3; ++q) {
      // The parabola's vertex through the best sample and its neighbours.
      const double curvature = before[q] - 2 * best[q] + after[q];
      double peak = best[q];
      // A best value still waiting was the last sample and has no right-hand neighbour, so it
      // stands unrefined.
      if (!await[q] && curvature < 0) {
        // Samples 1, 3, 2 give a curvature of −3, an offset of 1/6 of a step and a peak of about
        // 3.042. The clamp keeps the vertex between the neighbours.
        const double offset = std::clamp((before[q] - after[q]) / (2 * curvature), -1.0, 1.0);
        peak = best[q] - (before[q] - after[q]) * offset / 4;
      }
      // The run may stop before the steady state reaches its own crest, so that peak is the lower
      // bound.
      figures[q] = std::max(peak, steady_peak_[q]);
    }
    figures[3] = energy;
    return figures;
  }

 private:
  // θ must lie within piece p. With ν = 1/6 the cosine is 1 at θ = 0 but 0.5 at 2π, so SteadyAt
  // reduces the angle first.
  V3 Particular(std::size_t p, double theta) const {
    const WaveformPiece& piece = waveform_.pieces[p];
    V3 s = dc_[p];
    if (piece.c1 == 0) return s;
    const Complex turn = std::polar(1.0, piece.nu * theta);
    for (std::size_t i = 0; i < 3; ++i) s[i] += (phasor_[p][i] * turn).real();
    return s;
  }

  RectifierWaveform waveform_;
  double rd_, e_, d_;
  M3 a_{};
  std::array<V3, 2> dc_{}, deviation_{};
  std::array<std::array<Complex, 3>, 2> phasor_{};
  std::size_t per_period_ = kPerPeriod;
  double step_ = 0, window_ = 0;
  M3 over_step_{};
  std::vector<V3> steady_;
  V3 steady_peak_{};
};

}  // namespace

LossyDampedFigures RateLossyDampedPowerOn(const RectifierWaveform& waveform, double x, double b,
                                          DampingBranch damping, NetworkLosses losses) {
  const LossyDamped network(waveform, x, b, damping, losses);
  constexpr int kGrid = 12;
  const double h = kPeriod / kGrid, start = network.Start();
  std::array<std::array<double, 4>, kGrid> coarse{};
  // One full run per angle yields all four figures, so the coarse grid is shared between them.
  for (int k = 0; k < kGrid; ++k) coarse[static_cast<std::size_t>(k)] = network.Run(start + k * h);
  std::array<double, 4> worst{}, worst_theta{};
  const double golden = (std::sqrt(5.0) - 1) / 2;
  for (std::size_t q = 0; q < 4; ++q) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < kGrid; ++k)
      if (coarse[k][q] > coarse[best][q]) best = k;
    worst[q] = coarse[best][q];
    worst_theta[q] = start + static_cast<double>(best) * h;
    // Only the energy, figure 3, needs the run to last until the transient has died away; the
    // peaks take the shorter run.
    const auto eval = [&network, q](double theta) { return network.Run(theta, q == 3)[q]; };
    const double centre = start + static_cast<double>(best) * h;
    // The bracket may reach outside the period, which Run accepts because it wraps the angle.
    double lo = centre - h, hi = centre + h;
    double m1 = hi - golden * (hi - lo), m2 = lo + golden * (hi - lo);
    double f1 = eval(m1), f2 = eval(m2);
    // The golden ratio lets one inner point and its value be reused, so each pass costs one run.
    // The width falls from 1/6 of a period to below 1e-3 in 11 passes.
    while (hi - lo > 1e-3 * kPeriod) {
      if (f1 > f2) {
        hi = m2, m2 = m1, f2 = f1;
        m1 = hi - golden * (hi - lo), f1 = eval(m1);
      } else {
        lo = m1, m1 = m2, f1 = f2;
        m2 = lo + golden * (hi - lo), f2 = eval(m2);
      }
    }
    // The coarse best stays unless beaten, so refining cannot lower a figure even where it has
    // several local maxima.
    if (f1 > worst[q]) worst[q] = f1, worst_theta[q] = m1;
    if (f2 > worst[q]) worst[q] = f2, worst_theta[q] = m2;
  }
  // Cd's voltage lags the capacitor's: without load it reaches the crest.
  return {worst[0], worst[1],       std::max(worst[2], waveform.Crest()),
          worst[3], worst_theta[0], worst_theta[1]};
}

}  // namespace quembrel::design
