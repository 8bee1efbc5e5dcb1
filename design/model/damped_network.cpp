#include "design/model/damped_network.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <utility>

#include "design/model/worst_instant.h"

namespace quembrel::design {
namespace {

using std::numbers::pi;
using Complex = std::complex<double>;

constexpr double kPeriod = 2 * pi;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

Vector3 ToVector(DampedState s) { return {s.i, s.u, s.ud}; }
DampedState ToState(const Vector3& v) { return {v[0], v[1], v[2]}; }

double Dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector3 Plus(const Vector3& a, const Vector3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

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

// e^(Aτ) by scaling and squaring of its Taylor series: where the closed form
// would divide by nearly equal eigenvalues.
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

// A's characteristic polynomial over its leading coefficient, 1 + a1·λ +
// a2·λ² + a3·λ³ (the denominator of the filter's gain, all a > 0: every root
// has a negative real part).
struct Characteristic {
  double a1, a2, a3;

  double At(double l) const { return 1 + l * (a1 + l * (a2 + l * a3)); }
  double Slope(double l) const { return a1 + l * (2 * a2 + l * 3 * a3); }

  // A real root, by Newton's method from guess kept inside a bracket; the
  // bracket's geometric middle where a step would leave it.
  std::optional<double> RealRoot(double guess) const {
    // No root is nearer zero than 1/(1 + max a), none farther than
    // 1 + max(1, a1, a2)/a3: P is positive at the first and negative at the second.
    double high = -0.5 / (1 + std::max({a1, a2, a3}));
    double low = -2 * (1 + std::max({1.0, a1, a2}) / a3);
    if (!std::isfinite(low) || !(At(low) < 0)) return std::nullopt;
    double l = std::isfinite(guess) && guess > low && guess < high ? guess : -std::sqrt(low * high);
    for (int i = 0; i < 200; ++i) {
      const double p = At(l);
      if (p == 0) return l;
      (p < 0 ? low : high) = l;
      double next = l - p / Slope(l);
      if (!(next > low && next < high))
        next = low / high > 4 ? -std::sqrt(low * high) : (low + high) / 2;
      if (std::abs(next - l) <= 1e-15 * std::abs(l)) return next;
      l = next;
    }
    return std::nullopt;
  }
};

// One real root of the monic cubic by Cardano's formula, for a start: its
// digits may be lost to cancellation when the roots are far apart.
double CardanoGuess(const Characteristic& p) {
  const double c2 = p.a2 / p.a3, c1 = p.a1 / p.a3, c0 = 1 / p.a3;
  const double q = (c2 * c2 - 3 * c1) / 9, r = (2 * c2 * c2 * c2 - 9 * c2 * c1 + 27 * c0) / 54;
  if (r * r < q * q * q) {
    const double angle = std::acos(std::clamp(r / std::sqrt(q * q * q), -1.0, 1.0));
    return -2 * std::sqrt(q) * std::cos(angle / 3) - c2 / 3;
  }
  const double s = -std::copysign(std::cbrt(std::abs(r) + std::sqrt(r * r - q * q * q)), r);
  return s + (s != 0 ? q / s : 0) - c2 / 3;
}

// The quadratic λ² + e1·λ + e0 left when the root gamma is divided out:
// e0 from the product of the roots, e1 from whichever of the sum's two forms
// loses fewer digits.
std::array<double, 2> Deflate(const Characteristic& p, double gamma) {
  const double e0 = -1 / (p.a3 * gamma);
  const double forward = p.a2 / p.a3 + gamma;
  const double backward = (e0 - p.a1 / p.a3) / gamma;
  const double forward_loss = (std::abs(p.a2 / p.a3) + std::abs(gamma)) / std::abs(forward);
  const double backward_loss = (std::abs(e0) + std::abs(p.a1 / p.a3)) / std::abs(backward * gamma);
  return {e0, forward_loss <= backward_loss ? forward : backward};
}

// A linear combination of three vectors, a·x + b·y + c·z.
Vector3 Combine(double a, const Vector3& x, double b, const Vector3& y, double c,
                const Vector3& z) {
  return {a * x[0] + b * y[0] + c * z[0], a * x[1] + b * y[1] + c * z[1],
          a * x[2] + b * y[2] + c * z[2]};
}

}  // namespace

DampedNetwork::DampedNetwork(const RectifierWaveform& waveform, double x, double b,
                             DampingBranch damping)
    : waveform_(waveform), x_(x), b_(b), damping_(damping) {
  const double rd = damping.rd, tau = damping.rd * damping.bd;
  a_ = {{{0, -1 / x, 0}, {1 / b, -(1 + 1 / rd) / b, 1 / (rd * b)}, {0, 1 / tau, -1 / tau}}};
  Modes& m = modes_;

  // A's eigenvalues: a real root γ of its characteristic polynomial, the
  // one farthest from the other two, and the quadratic factor of those two.
  const Characteristic p{x + tau, x * (b + tau + damping.bd), x * b * tau};
  if (const std::optional<double> found = p.RealRoot(CardanoGuess(p))) {
    double gamma = *found;
    std::array<double, 2> quadratic = Deflate(p, gamma);
    const double disc = quadratic[1] * quadratic[1] / 4 - quadratic[0];
    if (disc >= 0) {
      // Three real roots: the pair is the closer two.
      const double far = -(quadratic[1] / 2 + std::sqrt(disc)), near = quadratic[0] / far;
      std::array<double, 3> roots{far, near, gamma};
      std::sort(roots.begin(), roots.end());
      const double isolated = roots[1] - roots[0] <= roots[2] - roots[1] ? roots[2] : roots[0];
      if (isolated != gamma) {
        gamma = isolated;
        for (int i = 0; i < 4; ++i) {
          const double step = p.At(gamma) / p.Slope(gamma);
          if (!std::isfinite(step)) break;
          gamma -= step;
          if (std::abs(step) <= 1e-15 * std::abs(gamma)) break;
        }
        quadratic = Deflate(p, gamma);
      }
    }
    m.gamma = gamma;
    m.alpha = -quadratic[1] / 2;
    m.pair = quadratic[0] - m.alpha * m.alpha;
    m.root = std::sqrt(std::abs(m.pair));
    // e^(ατ)·sh(qτ)/q is at most τ·e^(ατ) (or τ·e^((α + |q|)τ) for a real
    // pair), so at most 1/(e·|α|), and for a complex pair 1/q.
    const double slowest = m.pair > 0 ? m.alpha : m.alpha + m.root;
    m.spread = 1 / (std::numbers::e * std::abs(slowest));
    if (m.pair > 0) m.spread = std::min(m.spread, 1 / m.root);
    // γ's right and left eigenvectors from A's structure: v = (1, −γx, v2),
    // w = (1, γb, −(bd/x)·v2), v2 = −γx/(1 + γτ) or, from the middle row,
    // −rd·(1 + (1 + 1/rd)·γx + γ²·xb): whichever loses fewer digits.
    const double gx = gamma * x, gt = 1 + gamma * tau;
    const double middle = 1 + (1 + 1 / rd) * gx + gamma * gx * b;
    const double direct_loss = (1 + std::abs(gamma * tau)) / std::abs(gt);
    const double middle_loss =
        (1 + std::abs((1 + 1 / rd) * gx) + std::abs(gamma * gx * b)) / std::abs(middle);
    const double v2 = direct_loss <= middle_loss ? -gx / gt : -rd * middle;
    Vector3 v{1, -gx, v2}, w{1, gamma * b, -damping.bd / x * v2};
    const double v_scale = std::max({1.0, std::abs(v[1]), std::abs(v[2])});
    const double w_scale = std::max({1.0, std::abs(w[1]), std::abs(w[2])});
    for (std::size_t k = 0; k < 3; ++k) v[k] /= v_scale, w[k] /= w_scale;
    const double wv = Dot(w, v);
    const double condition = std::sqrt(Dot(v, v) * Dot(w, w)) / std::abs(wv);
    m.closed = std::isfinite(condition) && condition <= 1e4 && std::isfinite(m.pair) &&
               std::isfinite(m.spread);
    double g_size = 0;
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t c = 0; c < 3; ++c) {
        m.g[r][c] = v[r] * w[c] / wv;
        m.k[r][c] = (r == c ? 1 : 0) - m.g[r][c];
        m.n[r][c] = a_[r][c] - (r == c ? m.alpha : 0) - (gamma - m.alpha) * m.g[r][c];
        g_size = std::max(g_size, std::abs(m.g[r][c]));
      }
    // N as A − αI − (γ − α)·G cancels A's large elements where γ is far
    // faster than the pair; then, from the pair's own projectors, N = Σ (λ −
    // α)·P_λ: −2q·Im P for a complex pair, d·(P₊ − P₋) for a real one, which
    // loses digits only as the pair's roots meet.
    const auto projector = [&](Complex l) {
      const Complex lx = l * x, lt = 1.0 + l * tau;
      const Complex lv2 = -lx / lt;
      const std::array<Complex, 3> lv{1.0, -lx, lv2}, lw{1.0, l * b, -damping.bd / x * lv2};
      const Complex lwv = lw[0] * lv[0] + lw[1] * lv[1] + lw[2] * lv[2];
      std::array<std::array<Complex, 3>, 3> pl{};
      for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) pl[r][c] = lv[r] * lw[c] / lwv;
      return pl;
    };
    if (m.root > 0) {
      const auto p1 = projector(m.pair > 0 ? Complex(m.alpha, m.root) : m.alpha + m.root);
      const auto p2 = m.pair > 0 ? p1 : projector(m.alpha - m.root);
      double p_size = 0;
      bool finite = true;
      Matrix3 from_pair{};
      for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) {
          from_pair[r][c] = m.pair > 0 ? -2 * m.root * p1[r][c].imag()
                                       : m.root * (p1[r][c].real() - p2[r][c].real());
          p_size = std::max({p_size, std::abs(p1[r][c]), std::abs(p2[r][c])});
          finite = finite && std::isfinite(from_pair[r][c]);
        }
      if (finite && m.root * p_size < std::abs(gamma - m.alpha) * g_size) m.n = from_pair;
    }
  }

  for (std::size_t piece = 0; piece < waveform_.piece_count; ++piece) {
    const WaveformPiece& wp = waveform_.pieces[piece];
    if (wp.c1 == 0) continue;
    const Phasors r = HarmonicResponse(wp.nu, wp.c1, x, b, damping);
    phasor_[piece] = {r.i.real(), r.i.imag(), r.u.real(), r.u.imag(), r.ud.real(), r.ud.imag()};
  }
  // Over each piece s_end = P_end + E·(s_start − P_start); chained over a
  // period and closed, (I − Φ)·s = r.
  std::array<Matrix3, 2> over{};
  Matrix3 chained{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Vector3 r{};
  for (std::size_t piece = 0; piece < waveform_.piece_count; ++piece) {
    const WaveformPiece& wp = waveform_.pieces[piece];
    over[piece] = Response(wp.end - wp.start);
    const Vector3 start = ToVector(Particular(piece, wp.start));
    const Vector3 end = ToVector(Particular(piece, wp.end));
    const Vector3 moved_start = Times(over[piece], start), moved_r = Times(over[piece], r);
    for (std::size_t k = 0; k < 3; ++k) r[k] = moved_r[k] + end[k] - moved_start[k];
    chained = Times(over[piece], chained);
  }
  Matrix3 closing{};
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t col = 0; col < 3; ++col)
      closing[row][col] = (row == col ? 1 : 0) - chained[row][col];
  Vector3 state = Solve(closing, r);
  for (std::size_t piece = 0; piece < waveform_.piece_count; ++piece) {
    const WaveformPiece& wp = waveform_.pieces[piece];
    const Vector3 start = ToVector(Particular(piece, wp.start));
    Vector3 d{};
    for (std::size_t k = 0; k < 3; ++k) d[k] = state[k] - start[k];
    deviation_[piece] = ToState(d);
    deviation_split_[piece] = SplitOf(d);
    const Vector3 moved = Times(over[piece], d), end = ToVector(Particular(piece, wp.end));
    for (std::size_t k = 0; k < 3; ++k) state[k] = moved[k] + end[k];
  }
}

DampedNetwork::Factors DampedNetwork::FactorsAt(double tau) const {
  const Modes& m = modes_;
  // Circular for a complex pair, else hyperbolic, from the two real
  // exponentials once they are far apart.
  const double g = std::exp(m.gamma * tau);
  if (m.pair > 0) {
    const double ea = std::exp(m.alpha * tau);
    return {g, ea * std::cos(m.root * tau), ea * std::sin(m.root * tau) / m.root};
  }
  if (m.root * tau <= 1) {
    const double ea = std::exp(m.alpha * tau), z = m.root * tau;
    return {g, ea * std::cosh(z), z > 0 ? ea * std::sinh(z) / m.root : ea * tau};
  }
  const double high = std::exp((m.alpha + m.root) * tau), low = std::exp((m.alpha - m.root) * tau);
  return {g, (high + low) / 2, (high - low) / (2 * m.root)};
}

Matrix3 DampedNetwork::Response(double tau) const {
  if (!modes_.closed) return Exponential(a_, tau);
  const Factors f = FactorsAt(tau);
  Matrix3 e{};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t c = 0; c < 3; ++c)
      e[r][c] = f.g * modes_.g[r][c] + f.c * modes_.k[r][c] + f.s * modes_.n[r][c];
  return e;
}

DampedNetwork::Split DampedNetwork::SplitOf(const Vector3& d) const {
  if (!modes_.closed) return {{}, {}, {}, d};
  return {Times(modes_.g, d), Times(modes_.k, d), Times(modes_.n, d), d};
}

Vector3 DampedNetwork::Respond(const Split& split, const Factors& f) {
  return Combine(f.g, split.g, f.c, split.k, f.s, split.n);
}

Vector3 DampedNetwork::Respond(const Split& split, double tau) const {
  if (!modes_.closed) return Times(Exponential(a_, tau), split.d);
  return Respond(split, FactorsAt(tau));
}

DampedNetwork::Split DampedNetwork::Advance(const Split& split, const Factors& f) const {
  // G, K and N of e^(Aτ)·d: N·K·d = N·d and N·N·d = −q²·K·d.
  Split s;
  for (std::size_t k = 0; k < 3; ++k) {
    s.g[k] = f.g * split.g[k];
    s.k[k] = f.c * split.k[k] + f.s * split.n[k];
    s.n[k] = f.c * split.n[k] - modes_.pair * f.s * split.k[k];
    s.d[k] = s.g[k] + s.k[k];
  }
  return s;
}

Vector3 DampedNetwork::Bound(const Split& split) const {
  if (!modes_.closed) return {kInfinity, kInfinity, kInfinity};
  // Each part's factor is at most 1 but sh's, at most spread.
  Vector3 bound{};
  for (std::size_t k = 0; k < 3; ++k)
    bound[k] = std::abs(split.g[k]) + std::abs(split.k[k]) + std::abs(split.n[k]) * modes_.spread;
  return bound;
}

DampedState DampedNetwork::Particular(std::size_t piece, double theta) const {
  const WaveformPiece& p = waveform_.pieces[piece];
  if (p.c1 == 0) return {p.c0, p.c0, p.c0};
  const double c = std::cos(p.nu * theta), s = std::sin(p.nu * theta);
  const auto& f = phasor_[piece];
  return {p.c0 + f[0] * c - f[1] * s, p.c0 + f[2] * c - f[3] * s, p.c0 + f[4] * c - f[5] * s};
}

std::size_t DampedNetwork::PieceAt(double theta, double& reduced) const {
  const double start = waveform_.pieces[0].start;
  // Within a period either side fmod would return offset itself.
  double offset = theta - start;
  if (!(std::abs(offset) < kPeriod)) offset = std::fmod(offset, kPeriod);
  if (offset < 0) offset += kPeriod;
  reduced = start + offset;
  return waveform_.piece_count > 1 && reduced >= waveform_.pieces[0].end ? 1 : 0;
}

DampedNetwork::Point DampedNetwork::SteadyPoint(double theta) const {
  double reduced = 0;
  const std::size_t p = PieceAt(theta, reduced);
  const WaveformPiece& piece = waveform_.pieces[p];
  const Vector3 moved = Respond(deviation_split_[p], reduced - piece.start);
  if (piece.c1 == 0)
    return {{piece.c0 + moved[0], piece.c0 + moved[1], piece.c0 + moved[2]}, piece.c0, 0};
  const double c = std::cos(piece.nu * reduced), s = std::sin(piece.nu * reduced);
  const auto& f = phasor_[p];
  return {{piece.c0 + f[0] * c - f[1] * s + moved[0], piece.c0 + f[2] * c - f[3] * s + moved[1],
           piece.c0 + f[4] * c - f[5] * s + moved[2]},
          piece.c0 + piece.c1 * c,
          -piece.c1 * piece.nu * s};
}

DampedState DampedNetwork::SteadyAt(double theta) const { return SteadyPoint(theta).state; }

DampedState DampedNetwork::PowerOnAt(double theta, double theta0) const {
  const Vector3 decay = Times(Response(theta - theta0), ToVector(SteadyAt(theta0)));
  const DampedState ss = SteadyAt(theta);
  return {ss.i - decay[0], ss.u - decay[1], ss.ud - decay[2]};
}

void DampedNetwork::Sample(std::span<DampedState> states) const {
  const double step = kPeriod / static_cast<double>(states.size());
  const Matrix3 over_step = Response(step);
  std::size_t k = 0;
  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const WaveformPiece& piece = waveform_.pieces[p];
    const auto count = static_cast<std::size_t>(std::lround((piece.end - piece.start) / step));
    Vector3 d = ToVector(deviation_[p]);
    const std::size_t end = std::min(states.size(), k + count);
    if (piece.c1 == 0) {
      for (; k < end; ++k) {
        states[k] = {piece.c0 + d[0], piece.c0 + d[1], piece.c0 + d[2]};
        d = Times(over_step, d);
      }
      continue;
    }
    // The particular solution's turn by rotation.
    double tr = std::cos(piece.nu * piece.start), ti = std::sin(piece.nu * piece.start);
    const double rr = std::cos(piece.nu * step), ri = std::sin(piece.nu * step);
    const auto& f = phasor_[p];
    for (; k < end; ++k) {
      states[k] = {piece.c0 + f[0] * tr - f[1] * ti + d[0], piece.c0 + f[2] * tr - f[3] * ti + d[1],
                   piece.c0 + f[4] * tr - f[5] * ti + d[2]};
      const double next_r = tr * rr - ti * ri;
      ti = tr * ri + ti * rr;
      tr = next_r;
      d = Times(over_step, d);
    }
  }
}

namespace {

// The harmonics of Cd's current that Rd's energy at power-on is summed from:
// the k-th falls as 1/k⁴ and its response to the transient as 1/k, so 16 of
// them leave out less than 1e-5 of the first's share.
constexpr int kEnergyHarmonics = 16;

// The steady state is sampled this often a period at most.
constexpr std::size_t kMaxPerPeriod = 48;

Complex Divide(Complex a, Complex b) {
  const double n = std::norm(b);
  return {(a.real() * b.real() + a.imag() * b.imag()) / n,
          (a.imag() * b.real() - a.real() * b.imag()) / n};
}

using Factors = DampedNetwork::Factors;
using Split = DampedNetwork::Split;

// Switched on at θ0: what every state after it needs.
struct Start {
  double theta0;
  Vector3 d;    // the transient's value at θ0: −ss(θ0)
  Split split;  // and split along e^(Aτ)'s parts
  double icd;   // the steady state's branch current at θ0
  // v(θ0)/x and its slope: switching on later leaves out this push on the
  // choke current.
  double push, push_slope;
};

// The state at θ after switching on, its first two slopes in θ, the
// transient (the state less the steady state) and z = e^(A(θ−θ0))·(1, 0, 0),
// the response to the push, with A·z.
struct Local {
  Vector3 s, ds, dds, tr, z, dz;
};

struct SampledPeak {
  double value = 0, theta = 0;  // the best sample: 0 at θ0 until one is higher
  double before_theta = 0, before = 0, after_theta = 0, after = 0;
  bool bracketed = false;
};

struct Scan {
  std::array<SampledPeak, 3> peaks{};
  // Where the choke current first falls below zero: between two samples.
  bool interrupted = false;
  double stop_low = 0, stop_high = 0, i_low = 0, i_high = 0;
};

// Where the choke stops conducting, and the state there.
struct Stop {
  double theta;
  Local at;
};

double Of(std::size_t q, const DampedPowerOn& p) {
  return q == 0 ? p.i_peak : q == 1 ? p.u_peak : p.ud_peak;
}

// The power-on solutions of one network from any instant: sampled on a grid
// of its steady state's samples, refined in closed form.
class PowerOnRater {
 public:
  // icd: the steady branch current's phasors at k·ω, k = 1, 2, ...
  PowerOnRater(const DampedNetwork& network, std::span<const Complex> icd)
      : network_(network),
        a_(network.System()),
        x_(network.X()),
        rd_(network.Branch().rd),
        closed_(network.ClosedForm()) {
    const DampingBranch d = network.Branch();
    // The first swing of the resonance holds the peaks: watch three
    // quarters of its period, and at least two ripple periods; on past it
    // while the transient could still raise them (Sampled).
    const double resonance = kPeriod * std::sqrt(network.X() * (network.B() + d.bd));
    window_ = std::min(std::max(0.75 * resonance, 2 * kPeriod), 4000 * kPeriod);
    // About 64 samples over it, and at least 8 a ripple period (16 for the
    // half-wave, whose ripple turns sharply where the rectifier stops).
    const int least = network.Waveform().m == 1 ? 16 : 8;
    per_period_ =
        static_cast<std::size_t>(std::clamp(4 * static_cast<int>(std::ceil(16 * kPeriod / window_)),
                                            least, static_cast<int>(kMaxPerPeriod)));
    step_ = kPeriod / static_cast<double>(per_period_);
    start_ = network.Waveform().pieces[0].start;
    network.Sample(std::span<DampedState>(steady_.data(), per_period_));
    over_step_ = network.Response(step_);
    unit_ = network.SplitOf({1, 0, 0});
    if (closed_) {
      // The factors of whole steps over the first swing; past it, composed.
      over_factors_ = network.FactorsAt(step_);
      const auto samples = static_cast<std::size_t>(std::ceil(window_ / step_)) + 2;
      factors_table_[0] = {1, 1, 0};
      for (std::size_t k = 1; k < std::min(samples, factors_table_.size()); ++k)
        factors_table_[k] = network.Compose(factors_table_[k - 1], over_factors_);
      factors_ =
          std::span<const Factors>(factors_table_.data(), std::min(samples, factors_table_.size()));
    } else {
      factors_table_[0] = {1, 1, 0};
      factors_ = std::span<const Factors>(factors_table_.data(), 1);
    }

    // AᵀP + PA = −cᵀc with c = (0, 1, −1)/rd: ∫₀^∞ (c·e^(Aθ)·d)² dθ = dᵀPd.
    // P is symmetric: six equations in its upper triangle.
    const Vector3 c{0, 1 / rd_, -1 / rd_};
    constexpr std::array<std::array<std::size_t, 3>, 3> kAt{{{0, 1, 2}, {1, 3, 4}, {2, 4, 5}}};
    std::array<std::array<double, 6>, 6> m{};
    std::array<double, 6> r{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = i; j < 3; ++j) {
        const std::size_t row = kAt[i][j];
        for (std::size_t k = 0; k < 3; ++k) {
          m[row][kAt[k][j]] += a_[k][i];  // (AᵀP)[i][j] = Σ A[k][i]·P[k][j]
          m[row][kAt[i][k]] += a_[k][j];  // (PA)[i][j] = Σ P[i][k]·A[k][j]
        }
        r[row] = -c[i] * c[j];
      }
    const std::array<double, 6> p = SolveLinear(m, r);
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) lyapunov_[i][j] = p[kAt[i][j]];

    // W(θ) = ∫₀^∞ icd_ss(θ + t)·c·e^(At) dt, the row that the steady current
    // crosses the transient's with: Re Σ icd_k·e^(jkθ)·c·(−jkI − A)⁻¹. The
    // row y = c·(sI − A)⁻¹ from A's structure, y·(sI − A) = c.
    const double b = network.B(), tau = d.rd * d.bd;
    harmonics_ = std::min<std::size_t>(icd.size(), omega_.size());
    for (std::size_t k = 0; k < harmonics_; ++k) {
      // At s = −jw, with 1/(1 − jwτ) = (1 + jwτ)/(1 + w²τ²).
      const double w = static_cast<double>(k + 1), wt = w * tau, lag = 1 / (1 + wt * wt);
      const Complex turn(lag, wt * lag);
      const Complex denominator =
          Complex((1 + 1 / rd_) / b, 1 / (w * b * x_) - w) - turn / (rd_ * b);
      const Complex y1 = Divide(Complex(wt * wt, -wt) * (lag / rd_), denominator);
      const Complex y0(-y1.imag() / (w * b), y1.real() / (w * b));
      const Complex y2 = (y1 / (rd_ * b) - 1 / rd_) * turn * tau;
      omega_[k] = {icd[k] * y0, icd[k] * y1, icd[k] * y2};
    }
    FindSteadyPeaks();
  }

  double Step() const { return step_; }
  double GridStart() const { return start_; }

  // Switched on where the rectifier's voltage is below the discharged
  // capacitor's, nothing conducts until it rises through zero: the same as
  // switching on there (with Em1 above the ideal rectifier's near the cusp,
  // and in the half-wave's idle half). The instant where it conducts.
  double Conducting(double theta0) const {
    const RectifierWaveform& w = network_.Waveform();
    const double start = w.pieces[0].start;
    const double base = start + std::floor((theta0 - start) / kPeriod) * kPeriod;
    const double reduced = start + (theta0 - base);
    const std::size_t p = w.piece_count > 1 && reduced >= w.pieces[0].end ? 1 : 0;
    const WaveformPiece& piece = w.pieces[p];
    const double v = piece.c0 + piece.c1 * std::cos(piece.nu * reduced);
    const double rising = -piece.c1 * piece.nu * std::sin(piece.nu * reduced);
    if (v > 0 || (v == 0 && rising > 0)) return theta0;
    // The cap of the first piece holds the crest, at 0: it rises before it.
    const WaveformPiece& cap = w.pieces[0];
    const double c = -cap.c0 / cap.c1;
    if (!(c < 1)) return theta0;  // never above zero
    const double rise = c <= -1 ? cap.start : std::max(-std::acos(c) / cap.nu, cap.start);
    double at = base + (rise - start);
    if (at < theta0) at += kPeriod;
    return at;
  }

  // The instants θ0 at which switching on conducts at once: from where the
  // rectifier's voltage rises through zero to where it falls through it,
  // or the whole period.
  struct Live {
    double from, length;
  };
  Live Conducts() const {
    const RectifierWaveform& w = network_.Waveform();
    const WaveformPiece& cap = w.pieces[0];
    const double lowest = w.piece_count > 1 ? std::min(cap.c0, w.pieces[1].c0)
                                            : cap.c0 + cap.c1 * std::cos(cap.nu * cap.end);
    const double c = -cap.c0 / cap.c1;
    if (lowest > 0 || !(c < 1)) return {w.pieces[0].start, kPeriod};
    const double half = std::min(std::acos(std::max(c, -1.0)) / cap.nu, cap.end);
    return {-half, std::min(2 * half, kPeriod)};
  }

  Start StartAt(double nominal) const {
    const double theta0 = Conducting(nominal);
    const DampedNetwork::Point p = network_.SteadyPoint(theta0);
    const Vector3 d{-p.state.i, -p.state.u, -p.state.ud};
    return {theta0,
            d,
            network_.SplitOf(d),
            (p.state.u - p.state.ud) / rd_,
            p.input / x_,
            p.input_slope / x_};
  }

  Local At(double theta, const Start& start) const {
    const DampedNetwork::Point p = network_.SteadyPoint(theta);
    const double tau = std::max(theta - start.theta0, 0.0);
    Local l;
    if (closed_) {
      const Factors f = network_.FactorsAt(tau);
      l.tr = DampedNetwork::Respond(start.split, f);
      l.z = DampedNetwork::Respond(unit_, f);
    } else {
      const Matrix3 e = network_.Response(tau);
      l.tr = Times(e, start.d);
      l.z = {e[0][0], e[1][0], e[2][0]};
    }
    l.s = Plus(ToVector(p.state), l.tr);
    l.ds = Times(a_, l.s);
    l.ds[0] += p.input / x_;
    l.dds = Times(a_, l.ds);
    l.dds[0] += p.input_slope / x_;
    l.dz = Times(a_, l.z);
    return l;
  }

  // The choke current's lowest point between the samples at low and high
  // around the one at middle, by Newton's method on its slope kept between
  // them: where, and how low.
  std::pair<double, double> Dip(const Start& start, double low, double middle, double high) const {
    double theta = middle, lowest = kInfinity, where = middle;
    for (int i = 0; i < 8; ++i) {
      const Local l = At(theta, start);
      if (l.s[0] < lowest) lowest = l.s[0], where = theta;
      if (!(l.dds[0] > 0)) break;
      const double step = l.ds[0] / l.dds[0];
      if (std::abs(step) <= 1e-5 * (high - low)) {
        lowest = std::min(lowest, l.s[0] - l.ds[0] * step / 2), where = theta - step;
        break;
      }
      theta -= step;
      if (!(theta > low && theta < high)) break;
    }
    return {where, lowest};
  }

  // The power-on run sampled on the steady state's grid, from θ0 to the end
  // of the watch or where the choke stops conducting.
  Scan Sampled(const Start& start) const {
    const double theta0 = start.theta0;
    // θ0 on the grid starts its decay there; off it, at the next grid point.
    const double position = (theta0 - start_) / step_;
    const double whole = std::round(position);
    const bool on_grid = std::abs(position - whole) <= 1e-9;
    const double first = on_grid ? whole : std::floor(position);
    const double n = static_cast<double>(per_period_);
    const double wrapped = std::abs(first) < n ? first : std::fmod(first, n);
    std::size_t index = static_cast<std::size_t>(wrapped < 0 ? wrapped + n : wrapped);
    const double first_theta = start_ + first * step_;
    // The transient at the k-th sample, e^(A(δ + (k − shift)·h))·d: with
    // the closed form from the split at δ and the factors of whole steps,
    // else stepped.
    const std::size_t shift = on_grid ? 0 : 1;
    const double delta = on_grid ? 0 : first_theta + step_ - theta0;
    const Split split = on_grid || !closed_
                            ? start.split
                            : network_.Advance(start.split, network_.FactorsAt(delta));
    Vector3 decay = on_grid || closed_ ? start.d : Times(network_.Response(delta), start.d);
    const auto samples =
        static_cast<std::size_t>(std::ceil((theta0 + window_ - first_theta) / step_));
    // Past the first swing, on while what is left of the transient could
    // still raise a peak by 1e-6 of it, or stop the choke.
    const std::size_t longest = closed_ ? 16 * samples : samples;
    Scan scan;
    // The samples a chunk at a time, the last of the one before first (at
    // first the state at θ0, zero): the states, then where the current
    // falls below zero, then each quantity's best.
    constexpr std::size_t kChunk = 32;
    // Each sample is written before it is read; only the first, the state
    // before the run, starts as zero.
    std::array<Vector3, kChunk + 1> chunk;
    chunk[0] = {0, 0, 0};
    std::array<bool, 3> pending{};
    double before_first = 0;  // the choke current at the sample before the chunk's first
    Factors tail = factors_[factors_.size() - 1];
    const auto theta_of = [&](std::size_t k) {
      return k == 0 ? theta0 : first_theta + static_cast<double>(k) * step_;
    };
    for (std::size_t k0 = 1; k0 <= longest; k0 += kChunk) {
      const std::size_t count = std::min(kChunk, longest - k0 + 1);
      for (std::size_t c = 1; c <= count; ++c) {
        const std::size_t k = k0 + c - 1;
        if (closed_) {
          const std::size_t steps = k - shift;
          if (steps >= factors_.size()) tail = network_.Compose(tail, over_factors_);
          decay = DampedNetwork::Respond(split, steps < factors_.size() ? factors_[steps] : tail);
        } else if (k > 1 || on_grid) {
          decay = Times(over_step_, decay);
        }
        if (++index == per_period_) index = 0;
        const DampedState& ss = steady_[index];
        chunk[c] = {ss.i + decay[0], ss.u + decay[1], ss.ud + decay[2]};
      }
      std::size_t conducting = 0;
      while (conducting < count && !(chunk[conducting + 1][0] < 0)) ++conducting;
      // Where it falls below zero, between two samples.
      std::optional<std::array<double, 4>> stop;
      if (conducting < count) {
        const std::size_t k = k0 + conducting;
        stop = {theta_of(k - 1), theta_of(k), chunk[conducting][0], chunk[conducting + 1][0]};
      }
      // Where the current dips to near zero between samples, it may dip
      // below: each lowest sample whose parabola with its neighbours comes
      // within a tenth of their second difference of zero, refined.
      for (std::size_t c = 1; c <= conducting; ++c) {
        const bool last = c == count;
        const double ia = c > 1 ? chunk[c - 1][0] : k0 > 1 ? before_first : kInfinity;
        const double ib = chunk[c][0], ic = last ? kInfinity : chunk[c + 1][0];
        if (!(ib <= ia && ib <= ic) || last) continue;
        const double second = ia - 2 * ib + ic;
        if (!(ib - (ic - ia) * (ic - ia) / (8 * second) < 0.1 * second)) continue;
        const std::size_t k = k0 + c - 1;
        const auto [where, lowest] = Dip(start, theta_of(k - 1), theta_of(k), theta_of(k + 1));
        if (!(lowest < 0)) continue;
        conducting = where < theta_of(k) ? c - 1 : c;
        stop = {theta_of(k0 + conducting - 1), where, chunk[conducting][0], lowest};
        break;
      }
      before_first = chunk[count - 1][0];
      // The three quantities' best samples in one pass: three running maxima
      // side by side, not one after another.
      std::array<std::size_t, 3> bests{};
      std::array<double, 3> highest{scan.peaks[0].value, scan.peaks[1].value, scan.peaks[2].value};
      for (std::size_t c = 1; c <= conducting; ++c)
        for (std::size_t q = 0; q < 3; ++q) {
          const double value = chunk[c][q];
          bests[q] = value > highest[q] ? c : bests[q];
          highest[q] = std::max(highest[q], value);
        }
      for (std::size_t q = 0; q < 3; ++q) {
        SampledPeak& peak = scan.peaks[q];
        if (pending[q] && conducting > 0) {
          peak.after_theta = theta_of(k0), peak.after = chunk[1][q], peak.bracketed = true;
          pending[q] = false;
        }
        const std::size_t best = bests[q];
        if (best == 0) continue;
        const std::size_t k = k0 + best - 1;
        peak.value = chunk[best][q], peak.theta = theta_of(k);
        peak.before_theta = theta_of(k - 1), peak.before = chunk[best - 1][q];
        pending[q] = best == conducting;
        peak.bracketed = !pending[q];
        if (peak.bracketed) peak.after_theta = theta_of(k + 1), peak.after = chunk[best + 1][q];
      }
      if (stop) {
        scan.interrupted = true;
        scan.stop_low = (*stop)[0], scan.stop_high = (*stop)[1];
        scan.i_low = (*stop)[2], scan.i_high = (*stop)[3];
        break;
      }
      chunk[0] = chunk[count];
      const std::size_t last = k0 + count - 1;
      if (last >= samples && last < longest) {
        const std::size_t steps = last - shift;
        const Vector3 bound = network_.Bound(
            network_.Advance(split, steps < factors_.size() ? factors_[steps] : tail));
        // Nor could it take the choke current below zero, but by a
        // millionth of its peak, where what is left of Rd's energy is less.
        bool settled = bound[0] <= std::max(steady_low_, 1e-6 * std::max(1.0, scan.peaks[0].value));
        for (std::size_t q = 0; q < 3; ++q)
          settled = settled && bound[q] <= std::max(scan.peaks[q].value - steady_peak_[q],
                                                    1e-6 * std::max(1.0, steady_peak_[q]));
        if (settled) break;
      }
    }
    return scan;
  }

  // A sampled peak at fixed θ0, refined by Newton's method on its slope
  // from the vertex of the parabola through it and its neighbours (or from
  // hint, where the search found it, when that is between them); at least
  // the sample. A peak on the last sample before the stop is bracketed by
  // the stop.
  struct Peak {
    double value;
    std::optional<double> theta;  // where refined; none for a sample left as it is
    bool at_stop = false;         // the value where the choke stops
  };
  Peak RefinePeak(std::size_t q, const Start& start, const Scan& scan,
                  const std::optional<Stop>& stop, std::optional<double> hint) const {
    SampledPeak peak = scan.peaks[q];
    if (!peak.bracketed && stop && peak.theta == scan.stop_low && stop->theta > peak.theta) {
      if (!(stop->at.ds[q] < 0)) {
        if (stop->at.s[q] >= peak.value) return {stop->at.s[q], stop->theta, true};
        return {peak.value, std::nullopt};
      }
      peak.after_theta = stop->theta, peak.after = stop->at.s[q], peak.bracketed = true;
    }
    if (!peak.bracketed) return {peak.value, std::nullopt};
    const double a = peak.before_theta, fa = peak.before, b = peak.theta, fb = peak.value;
    const double c = peak.after_theta, fc = peak.after;
    const double p = (b - a) * (fb - fc), r = (b - c) * (fb - fa);
    double theta = p != r ? b - ((b - a) * p - (b - c) * r) / (2 * (p - r)) : b;
    if (hint) theta = *hint;
    if (!(theta > a && theta < c)) theta = b;
    Peak best{std::max(peak.value, peak.after), std::nullopt};
    for (int i = 0; i < 8; ++i) {
      const Local l = At(theta, start);
      if (l.s[q] > best.value) best = {l.s[q], theta};
      const double g = l.ds[q], h = l.dds[q];
      if (!(h < 0)) break;
      const double step = g / h;
      // The value with the last step's half, off by its cube.
      if (std::abs(step) <= 1e-5 * (c - a)) {
        const double value = l.s[q] - g * step / 2;
        if (value >= best.value) best = {value, theta - step};
        break;
      }
      theta -= step;
      if (!(theta > a && theta < c)) break;
    }
    return best;
  }

  // The state a little way δ from l: the steady state and the transient
  // by their Taylor series to the second order, z and the transient's
  // slopes A·z and A·tr.
  Local Moved(const Local& l, double delta) const {
    Local m = l;
    const Vector3 dtr = Times(a_, l.tr);
    for (std::size_t k = 0; k < 3; ++k) {
      m.s[k] += (l.ds[k] + l.dds[k] * delta / 2) * delta;
      m.ds[k] += l.dds[k] * delta;
      m.tr[k] += dtr[k] * delta;
      m.z[k] += l.dz[k] * delta;
    }
    m.dz = Times(a_, m.z);
    return m;
  }

  // Where the choke current falls to zero, from guess: Halley's method on
  // i, whose error shrinks with the cube of the last; within low and high
  // when they bracket it (bisection where a step would leave them), else
  // none where it does not settle on a falling current within a step of
  // guess. The state there from the last evaluation, moved the last step.
  std::optional<Stop> FindStop(const Start& start, double guess, double low, double high,
                               bool bracketed, double tolerance) const {
    double theta = guess;
    for (int i = 0; i < 12; ++i) {
      const Local l = At(theta, start);
      const double f = l.s[0], df = l.ds[0], ddf = l.dds[0];
      if (!bracketed && !(df < 0)) return std::nullopt;
      if (bracketed) (f >= 0 ? low : high) = theta;
      double move = 2 * f * df / (2 * df * df - f * ddf);
      if (!std::isfinite(move)) move = f / df;
      double next = theta - move;
      if (bracketed && !(next > low && next < high)) next = (low + high) / 2;
      if (!bracketed && !(std::abs(next - guess) < step_)) return std::nullopt;
      if (std::abs(next - theta) <= tolerance * step_) return Stop{next, Moved(l, next - theta)};
      theta = next;
    }
    return std::nullopt;
  }

  // Between the samples of the scan, from the straight line through them
  // (or from hint, where the search found it): settled (a last step below
  // 1e-5 of the grid's leaves an error of its cube), or one step (for the
  // coarse grid: a few parts in 10^6).
  Stop RefineStop(const Start& start, const Scan& scan, bool precise = true,
                  std::optional<double> hint = std::nullopt) const {
    double guess =
        scan.stop_low + (scan.stop_high - scan.stop_low) * scan.i_low / (scan.i_low - scan.i_high);
    if (hint && *hint > scan.stop_low && *hint < scan.stop_high) guess = *hint;
    if (!precise) {
      const Local l = At(guess, start);
      double move = 2 * l.s[0] * l.ds[0] / (2 * l.ds[0] * l.ds[0] - l.s[0] * l.dds[0]);
      if (!std::isfinite(move) || !(std::abs(move) < step_)) move = 0;
      return {guess - move, Moved(l, -move)};
    }
    const std::optional<Stop> stop =
        FindStop(start, guess, scan.stop_low, scan.stop_high, true, 1e-5);
    if (stop) return *stop;
    return {guess, At(guess, start)};
  }

  // The stop followed from near where it was at another instant, for the
  // search of an instant: to a few parts in 10^9 of a step.
  std::optional<Stop> FollowStop(const Start& start, double guess) const {
    return FindStop(start, guess, 0, 0, false, 3e-3);
  }

  Vector3 W(double theta) const {
    const double c1 = std::cos(theta), s1 = std::sin(theta);
    double cr = c1, ci = s1;
    Vector3 w{};
    for (std::size_t k = 0; k < harmonics_; ++k) {
      for (std::size_t j = 0; j < 3; ++j)
        w[j] += omega_[k][j].real() * cr - omega_[k][j].imag() * ci;
      const double next = cr * c1 - ci * s1;
      ci = ci * c1 + cr * s1;
      cr = next;
    }
    return w;
  }

  // Rd's energy beyond its steady dissipation, rd·∫(icd² − icd_ss²): the
  // transient's square, dᵀPd less what is left of it at the stop, and twice
  // its cross with the steady current, W(θ0)·d less W(θs)·tr(θs).
  double Energy(const Start& start, const std::optional<Stop>& stop) const {
    return EnergyWithSlope(start, stop, false).value;
  }

  // With its slope in θ0: switching on later spares −icd_ss(θ0)² at the
  // start, moves the stop, and leaves out the push on the rest.
  Sloped EnergyWithSlope(const Start& start, const std::optional<Stop>& stop,
                         bool sloped = true) const {
    const Vector3 w0 = W(start.theta0), pd = Times(lyapunov_, start.d);
    double e = Dot(start.d, pd) + 2 * Dot(w0, start.d);
    // P·(1, 0, 0) is P's first column; P is symmetric.
    double slope = start.icd * start.icd - 2 * start.push * (w0[0] + pd[0]);
    if (stop) {
      const Local& l = stop->at;
      const Vector3 ws = W(stop->theta), ptr = Times(lyapunov_, l.tr);
      e -= Dot(l.tr, ptr) + 2 * Dot(ws, l.tr);
      if (sloped) {
        const double icd_tr = (l.tr[1] - l.tr[2]) / rd_;
        const double icd_ss = (l.s[1] - l.s[2]) / rd_ - icd_tr;
        const double moved = l.z[0] * start.push / l.ds[0];
        slope += (2 * icd_ss + icd_tr) * icd_tr * moved +
                 2 * start.push * (Dot(ws, l.z) + Dot(ptr, l.z));
      }
    }
    return {rd_ * e, rd_ * slope};
  }

  // Where a search found a peak and the stop, to start from.
  struct Hint {
    std::optional<double> peak, stop;
  };

  // Switching on at θ0, each figure refined at that instant; only the one
  // asked for (0 to 2: i, u, ud; 3: Rd's energy) when one is.
  DampedPowerOn ExactAt(double theta0, std::optional<std::size_t> only = std::nullopt,
                        const Hint& hint = {}) const {
    return Rate(theta0, only, hint, false).figures;
  }

  // The same with the slope in θ0 of the one asked for: the envelope's at
  // its peak, or where the choke stops; none where the sample or the steady
  // state's peak is the figure.
  struct Rating {
    DampedPowerOn figures;
    double slope;
  };
  Rating Rate(double theta0, std::optional<std::size_t> only, const Hint& hint,
              bool sloped = true) const {
    const Start start = StartAt(theta0);
    const Scan scan = Sampled(start);
    // The choke current's own peak comes before any stop.
    std::optional<Stop> stop;
    if (scan.interrupted && (!only || *only > 0)) stop = RefineStop(start, scan, true, hint.stop);
    Rating r{{0, 0, 0, 0, scan.interrupted}, 0};
    for (std::size_t q = 0; q < 3; ++q)
      if (!only || *only == q) {
        const Peak peak = RefinePeak(q, start, scan, stop, hint.peak);
        // Where the steady state's own peaks are higher, the run reaches them.
        (q == 0   ? r.figures.i_peak
         : q == 1 ? r.figures.u_peak
                  : r.figures.ud_peak) = std::max(peak.value, steady_peak_[q]);
        if (sloped && only && peak.value >= steady_peak_[q] && peak.theta) {
          if (peak.at_stop) {
            const Local& l = stop->at;
            r.slope = start.push * (l.ds[q] * l.z[0] / l.ds[0] - l.z[q]);
          } else {
            r.slope = -At(*peak.theta, start).z[q] * start.push;
          }
        }
      }
    if (!only || *only == 3) {
      const Sloped e = EnergyWithSlope(start, stop, sloped && only);
      r.figures.e_rd = e.value;
      if (sloped && only) r.slope = e.slope;
    }
    return r;
  }

 private:
  // The steady state's own peaks, refined around the best sample.
  void FindSteadyPeaks() {
    steady_low_ = steady_[0].i;
    for (std::size_t k = 1; k < per_period_; ++k) steady_low_ = std::min(steady_low_, steady_[k].i);
    for (std::size_t q = 0; q < 3; ++q) {
      const auto value = [&](std::size_t k) { return ToVector(steady_[k])[q]; };
      std::size_t best = 0;
      for (std::size_t k = 1; k < per_period_; ++k)
        if (value(k) > value(best)) best = k;
      double theta = start_ + static_cast<double>(best) * step_;
      steady_peak_[q] = value(best);
      for (int i = 0; i < 8; ++i) {
        const DampedNetwork::Point p = network_.SteadyPoint(theta);
        const Vector3 s = ToVector(p.state);
        Vector3 ds = Times(a_, s);
        ds[0] += p.input / x_;
        Vector3 dds = Times(a_, ds);
        dds[0] += p.input_slope / x_;
        steady_peak_[q] = std::max(steady_peak_[q], s[q]);
        if (!(dds[q] < 0)) break;
        const double move = ds[q] / dds[q];
        if (!(std::abs(move) < step_)) break;
        theta -= move;
        if (std::abs(move) <= 1e-9 * step_) {
          steady_peak_[q] = std::max(steady_peak_[q], s[q] - ds[q] * move / 2);
          break;
        }
      }
    }
  }

  const DampedNetwork& network_;
  const Matrix3& a_;
  double x_, rd_;
  bool closed_;
  double window_ = 0, step_ = 0, start_ = 0;
  std::size_t per_period_ = 0;
  std::array<DampedState, kMaxPerPeriod> steady_{};
  Matrix3 over_step_{};
  Split unit_{};
  Factors over_factors_{};
  // Only the entries factors_ spans are written and read: zeroing the rest
  // would cost more than the rater's other set-up.
  std::array<Factors, 512> factors_table_;
  std::span<const Factors> factors_;
  Matrix3 lyapunov_{};
  std::array<std::array<Complex, 3>, kEnergyHarmonics> omega_{};
  std::size_t harmonics_ = 0;
  Vector3 steady_peak_{};
  double steady_low_ = 0;  // the steady choke current's lowest sample
};

// The branch current's phasors of the steady state.
std::array<Complex, kEnergyHarmonics> BranchHarmonics(const RectifierWaveform& waveform, double x,
                                                      double b, DampingBranch damping) {
  std::array<Complex, kEnergyHarmonics> icd{};
  for (int k = 1; k <= kEnergyHarmonics; ++k) {
    const double a = waveform.Harmonic(k);
    if (a == 0) continue;
    const Phasors r = HarmonicResponse(k, a, x, b, damping);
    icd[static_cast<std::size_t>(k - 1)] = (r.u - r.ud) / damping.rd;
  }
  return icd;
}

// The worst instant of a peak inside the run: Newton's method in both the
// instant θ0 and the peak's θ at once, from the vertex of the coarse grid's
// parabola through the best instant theta0 (sampled there as peak) and its
// neighbours' values fa and fc, within a coarse step h0 of it; where the
// figure is not yet concave in θ0, steps in θ alone first. None where it
// does not settle (at the rectifier's cusp; where the figure passes from
// one peak to another).
struct Instant {
  double theta0, theta;  // the instant and where its peak or stop is
  double value;
};

std::optional<Instant> WorstPeakInstant(const PowerOnRater& rater, std::size_t q, double theta0,
                                        double h0, const SampledPeak& peak, double fa, double fc,
                                        double low, double high) {
  low = std::max(low, theta0 - h0), high = std::min(high, theta0 + h0);
  const double curvature = fa - 2 * peak.value + fc;
  double t0 =
      std::clamp(curvature < 0 ? theta0 + h0 * (fa - fc) / (2 * curvature) : theta0, low, high);
  double t = peak.theta;
  Start start = rater.StartAt(t0);
  for (int i = 0; i < 16; ++i) {
    const Local l = rater.At(t, start);
    // f = s_q(θ; θ0): ∂f/∂θ = s_q', ∂f/∂θ0 = −z_q·push.
    const double g0 = -l.z[q] * start.push, g = l.ds[q];
    const double h00 = l.dz[q] * start.push - l.z[q] * start.push_slope;
    const double h01 = -l.dz[q] * start.push, h11 = l.dds[q];
    if (!(h11 < 0)) return std::nullopt;
    const double det = h00 * h11 - h01 * h01;
    double d0 = 0, d = -g / h11;
    if (det > 0) {
      d0 = -(h11 * g0 - h01 * g) / det;
      d = -(h00 * g - h01 * g0) / det;
    } else if (std::abs(d) <= 1e-9 * h0) {
      return std::nullopt;
    }
    const double next0 = std::clamp(t0 + d0, low, high);
    const double next = std::max(t + std::clamp(d, -rater.Step(), rater.Step()), next0);
    // The figure is flat at its worst instant: 1e-6 of the coarse step
    // leaves it within 1e-12 of itself.
    if (det > 0 && std::abs(next0 - t0) <= 1e-6 * h0 && std::abs(next - t) <= 1e-6 * h0)
      return Instant{next0, next, l.s[q]};
    if (next0 != t0) start = rater.StartAt(next0);
    t0 = next0, t = next;
  }
  return std::nullopt;
}

// A peak at θ0 followed by Newton's method in θ from where it was at the
// last instant: its value, and its slope in θ0, −z_q·push (the envelope).
class FollowedPeak {
 public:
  FollowedPeak(const PowerOnRater& rater, std::size_t q, double theta)
      : rater_(rater), q_(q), theta_(theta) {}

  Sloped operator()(double theta0) {
    const Start start = rater_.StartAt(theta0);
    double theta = std::max(theta_, theta0);
    Local l = rater_.At(theta, start);
    double value = l.s[q_];
    for (int i = 0; i < 8; ++i) {
      if (!(l.dds[q_] < 0)) break;
      const double step = l.ds[q_] / l.dds[q_];
      if (!(std::abs(step) < rater_.Step())) break;
      theta = std::max(theta - step, theta0);
      l = rater_.At(theta, start);
      value = l.s[q_];
      if (std::abs(step) <= 1e-9 * rater_.Step()) break;
    }
    theta_ = theta;
    if (value > best_) best_ = value, where_ = theta;
    return {value, -l.z[q_] * start.push};
  }

  // Where the highest value met was.
  double Where() const { return where_; }

 private:
  const PowerOnRater& rater_;
  std::size_t q_;
  double theta_, best_ = -kInfinity, where_ = 0;
};

// A figure at the stop, or Rd's energy, at θ0 with the stop followed from
// where it was at the last instant (a fresh run's where it cannot be).
class FollowedStop {
 public:
  // figure: 1 or 2 for u or ud at the stop, 3 for Rd's energy.
  FollowedStop(const PowerOnRater& rater, std::size_t figure, double theta0,
               std::optional<double> stop)
      : rater_(rater), figure_(figure), theta0_(theta0), stop_(stop) {}

  Sloped operator()(double theta0) {
    const Start start = rater_.StartAt(theta0);
    std::optional<Stop> stop;
    // The transient moves with the instant.
    if (stop_) stop = rater_.FollowStop(start, *stop_ + (theta0 - theta0_));
    theta0_ = theta0;
    if (!stop) {
      const Scan scan = rater_.Sampled(start);
      if (scan.interrupted) stop = rater_.RefineStop(start, scan);
    }
    stop_ = stop ? std::optional<double>(stop->theta) : std::nullopt;
    Sloped e{-kInfinity, 0};
    if (figure_ == 3) {
      e = rater_.EnergyWithSlope(start, stop);
    } else if (stop) {
      // Moving the instant moves the stop along the current's slope.
      const Local& l = stop->at;
      const std::size_t q = figure_;
      e = {l.s[q], start.push * (l.ds[q] * l.z[0] / l.ds[0] - l.z[q])};
    }
    if (e.value > best_) best_ = e.value, where_ = stop_;
    return e;
  }

  // Where the stop was at the highest value met.
  std::optional<double> Where() const { return where_; }

 private:
  const PowerOnRater& rater_;
  std::size_t figure_;
  double theta0_;
  std::optional<double> stop_;
  double best_ = -kInfinity;
  std::optional<double> where_;
};

// The worst instant of a figure (0 to 2: i, u, ud; 3: Rd's energy) near
// the coarse instant theta0, sampled as scan (with its stop) and worth fb
// there, its neighbours a step h0 either side fa and fc; within low and
// high. The instant and the figure rated exactly there.
WorstAt RefineWorstInstant(const PowerOnRater& rater, std::size_t figure, double theta0, double h0,
                           const Scan& scan, const std::optional<Stop>& coarse_stop, double fa,
                           double fb, double fc, double low, double high) {
  WorstAt searched{fb, theta0};
  PowerOnRater::Hint hint;
  const auto follow_stop = [&](std::size_t which) {
    FollowedStop followed(rater, which, theta0,
                          coarse_stop ? std::optional<double>(coarse_stop->theta) : std::nullopt);
    searched = WorstBySlope(followed, theta0, h0, fa, fb, fc, low, high);
    hint.stop = followed.Where();
  };
  if (figure == 3) {
    follow_stop(3);
  } else {
    const SampledPeak& peak = scan.peaks[figure];
    const bool at_stop = coarse_stop && figure > 0 && coarse_stop->at.s[figure] >= peak.value;
    if (at_stop && coarse_stop->at.ds[figure] > 0) {
      // Still rising where the choke stops: the worst of that end.
      follow_stop(figure);
    } else if (peak.bracketed || at_stop) {
      if (const std::optional<Instant> newton =
              WorstPeakInstant(rater, figure, theta0, h0, peak, fa, fc, low, high)) {
        searched = {newton->value, newton->theta0}, hint.peak = newton->theta;
      } else {
        FollowedPeak followed(rater, figure, peak.theta);
        searched = WorstBySlope(followed, theta0, h0, fa, fb, fc, low, high);
        hint.peak = followed.Where();
      }
    }
  }
  const auto exact = [&rater, figure](double t0, const PowerOnRater::Hint& h) {
    const DampedPowerOn p = rater.ExactAt(t0, figure, h);
    return figure == 3 ? p.e_rd : Of(figure, p);
  };
  WorstAt worst{exact(searched.theta, hint), searched.theta};
  // What was followed from instant to instant is not what switching on
  // there gives (the choke stops sooner, another peak is higher): the search
  // again, each instant rated afresh.
  if (worst.value < searched.value - 1e-6 * std::abs(searched.value)) {
    const auto fresh = [&rater, figure](double t0) {
      const PowerOnRater::Rating r = rater.Rate(t0, figure, {});
      return Sloped{figure == 3 ? r.figures.e_rd : Of(figure, r.figures), r.slope};
    };
    const WorstAt again = WorstBySlope(fresh, theta0, h0, fa, fb, fc, low, high);
    if (again.value > worst.value) worst = again;
  }
  if (worst.theta != theta0 && worst.value < fb) {
    const double at_coarse = exact(theta0, {});
    if (at_coarse > worst.value) worst = {at_coarse, theta0};
  }
  return worst;
}

}  // namespace

DampedPowerOn DampedPowerOnPeaks(const DampedNetwork& network, double theta0) {
  const std::array<Complex, kEnergyHarmonics> icd =
      BranchHarmonics(network.Waveform(), network.X(), network.B(), network.Branch());
  const PowerOnRater rater(network, icd);
  return rater.ExactAt(theta0);
}

DampedFigures RateDampedNetwork(const RectifierWaveform& waveform, double x, double b,
                                DampingBranch damping) {
  DampedFigures f{};
  f.q = 1 / Gain(1, x, b, damping);
  // The harmonics' currents fall as 1/k³ in the choke and no slower in the
  // branches: 64 of them leave out less than 1e-9 of the sums of squares.
  std::array<Complex, kEnergyHarmonics> branch_harmonics{};
  double ic = 0, icd = 0;
  for (int k = 1; k <= 64; ++k) {
    const double a = waveform.Harmonic(k);
    if (a == 0) continue;
    const Phasors r = HarmonicResponse(k, a, x, b, damping);
    ic += std::norm(r.u * Complex(0, k * b)) / 2;
    const Complex branch = (r.u - r.ud) / damping.rd;
    icd += std::norm(branch) / 2;
    if (k <= kEnergyHarmonics) branch_harmonics[static_cast<std::size_t>(k - 1)] = branch;
  }
  f.ic_rms = std::sqrt(ic);
  f.icd_rms = std::sqrt(icd);
  f.p_rd = damping.rd * icd;

  const DampedNetwork network(waveform, x, b, damping);
  const PowerOnRater rater(network, branch_harmonics);

  // The coarse grid of switch-on instants, six a period; or, where only part
  // of the period conducts at once (the rest conducts from where that
  // starts), seven over that part, its ends included. At each, the sampled
  // run, where it stops, and the figures: the best samples (or the voltages
  // at the stop) and Rd's energy.
  const PowerOnRater::Live live = rater.Conducts();
  const bool whole = live.length >= kPeriod * (1 - 1e-12);
  const std::size_t count = whole ? 6 : 7;
  const double h0 = whole ? kPeriod / 6 : live.length / 6;
  const double start = whole ? rater.GridStart() : live.from;
  // The last just short of where it stops conducting at once.
  const auto instant = [&](std::size_t j) {
    return start + (j == 6 ? live.length * (1 - 1e-9) : static_cast<double>(j) * h0);
  };
  struct Coarse {
    Scan scan;
    std::optional<Stop> stop;
    std::array<double, 4> figures;
  };
  std::array<Coarse, 7> coarse{};
  for (std::size_t j = 0; j < count; ++j) {
    Coarse& c = coarse[j];
    const Start at = rater.StartAt(instant(j));
    c.scan = rater.Sampled(at);
    if (c.scan.interrupted) c.stop = rater.RefineStop(at, c.scan, false);
    for (std::size_t q = 0; q < 3; ++q)
      c.figures[q] = std::max(c.scan.peaks[q].value, c.stop && q > 0 ? c.stop->at.s[q] : 0);
    c.figures[3] = rater.Energy(at, c.stop);
  }
  // A part that conducts has its ends: past them each side continues as
  // the end.
  const double low = whole ? -HUGE_VAL : live.from;
  const double high = whole ? HUGE_VAL : live.from + live.length;

  // Each figure's worst coarse instants refined (the best, and any other
  // that is highest among its neighbours and within 2 % of it: two peaks of
  // the figure may come that close), then rated exactly there (from where
  // the search found its peak or stop); the coarse instant's own when that
  // is higher. Cd's voltage, a lag of the capacitor's, never passes it:
  // where that stays below the no-load crest, so does Cd's.
  std::array<double, 4> worst{}, worst_theta{};
  for (std::size_t figure = 0; figure < 4; ++figure) {
    if (figure == 2 && worst[1] <= waveform.Crest()) {
      worst[2] = waveform.Crest(), worst_theta[2] = std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    const auto value_at = [&](std::size_t j) { return coarse[j].figures[figure]; };
    const auto before = [&](std::size_t j) {
      return whole ? value_at((j + count - 1) % count) : value_at(j > 0 ? j - 1 : j);
    };
    const auto after = [&](std::size_t j) {
      return whole ? value_at((j + 1) % count) : value_at(j + 1 < count ? j + 1 : j);
    };
    std::size_t best = 0;
    for (std::size_t k = 1; k < count; ++k)
      if (value_at(k) > value_at(best)) best = k;
    worst[figure] = -kInfinity;
    for (std::size_t j = 0; j < count; ++j) {
      const double fa = before(j), fb = value_at(j), fc = after(j);
      const double margin = 0.02 * std::abs(value_at(best));
      if (j != best && !(fb >= fa && fb >= fc && fb >= value_at(best) - margin)) continue;
      const WorstAt w = RefineWorstInstant(rater, figure, instant(j), h0, coarse[j].scan,
                                           coarse[j].stop, fa, fb, fc, low, high);
      if (w.value > worst[figure]) worst[figure] = w.value, worst_theta[figure] = w.theta;
    }
  }
  for (double& theta : worst_theta)
    if (!std::isnan(theta)) theta = rater.Conducting(theta);
  f.i_power_on = worst[0], f.i_theta = worst_theta[0];
  f.u_power_on = worst[1], f.u_theta = worst_theta[1];
  f.ud_max = std::max(worst[2], waveform.Crest()), f.ud_theta = worst_theta[2];
  f.e_rd_power_on = worst[3], f.e_theta = worst_theta[3];
  return f;
}

}  // namespace quembrel::design
