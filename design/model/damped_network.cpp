#include "design/model/damped_network.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <span>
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
template <std::size_t N>
std::array<double, N> SolveLinear(std::array<std::array<double, N>, N> m, std::array<double, N> r) {
  for (std::size_t col = 0; col < N; ++col) {
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < N; ++row)
      if (std::abs(m[row][col]) > std::abs(m[pivot][col])) pivot = row;
    std::swap(m[col], m[pivot]);
    std::swap(r[col], r[pivot]);
    for (std::size_t row = col + 1; row < N; ++row) {
      const double f = m[row][col] / m[col][col];
      for (std::size_t k = col; k < N; ++k) m[row][k] -= f * m[col][k];
      r[row] -= f * r[col];
    }
  }
  std::array<double, N> v{};
  for (std::size_t k = N; k-- > 0;) {
    double sum = r[k];
    for (std::size_t j = k + 1; j < N; ++j) sum -= m[k][j] * v[j];
    v[k] = sum / m[k][k];
  }
  return v;
}

Vector3 Solve(const Matrix3& m, const Vector3& r) { return SolveLinear<3>(m, r); }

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

// The peak of f near a sample that is at least its neighbours a step either
// side, by successive parabolic interpolation inside that bracket: a smooth
// peak settles in a few steps. At least the sampled value.
template <typename F>
double PeakNear(const F& f, double a, double fa, double b, double fb, double c, double fc) {
  const double sampled = fb;
  for (int i = 0; i < 12; ++i) {
    const double p = (b - a) * (fb - fc), q = (b - c) * (fb - fa);
    const double denominator = p - q;
    if (!(denominator != 0)) break;
    const double t = b - ((b - a) * p - (b - c) * q) / (2 * denominator);
    if (!(t > a && t < c) || std::abs(t - b) <= 1e-10 * (c - a)) break;
    const double ft = f(t);
    if (t > b) {
      if (ft >= fb)
        a = b, fa = fb, b = t, fb = ft;
      else
        c = t, fc = ft;
    } else {
      if (ft >= fb)
        c = b, fc = fb, b = t, fb = ft;
      else
        a = t, fa = ft;
    }
  }
  return std::max(sampled, fb);
}

double Of(std::size_t k, DampedState s) { return k == 0 ? s.i : k == 1 ? s.u : s.ud; }

// ∫ (icd² − icd_ss²) dθ over θ >= 0 for the state ss(θ) + e^(Aθ)·d, exactly:
// with icd = c·s, c = (0, 1, −1)/rd, the integrand is (2·icd_ss + c·e^(Aθ)d)
// times c·e^(Aθ)d. The square's integral is d·P·d, P = ∫ e^(Aᵀθ) cᵀc e^(Aθ)
// dθ the solution of AᵀP + PA = −cᵀc; the cross term sums over periods as a
// geometric series, ∫₀^2π icd_ss·c·e^(Aθ) dθ · (I − e^(2πA))⁻¹·d, its one
// period by Simpson's rule on the steady state's samples.
double ExcessBranchEnergy(const DampedNetwork& network, std::span<const DampedState> steady,
                          std::size_t zero_index, const Vector3& d) {
  const double rd = network.Branch().rd;
  const Vector3 c{0, 1 / rd, -1 / rd};
  const Matrix3& a = network.System();
  // AᵀP + PA = −cᵀc as nine equations in P's elements, P[i][j] at 3i + j.
  std::array<std::array<double, 9>, 9> m{};
  std::array<double, 9> r{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) {
      const std::size_t row = 3 * i + j;
      for (std::size_t k = 0; k < 3; ++k) {
        m[row][3 * k + j] += a[k][i];  // (AᵀP)[i][j] = Σ A[k][i]·P[k][j]
        m[row][3 * i + k] += a[k][j];  // (PA)[i][j] = Σ P[i][k]·A[k][j]
      }
      r[row] = -c[i] * c[j];
    }
  const std::array<double, 9> p = SolveLinear(m, r);
  double square = 0;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) square += d[i] * p[3 * i + j] * d[j];

  const std::size_t n = steady.size();
  const double h = 2 * std::numbers::pi / static_cast<double>(n);
  const Matrix3 over_step = network.Response(h);
  // w = ∫₀^2π icd_ss(θ)·c·e^(Aθ) dθ, a row; c·e^(Aθ) stepped as a row.
  Vector3 row = c, w{};
  for (std::size_t k = 0; k <= n; ++k) {
    const DampedState& ss = steady[(zero_index + k) % n];
    const double icd_ss = (ss.u - ss.ud) / rd;
    const double weight = (k == 0 || k == n) ? 1 : (k % 2 != 0 ? 4 : 2);
    for (std::size_t j = 0; j < 3; ++j) w[j] += weight * icd_ss * row[j];
    Vector3 next{};
    for (std::size_t j = 0; j < 3; ++j)
      next[j] = row[0] * over_step[0][j] + row[1] * over_step[1][j] + row[2] * over_step[2][j];
    row = next;
  }
  for (double& e : w) e *= h / 3;
  const Matrix3 period = network.Response(2 * std::numbers::pi);
  Matrix3 closing{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) closing[i][j] = (i == j ? 1 : 0) - period[i][j];
  const Vector3 summed = Solve(closing, d);
  const double cross = w[0] * summed[0] + w[1] * summed[1] + w[2] * summed[2];
  return square + 2 * cross;
}

Matrix3 Exponential(const Matrix3& a, double tau) {
  // Scaled to a norm of at most 1/4, where 16 terms leave less than 1e-20.
  double norm = 0;
  for (const auto& row : a)
    norm = std::max(norm, std::abs(row[0] * tau) + std::abs(row[1] * tau) + std::abs(row[2] * tau));
  // A network beyond the range of numbers has no exponential: NaN, which the
  // figures' check then names.
  if (!std::isfinite(norm)) {
    Matrix3 none{};
    for (auto& row : none) row.fill(std::numeric_limits<double>::quiet_NaN());
    return none;
  }
  const int squarings = norm > 0.25 ? static_cast<int>(std::ceil(std::log2(norm / 0.25))) : 0;
  const double scale = tau / std::ldexp(1.0, squarings);
  Matrix3 scaled{};
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t col = 0; col < 3; ++col) scaled[row][col] = a[row][col] * scale;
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
  for (std::size_t k = 0; k < kept_count_; ++k)
    if (kept_[k].tau == tau) return kept_[k].e;
  const Matrix3 e = Exponential(a_, tau);
  kept_[kept_next_] = {tau, e};
  kept_next_ = (kept_next_ + 1) % kept_.size();
  kept_count_ = std::max(kept_count_, kept_next_ == 0 ? kept_.size() : kept_next_);
  return e;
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

DampedState DampedNetwork::Advance(DampedState s, double theta, double tau,
                                   const Matrix3* over) const {
  const double start = waveform_.pieces[0].start;
  double offset = std::fmod(theta - start, kPeriod);
  if (offset < 0) offset += kPeriod;
  // The piece and the place in it are carried from piece to piece, not found
  // again from θ: far from zero, θ plus a sliver of a piece rounds back to θ,
  // and the search would stand still.
  double reduced = start + offset;
  std::size_t p = waveform_.piece_count > 1 && reduced >= waveform_.pieces[0].end ? 1 : 0;
  while (tau > 0) {
    const double end =
        p == 0 && waveform_.piece_count == 1 ? start + kPeriod : waveform_.pieces[p].end;
    // Within rounding of the piece's end counts as within it: the particular
    // solution runs on smoothly past it by that much.
    const bool whole = !(end - reduced < tau * (1 - 1e-9)) || end - reduced <= 0;
    const double span = whole ? tau : end - reduced;
    const Matrix3 e = whole && over != nullptr ? *over : Response(span);
    const DampedState from = Particular(p, reduced), to = Particular(p, reduced + span);
    const Vector3 moved = Times(e, Vector3{s.i - from.i, s.u - from.u, s.ud - from.ud});
    s = {to.i + moved[0], to.u + moved[1], to.ud + moved[2]};
    if (whole) break;
    tau -= span;
    if (waveform_.piece_count > 1 && p == 0) {
      p = 1;
      reduced = waveform_.pieces[1].start;
    } else {
      p = 0;
      reduced = start;
    }
  }
  return s;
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
  const Matrix3 over_step = network.Response(step);
  std::vector<DampedState> steady(per_period);
  DampedState state = network.SteadyAt(start);
  for (std::size_t k = 0; k < per_period; ++k) {
    steady[k] = state;
    state = network.Advance(state, start + static_cast<double>(k) * step, step, &over_step);
  }
  const auto zero_index = static_cast<std::size_t>(std::lround(-start / step));

  // The steady state's own peaks, refined around the best sample.
  std::array<double, 3> steady_peak{};
  for (std::size_t q = 0; q < 3; ++q) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < per_period; ++k)
      if (Of(q, steady[k]) > Of(q, steady[best])) best = k;
    const std::size_t before = (best + per_period - 1) % per_period;
    const double from = start + (static_cast<double>(best) - 1) * step;
    const auto at = [&](double t) {
      return Of(q, network.Advance(steady[before], from, t - from));
    };
    steady_peak[q] = PeakNear(at, from, Of(q, steady[before]), from + step, Of(q, steady[best]),
                              from + 2 * step, Of(q, steady[(best + 1) % per_period]));
  }

  // From rest: the steady state plus the decaying e^(Aθ)·(−s(0)), stepped
  // over the first swing of the resonance.
  const DampedState s0 = steady[zero_index];
  const Vector3 start_decay{-s0.i, -s0.u, -s0.ud};
  Vector3 decay = start_decay;
  std::array<double, 3> peak{};
  // Each peak's sample (0 while none), the states a step either side of it,
  // and whether the run reached the one after.
  std::array<std::size_t, 3> peak_at{};
  std::array<DampedState, 3> before_peak{}, after_peak{};
  std::array<bool, 3> bracketed{};
  DampedState previous{0, 0, 0};
  const auto samples = static_cast<std::size_t>(std::ceil(window / step));
  // Rd's energy beyond its steady dissipation, (2·icd_ss + icd_tr)·icd_tr,
  // by the trapezoidal rule while stepping: what counts when the choke stops
  // conducting within the swing and the linear model ends there.
  const auto excess = [&damping](const DampedState& ss, const Vector3& tr) {
    const double icd_ss = (ss.u - ss.ud) / damping.rd, icd_tr = (tr[1] - tr[2]) / damping.rd;
    return (2 * icd_ss + icd_tr) * icd_tr;
  };
  double stepped = excess(s0, decay) / 2;
  bool interrupted = false;
  std::size_t index = zero_index;
  for (std::size_t k = 1; k <= samples; ++k) {
    decay = Times(over_step, decay);
    if (++index == per_period) index = 0;
    const DampedState& ss = steady[index];
    const DampedState s{ss.i + decay[0], ss.u + decay[1], ss.ud + decay[2]};
    if (s.i < 0) {
      // The rectifier stops conducting and the linear model ends: where, by
      // bisection from the last sample, for the voltages still rising then.
      interrupted = true;
      const double from = static_cast<double>(k - 1) * step;
      double low = 0, high = step;
      for (int i = 0; i < 30; ++i) {
        const double mid = (low + high) / 2;
        (network.Advance(previous, from, mid).i < 0 ? high : low) = mid;
      }
      const DampedState stop = network.Advance(previous, from, low);
      for (std::size_t q = 1; q < 3; ++q) {
        if (Of(q, stop) > peak[q]) peak[q] = Of(q, stop), bracketed[q] = false;
      }
      break;
    }
    for (std::size_t q = 0; q < 3; ++q) {
      if (peak_at[q] + 1 == k) after_peak[q] = s, bracketed[q] = true;
      if (Of(q, s) > peak[q]) {
        peak[q] = Of(q, s), peak_at[q] = k, before_peak[q] = previous, bracketed[q] = false;
      }
    }
    previous = s;
    stepped += excess(ss, decay);
  }
  // Conducting through the swing, the transient dies away within the linear
  // model: its whole integral, exactly.
  f.e_rd_power_on =
      damping.rd *
      (interrupted ? stepped * step : ExcessBranchEnergy(network, steady, zero_index, start_decay));
  for (std::size_t q = 0; q < 3; ++q) {
    // A peak on the run's last sample has no neighbour after it to bracket.
    if (!bracketed[q]) continue;
    const double from = static_cast<double>(peak_at[q] - 1) * step;
    const auto at = [&](double t) {
      return Of(q, network.Advance(before_peak[q], from, t - from));
    };
    peak[q] = PeakNear(at, from, Of(q, before_peak[q]), from + step, peak[q], from + 2 * step,
                       Of(q, after_peak[q]));
  }
  f.i_power_on = std::max(peak[0], steady_peak[0]);
  f.u_power_on = std::max(peak[1], steady_peak[1]);
  f.ud_max = std::max({peak[2], steady_peak[2], waveform.Crest()});
  return f;
}

}  // namespace quembrel::design
