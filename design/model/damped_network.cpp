#include "design/model/damped_network.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace quembrel::design {
namespace {

using std::numbers::pi;
using Complex = std::complex<double>;

constexpr double kPeriod = 2 * pi;

using Vector3 = std::array<double, 3>;

Vector3 ToVector(DampedState s) { return {s.i, s.u, s.ud}; }
DampedState ToState(const Vector3& v) { return {v[0], v[1], v[2]}; }

Vector3 Times(const Matrix3& m, const Vector3& v) {
  Vector3 r{};
  for (std::size_t row = 0; row < 3; ++row)
    r[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
  return r;
}

Matrix3 Times(const Matrix3& a, const Matrix3& b) {
  Matrix3 r{};
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t col = 0; col < 3; ++col)
      r[row][col] = a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col];
  return r;
}

// The v with m·v = r, by elimination with partial pivoting.
Vector3 Solve(Matrix3 m, Vector3 r) {
  for (std::size_t col = 0; col < 3; ++col) {
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < 3; ++row)
      if (std::abs(m[row][col]) > std::abs(m[pivot][col])) pivot = row;
    std::swap(m[col], m[pivot]);
    std::swap(r[col], r[pivot]);
    for (std::size_t row = col + 1; row < 3; ++row) {
      const double f = m[row][col] / m[col][col];
      for (std::size_t k = col; k < 3; ++k) m[row][k] -= f * m[col][k];
      r[row] -= f * r[col];
    }
  }
  Vector3 v{};
  for (std::size_t k = 3; k-- > 0;) {
    double sum = r[k];
    for (std::size_t j = k + 1; j < 3; ++j) sum -= m[k][j] * v[j];
    v[k] = sum / m[k][k];
  }
  return v;
}

// The network's response at k·ω to an input of amplitude a: the choke
// current, the capacitor voltage and Cd's voltage as phasors.
struct Phasors {
  Complex i, u, ud;
};

Phasors HarmonicResponse(double k, double a, double x, double b, DampingBranch d) {
  const Complex branch(1, k * d.rd * d.bd);
  const Complex y = Complex(1, k * b) + Complex(0, k * d.bd) / branch;
  const Complex i = a / (Complex(0, k * x) + 1.0 / y);
  const Complex u = i / y;
  return {i, u, u / branch};
}

// The largest value of f over [low, high] by golden-section search: each
// window holds a single smooth extreme, found from its best sample.
template <typename F>
double HighestNear(const F& f, double low, double high, double sampled) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double a = low, c = high;
  double p = c - g * (c - a), q = a + g * (c - a);
  double fp = f(p), fq = f(q);
  for (int i = 0; i < 48 && c - a > 1e-10 * (1 + std::abs(c)); ++i) {
    if (fp > fq) {
      c = q, q = p, fq = fp;
      p = c - g * (c - a), fp = f(p);
    } else {
      a = p, p = q, fp = fq;
      q = a + g * (c - a), fq = f(q);
    }
  }
  return std::max({sampled, fp, fq});
}

double Of(std::size_t k, DampedState s) { return k == 0 ? s.i : k == 1 ? s.u : s.ud; }

}  // namespace

DampedNetwork::DampedNetwork(const RectifierWaveform& waveform, double x, double b,
                             DampingBranch damping)
    : waveform_(waveform), x_(x), b_(b), damping_(damping) {
  const double rd = damping.rd, tau = damping.rd * damping.bd;
  a_ = {{{0, -1 / x, 0}, {1 / b, -(1 + 1 / rd) / b, 1 / (rd * b)}, {0, 1 / tau, -1 / tau}}};
  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const WaveformPiece& piece = waveform_.pieces[p];
    if (piece.c1 == 0) continue;
    const Phasors r = HarmonicResponse(piece.nu, piece.c1, x, b, damping);
    phasor_[p] = {r.i.real(), r.i.imag(), r.u.real(), r.u.imag(), r.ud.real(), r.ud.imag()};
  }
  // Over each piece s_end = P_end + E·(s_start − P_start); chained over a
  // period and closed, (I − Φ)·s = r.
  std::array<Matrix3, 2> over{};
  Matrix3 chained{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Vector3 r{};
  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const WaveformPiece& piece = waveform_.pieces[p];
    over[p] = Response(piece.end - piece.start);
    const Vector3 start = ToVector(Particular(p, piece.start));
    const Vector3 end = ToVector(Particular(p, piece.end));
    const Vector3 moved_start = Times(over[p], start), moved_r = Times(over[p], r);
    for (std::size_t k = 0; k < 3; ++k) r[k] = moved_r[k] + end[k] - moved_start[k];
    chained = Times(over[p], chained);
  }
  Matrix3 closing{};
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t col = 0; col < 3; ++col)
      closing[row][col] = (row == col ? 1 : 0) - chained[row][col];
  Vector3 state = Solve(closing, r);
  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const WaveformPiece& piece = waveform_.pieces[p];
    const Vector3 start = ToVector(Particular(p, piece.start));
    Vector3 d{};
    for (std::size_t k = 0; k < 3; ++k) d[k] = state[k] - start[k];
    deviation_[p] = ToState(d);
    const Vector3 moved = Times(over[p], d), end = ToVector(Particular(p, piece.end));
    for (std::size_t k = 0; k < 3; ++k) state[k] = moved[k] + end[k];
  }
  at_zero_ = SteadyAt(0);
}

Matrix3 DampedNetwork::Response(double tau) const {
  // Scaled to a norm of at most 1/4, where 16 terms leave less than 1e-20.
  double norm = 0;
  for (const auto& row : a_)
    norm = std::max(norm, std::abs(row[0] * tau) + std::abs(row[1] * tau) + std::abs(row[2] * tau));
  const int squarings = norm > 0.25 ? static_cast<int>(std::ceil(std::log2(norm / 0.25))) : 0;
  const double scale = tau / std::ldexp(1.0, squarings);
  Matrix3 scaled{};
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t col = 0; col < 3; ++col) scaled[row][col] = a_[row][col] * scale;
  Matrix3 sum{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, term = sum;
  for (int n = 1; n <= 16; ++n) {
    term = Times(term, scaled);
    for (auto& row : term)
      for (double& e : row) e /= n;
    for (std::size_t row = 0; row < 3; ++row)
      for (std::size_t col = 0; col < 3; ++col) sum[row][col] += term[row][col];
  }
  for (int s = 0; s < squarings; ++s) sum = Times(sum, sum);
  return sum;
}

DampedState DampedNetwork::Particular(std::size_t piece, double theta) const {
  const WaveformPiece& p = waveform_.pieces[piece];
  if (p.c1 == 0) return {p.c0, p.c0, p.c0};
  const double c = std::cos(p.nu * theta), s = std::sin(p.nu * theta);
  const auto& f = phasor_[piece];
  return {p.c0 + f[0] * c - f[1] * s, p.c0 + f[2] * c - f[3] * s, p.c0 + f[4] * c - f[5] * s};
}

DampedState DampedNetwork::SteadyAt(double theta) const {
  const double start = waveform_.pieces[0].start;
  double offset = std::fmod(theta - start, kPeriod);
  if (offset < 0) offset += kPeriod;
  const double reduced = start + offset;
  const std::size_t p = waveform_.piece_count > 1 && reduced >= waveform_.pieces[0].end ? 1 : 0;
  const Vector3 moved =
      Times(Response(reduced - waveform_.pieces[p].start), ToVector(deviation_[p]));
  const DampedState part = Particular(p, reduced);
  return {part.i + moved[0], part.u + moved[1], part.ud + moved[2]};
}

DampedState DampedNetwork::PowerOnAt(double theta) const {
  const DampedState ss = SteadyAt(theta);
  const Vector3 decay = Times(Response(theta), Vector3{-at_zero_.i, -at_zero_.u, -at_zero_.ud});
  return {ss.i + decay[0], ss.u + decay[1], ss.ud + decay[2]};
}

DampedFigures RateDampedNetwork(const RectifierWaveform& waveform, double x, double b,
                                DampingBranch damping) {
  DampedFigures f{};
  f.q = 1 / Gain(1, x, b, damping);
  // The harmonics' currents fall as 1/k³ in the choke and no slower in the
  // branches: 64 of them leave out less than 1e-9 of the sums of squares.
  double ic = 0, icd = 0;
  for (int k = 1; k <= 64; ++k) {
    const double a = waveform.Harmonic(k);
    if (a == 0) continue;
    const Phasors r = HarmonicResponse(k, a, x, b, damping);
    ic += std::norm(r.u * Complex(0, k * b)) / 2;
    icd += std::norm((r.u - r.ud) / damping.rd) / 2;
  }
  f.ic_rms = std::sqrt(ic);
  f.icd_rms = std::sqrt(icd);
  f.p_rd = damping.rd * icd;

  const DampedNetwork network(waveform, x, b, damping);
  // The steady state on a grid of whole fractions of a period, from the first
  // piece's start: θ = 0 falls on it, and the power-on run reuses it.
  const double resonance = kPeriod * std::sqrt(x * (b + damping.bd));
  const double window = std::min(std::max(0.75 * resonance, 2 * kPeriod), 4000 * kPeriod);
  const double periods = window / kPeriod;
  const auto per_period = static_cast<std::size_t>(
      std::clamp(4.0 * std::ceil(1024 / periods), 16.0, 128.0));  // a multiple of 4
  const double step = kPeriod / static_cast<double>(per_period);
  const double start = waveform.pieces[0].start;
  std::vector<DampedState> steady(per_period);
  for (std::size_t k = 0; k < per_period; ++k)
    steady[k] = network.SteadyAt(start + static_cast<double>(k) * step);
  const auto zero_index = static_cast<std::size_t>(std::lround(-start / step));

  // The steady state's own peaks, refined around the best sample.
  std::array<double, 3> steady_peak{};
  for (std::size_t q = 0; q < 3; ++q) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < per_period; ++k)
      if (Of(q, steady[k]) > Of(q, steady[best])) best = k;
    const double around = start + static_cast<double>(best) * step;
    steady_peak[q] = HighestNear([&](double t) { return Of(q, network.SteadyAt(t)); },
                                 around - step, around + step, Of(q, steady[best]));
  }

  // From rest: the steady state plus the decaying e^(Aθ)·(−s(0)), stepped.
  const Matrix3 over_step = network.Response(step);
  const DampedState s0 = steady[zero_index];
  Vector3 decay{-s0.i, -s0.u, -s0.ud};
  const double decay_start =
      std::sqrt(decay[0] * decay[0] + decay[1] * decay[1] + decay[2] * decay[2]);
  std::array<double, 3> peak{};
  std::array<double, 3> peak_at{-1, -1, -1};
  // Rd's current beyond its steady one: icd² − icd_ss² = (2·icd_ss + icd_tr)·icd_tr,
  // integrated by the trapezoidal rule (spectrally accurate on the ripple).
  const auto excess = [&damping](const DampedState& ss, const Vector3& tr) {
    const double icd_ss = (ss.u - ss.ud) / damping.rd, icd_tr = (tr[1] - tr[2]) / damping.rd;
    return (2 * icd_ss + icd_tr) * icd_tr;
  };
  double energy = excess(s0, decay) / 2;  // the first point's half weight
  // Until the transient is below 1e-12 of its start, past the peaks' window,
  // and at most 4000 periods on.
  const std::size_t window_samples = static_cast<std::size_t>(std::ceil(window / step));
  const std::size_t limit = static_cast<std::size_t>(4000 * per_period);
  std::size_t index = zero_index;
  for (std::size_t k = 1; k <= limit; ++k) {
    decay = Times(over_step, decay);
    if (++index == per_period) index = 0;
    const DampedState& ss = steady[index];
    const DampedState s{ss.i + decay[0], ss.u + decay[1], ss.ud + decay[2]};
    if (s.i < 0) break;  // the rectifier stops conducting: the linear model ends
    const double theta = static_cast<double>(k) * step;
    for (std::size_t q = 0; q < 3; ++q)
      if (Of(q, s) > peak[q]) peak[q] = Of(q, s), peak_at[q] = theta;
    const double e = excess(ss, decay);
    const double size = std::sqrt(decay[0] * decay[0] + decay[1] * decay[1] + decay[2] * decay[2]);
    if (k >= window_samples && size <= 1e-12 * decay_start) {
      energy += e / 2;
      break;
    }
    energy += e;
  }
  for (std::size_t q = 0; q < 3; ++q) {
    if (peak_at[q] < 0) continue;
    const double at = peak_at[q];
    peak[q] = HighestNear([&](double t) { return Of(q, network.PowerOnAt(t)); },
                          std::max(at - step, 0.0), at + step, peak[q]);
  }
  f.i_power_on = std::max(peak[0], steady_peak[0]);
  f.u_power_on = std::max(peak[1], steady_peak[1]);
  f.ud_max = std::max({peak[2], steady_peak[2], waveform.Crest()});
  f.e_rd_power_on = damping.rd * energy * step;
  return f;
}

}  // namespace quembrel::design
