#include "design/model/filter_network.h"
#include "design/model/root_finding.h"
#include "design/model/worst_instant.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace quembrel::design {
namespace {

using std::numbers::pi;
using Complex = std::complex<double>;

constexpr double kPeriod = 2 * pi;
constexpr int kPeriodSamples = 48;

double Of(Quantity quantity, NetworkState s) { return quantity == Quantity::kVoltage ? s.u : s.i; }

// Whether a lies beyond b in the direction of the extreme.
bool Beyond(Extremum extremum, double a, double b) {
  return extremum == Extremum::kHighest ? a > b : a < b;
}

// At most three real roots, without a heap allocation: the damping's search
// asks for them a few dozen times per design.
struct Roots {
  std::array<double, 3> values{};
  std::size_t count = 0;
  void push_back(double t) { values[count++] = t; }
  double* begin() { return values.data(); }
  double* end() { return values.data() + count; }
};

// The real roots of r0 + r1·t + r2·t² + r3·t³, each polished by Newton's
// method (at most three; a lower degree when the leading terms vanish).
Roots CubicRoots(const std::array<double, 4>& r) {
  Roots roots;
  const double scale = std::max({std::abs(r[0]), std::abs(r[1]), std::abs(r[2]), std::abs(r[3])});
  if (scale == 0) return roots;
  if (std::abs(r[3]) > 1e-14 * scale) {
    const double a = r[2] / r[3], b = r[1] / r[3], c = r[0] / r[3];
    const double q = (a * a - 3 * b) / 9, rr = (2 * a * a * a - 9 * a * b + 27 * c) / 54;
    if (rr * rr < q * q * q) {
      // cos((φ + 2πk)/3) for k = 0, 1, 2 from one sine and cosine of φ/3.
      const double third = std::acos(std::clamp(rr / std::sqrt(q * q * q), -1.0, 1.0)) / 3;
      const double c = std::cos(third), s = std::sin(third), r3 = std::sqrt(3.0) / 2;
      for (const double cosine : {c, -c / 2 - s * r3, -c / 2 + s * r3})
        roots.push_back(-2 * std::sqrt(q) * cosine - a / 3);
    } else {
      const double s = -std::copysign(std::cbrt(std::abs(rr) + std::sqrt(rr * rr - q * q * q)), rr);
      roots.push_back(s + (s != 0 ? q / s : 0) - a / 3);
    }
  } else if (std::abs(r[2]) > 1e-14 * scale) {
    const double disc = r[1] * r[1] - 4 * r[2] * r[0];
    if (disc >= 0) {
      // The form that loses no digits to cancellation.
      const double h = -(r[1] + std::copysign(std::sqrt(disc), r[1])) / 2;
      roots.push_back(h / r[2]);
      if (h != 0) roots.push_back(r[0] / h);
    }
  } else if (r[1] != 0) {
    roots.push_back(-r[0] / r[1]);
  }
  for (double& t : roots) {
    for (int i = 0; i < 3; ++i) {
      const double f = r[0] + t * (r[1] + t * (r[2] + t * r[3]));
      const double d = r[1] + t * (2 * r[2] + t * 3 * r[3]);
      if (d == 0) break;
      const double step = f / d;
      t -= step;
      if (std::abs(step) <= 1e-15 * std::abs(t)) break;  // the next would be below rounding
    }
  }
  return roots;
}

}  // namespace

SteadyState::SteadyState(const RectifierWaveform& waveform, double x, double b,
                         NetworkLosses losses)
    : waveform_(waveform), x_(x), b_(b), losses_(losses) {
  double disc = 0;
  if (losses.Any()) {
    const double e1 = 1 + losses.e;
    a_ = {-(losses.r + losses.e / e1) / x, -1 / (x * e1), 1 / (b * e1), -1 / (b * e1)};
    alpha_ = (a_[0] + a_[3]) / 2;
    const double half = (a_[0] - a_[3]) / 2;
    disc = half * half + a_[1] * a_[2];
  } else {
    alpha_ = -1 / (2 * b);
    disc = alpha_ * alpha_ - 1 / (x * b);
  }
  oscillating_ = disc < 0;
  beta_ = std::sqrt(std::abs(disc));

  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const WaveformPiece& piece = waveform_.pieces[p];
    if (piece.c1 == 0) continue;
    if (losses.Any()) {
      // c1 / Z, and the capacitor's voltage i / (1 + j·nu·b·(1 + e)).
      const Complex across(1, piece.nu * b * (1 + losses.e));
      const Complex z =
          Complex(losses.r, piece.nu * x) + Complex(1, piece.nu * b * losses.e) / across;
      phasor_i_[p] = piece.c1 / z;
      phasor_u_[p] = phasor_i_[p] / across;
      continue;
    }
    // c1 / Z with Z = j·nu·x + 1/(1 + j·nu·b), and its share across C, in
    // real arithmetic (the library's complex quotient guards against
    // overflow at several times the cost).
    const double kb = piece.nu * b, r = 1 / (1 + kb * kb);
    const double zr = r, zi = piece.nu * x - kb * r;
    const double scale = piece.c1 / (zr * zr + zi * zi);
    phasor_i_[p] = {scale * zr, -scale * zi};
    phasor_u_[p] = {(phasor_i_[p].real() + phasor_i_[p].imag() * kb) * r,
                    (phasor_i_[p].imag() - phasor_i_[p].real() * kb) * r};
  }

  // Chain the pieces over one period, x_end = M·x_start + r, and close it.
  // Each piece's own response and particular states are worked out once and
  // serve both the closing and the states at the pieces' starts.
  struct PieceSpan {
    Transition over;          // e^(A·length)
    NetworkState start, end;  // the particular solution at its ends
  };
  std::array<PieceSpan, 2> spans{};
  Transition chained;
  NetworkState r{0, 0};
  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const WaveformPiece& piece = waveform_.pieces[p];
    PieceSpan& span = spans[p];
    span = {Over(piece.end - piece.start), Particular(p, piece.start), Particular(p, piece.end)};
    const NetworkState moved_start = span.over * span.start;
    const NetworkState g{span.end.i - moved_start.i, span.end.u - moved_start.u};
    r = span.over.Affine(r, g);
    chained = span.over * chained;
  }
  // Periodic: x = M·x + r, so (I − M)·x = r.
  const Transition closing{1 - chained.m11, -chained.m12, -chained.m21, 1 - chained.m22};
  NetworkState state = closing.Solve(r);
  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const PieceSpan& span = spans[p];
    const NetworkState d{state.i - span.start.i, state.u - span.start.u};
    deviation_[p] = d;
    state = span.over.Affine(d, span.end);
  }
}

void SteadyState::Response(double tau, double& ec, double& es) const {
  const double bt = beta_ * tau;
  if (bt < 1e-4) {
    const double e = std::exp(alpha_ * tau);
    const double sq = oscillating_ ? -bt * bt : bt * bt;
    ec = e * (1 + sq / 2);
    es = e * tau * (1 + sq / 6);
  } else if (oscillating_) {
    const double e = std::exp(alpha_ * tau);
    ec = e * std::cos(bt);
    es = e * std::sin(bt) / beta_;
  } else {
    // e^(ατ)·cosh(βτ) written so that neither factor overflows.
    const double ep = std::exp((alpha_ + beta_) * tau), em = std::exp((alpha_ - beta_) * tau);
    ec = (ep + em) / 2;
    es = (ep - em) / (2 * beta_);
  }
}

NetworkState SteadyState::Propagate(double tau, NetworkState d) const {
  double ec = 0, es = 0;
  Response(tau, ec, es);
  if (losses_.Any())
    return {ec * d.i + es * ((a_[0] - alpha_) * d.i + a_[1] * d.u),
            ec * d.u + es * (a_[2] * d.i + (a_[3] - alpha_) * d.u)};
  // A − αI = [[−α, −1/x], [1/b, −1/b − α]]
  return {ec * d.i + es * (-alpha_ * d.i - d.u / x_),
          ec * d.u + es * (d.i / b_ - (1 / b_ + alpha_) * d.u)};
}

Transition SteadyState::Over(double tau) const {
  double ec = 0, es = 0;
  Response(tau, ec, es);
  if (losses_.Any())
    return {ec + es * (a_[0] - alpha_), es * a_[1], es * a_[2], ec + es * (a_[3] - alpha_)};
  return {ec - es * alpha_, -es / x_, es / b_, ec - es / b_ - es * alpha_};
}

NetworkState SteadyState::Drive(NetworkState s, double v) const {
  if (!losses_.Any()) return {v - s.u, s.i - s.u};
  const double e1 = 1 + losses_.e;
  return {v - losses_.r * s.i - (s.u + losses_.e * s.i) / e1, (s.i - s.u) / e1};
}

NetworkState SteadyState::Particular(std::size_t piece, double theta) const {
  const WaveformPiece& p = waveform_.pieces[piece];
  // The choke's resistance takes its share of the DC (x / 1 is x exactly).
  const double c0 = p.c0 / (1 + losses_.r);
  if (p.c1 == 0) return {c0, c0};
  const Complex turn = std::polar(1.0, p.nu * theta);
  return {c0 + (phasor_i_[piece] * turn).real(), c0 + (phasor_u_[piece] * turn).real()};
}

double SteadyState::Reduce(double theta) const {
  const double start = waveform_.pieces[0].start;
  double offset = theta - start;
  // Within the period fmod would return offset itself, and within a period
  // before it too.
  if (offset >= 0 && offset < kPeriod) return start + offset;
  if (!(std::abs(offset) < kPeriod)) offset = std::fmod(offset, kPeriod);
  if (offset < 0) offset += kPeriod;
  return start + offset;
}

std::size_t SteadyState::PieceAt(double reduced) const {
  return waveform_.piece_count > 1 && reduced >= waveform_.pieces[0].end ? 1 : 0;
}

NetworkState SteadyState::At(double theta) const { return Evaluate(theta).state; }

double SteadyState::Input(double theta) const {
  const double reduced = Reduce(theta);
  const WaveformPiece& p = waveform_.pieces[PieceAt(reduced)];
  return p.c0 + p.c1 * std::cos(p.nu * reduced);
}

SteadyState::Point SteadyState::Evaluate(double theta) const {
  const double reduced = Reduce(theta);
  const std::size_t p = PieceAt(reduced);
  const WaveformPiece& piece = waveform_.pieces[p];
  const NetworkState moved = Propagate(reduced - piece.start, deviation_[p]);
  const double c0 = piece.c0 / (1 + losses_.r);
  if (piece.c1 == 0) return {{c0 + moved.i, c0 + moved.u}, piece.c0, 0};
  const double angle = piece.nu * reduced;
  const double c = std::cos(angle), s = std::sin(angle);
  const Complex pc = phasor_i_[p], pu = phasor_u_[p];
  return {{c0 + (pc.real() * c - pc.imag() * s) + moved.i,
           c0 + (pu.real() * c - pu.imag() * s) + moved.u},
          piece.c0 + piece.c1 * c,
          -piece.c1 * piece.nu * s};
}

namespace {

// Where the slope of the current (or of the voltage) vanishes, by Newton's
// method from start: the network's equations give the slope's own slope,
// x·i' = v − u and b·u' = i − u. A few steps replace a dozen of a bracketing
// search. The state there, or none when an iterate leaves [low, high] or does
// not settle; the caller then brackets.
struct Found {
  NetworkState state;
  double theta;
};

// Where the parabola through three samples a step apart has its vertex, from
// the middle one, at most a step away: Newton's method starts there.
double VertexOffset(double before, double middle, double after, double step) {
  const double curvature = before - 2 * middle + after;
  return curvature != 0 ? std::clamp(step * (before - after) / (2 * curvature), -step, step) : 0;
}

template <typename PointAt>
std::optional<Found> NewtonExtreme(const SteadyState& steady, const PointAt& point_at,
                                   Quantity quantity, double start, double low, double high) {
  const bool voltage = quantity == Quantity::kVoltage;
  const double x = steady.X(), b = steady.B();
  const NetworkLosses& losses = steady.Losses();
  const double e1 = 1 + losses.e;
  double theta = start;
  for (int i = 0; i < 8; ++i) {
    const SteadyState::Point point = point_at(theta);
    const NetworkState s = point.state;
    const double v = point.input;
    double du = (s.i - s.u) / b;
    double g = voltage ? s.i - s.u : v - s.u;
    double dg = voltage ? (v - s.u) / x - du : point.input_slope - du;
    if (losses.Any()) {
      // g is x·i' or (1 + e)·b·u'; dg its slope.
      const NetworkState drive = steady.Drive(s, v);
      const double di = drive.i / x;
      du = drive.u / b;
      g = voltage ? s.i - s.u : drive.i;
      dg = voltage ? di - du : point.input_slope - losses.r * di - (du + losses.e * di) / e1;
    }
    if (!(dg != 0)) return std::nullopt;
    const double step = g / dg;
    theta -= step;
    if (!(theta >= low && theta <= high)) return std::nullopt;
    if (std::abs(step) <= 1e-5 * (high - low)) {
      // The value at the extreme from the value here, its slope g/c and
      // curvature dg/c: f − (g/c)·step/2, off by the step cubed.
      NetworkState extreme = s;
      if (voltage)
        extreme.u -= (losses.Any() ? g / (e1 * b) : g / b) * step / 2;
      else
        extreme.i -= g / x * step / 2;
      return Found{extreme, theta};
    }
  }
  return std::nullopt;
}

// The best sample of a quantity, a step from each of its neighbours.
struct SampledExtreme {
  double theta, step;
  double before, value, after;
};

// The extreme near a sample, by Newton's method from the vertex of the
// parabola through the sample and its neighbours; by regula falsi on the
// slope between low and a step past the sample when that does not settle.
// The sample (and where it was) when neither finds a value beyond it.
template <typename PointAt>
SteadyState::Extreme RefineExtreme(const SteadyState& steady, const PointAt& point_at,
                                   Extremum extremum, Quantity quantity,
                                   const SampledExtreme& sample, double low) {
  const double sampled = sample.value, around = sample.theta, high = around + sample.step;
  const double offset = VertexOffset(sample.before, sampled, sample.after, sample.step);
  if (const auto found = NewtonExtreme(steady, point_at, quantity, around + offset, low, high)) {
    const double refined = Of(quantity, found->state);
    if (Beyond(extremum, refined, sampled)) return {refined, found->theta};
    return {sampled, around};
  }
  // Rising towards the extreme from low, falling past it at high.
  const auto slope = [&](double theta) {
    const NetworkState s = point_at(theta).state;
    const double rising = quantity == Quantity::kVoltage ? s.i - s.u
                          : steady.Losses().Any()        ? steady.Drive(s, steady.Input(theta)).i
                                                         : steady.Input(theta) - s.u;
    return extremum == Extremum::kLowest ? -rising : rising;
  };
  const double f_low = slope(low), f_high = slope(high);
  if (!(f_low > 0 && f_high < 0)) return {sampled, around};
  const double theta = BracketedRoot(slope, low, high, f_low, f_high, 1e-12);
  const double value = Of(quantity, point_at(theta).state);
  return {Beyond(extremum, value, sampled) ? value : sampled, around};
}

}  // namespace

void SteadyState::Sample(std::span<NetworkState> states) const {
  const double step = kPeriod / static_cast<double>(states.size());
  const Transition over_step = Over(step);
  std::size_t k = 0;
  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const WaveformPiece& piece = waveform_.pieces[p];
    const auto count = static_cast<std::size_t>(std::lround((piece.end - piece.start) / step));
    NetworkState d = deviation_[p];
    const std::size_t end = std::min(states.size(), k + count);
    const double c0 = piece.c0 / (1 + losses_.r);
    if (piece.c1 == 0) {
      for (; k < end; ++k) {
        states[k] = {c0 + d.i, c0 + d.u};
        d = over_step * d;
      }
      continue;
    }
    // The turn e^(j·nu·θ) by rotation, in real arithmetic (std::complex's
    // products check for infinities at every point).
    double tr = std::cos(piece.nu * piece.start), ti = std::sin(piece.nu * piece.start);
    const double rr = std::cos(piece.nu * step), ri = std::sin(piece.nu * step);
    const double ir = phasor_i_[p].real(), ii = phasor_i_[p].imag();
    const double ur = phasor_u_[p].real(), ui = phasor_u_[p].imag();
    for (; k < end; ++k) {
      states[k] = {c0 + (ir * tr - ii * ti) + d.i, c0 + (ur * tr - ui * ti) + d.u};
      const double next_r = tr * rr - ti * ri;
      ti = tr * ri + ti * rr;
      tr = next_r;
      d = over_step * d;
    }
  }
}

SteadyState::Extreme SteadyState::Search(Extremum extremum, Quantity quantity,
                                         std::span<const NetworkState> states) const {
  const auto value = [&states, quantity](std::size_t k) { return Of(quantity, states[k]); };
  const std::size_t n = states.size();
  const double start = waveform_.pieces[0].start, step = kPeriod / static_cast<double>(n);
  std::size_t best = 0;
  for (std::size_t k = 1; k < n; ++k)
    if (Beyond(extremum, value(k), value(best))) best = k;
  const double around = start + static_cast<double>(best) * step;
  const double sampled = value(best);
  // The period wraps around.
  const SampledExtreme best_sample{around, step, value((best + n - 1) % n), sampled,
                                   value((best + 1) % n)};
  const auto at = [this](double theta) { return Evaluate(theta); };
  const Extreme refined = RefineExtreme(*this, at, extremum, quantity, best_sample, around - step);
  return {refined.value, Reduce(refined.theta)};
}

SteadyState::Extreme SteadyState::LowestCurrent() const {
  std::array<NetworkState, kPeriodSamples> states;
  Sample(states);
  return Search(Extremum::kLowest, Quantity::kCurrent, states);
}

SteadyState::Extreme SteadyState::LowestCurrentNear(double theta) const {
  const double step = kPeriod / kPeriodSamples;
  const auto at = [this](double t) { return Evaluate(t); };
  if (const auto found =
          NewtonExtreme(*this, at, Quantity::kCurrent, theta, theta - step, theta + step))
    return {found->state.i, Reduce(found->theta)};
  return LowestCurrent();
}

SteadyState::Extremes SteadyState::AllExtremes() const {
  std::array<NetworkState, kPeriodSamples> states;
  Sample(states);
  return {Search(Extremum::kLowest, Quantity::kCurrent, states),
          Search(Extremum::kHighest, Quantity::kCurrent, states),
          Search(Extremum::kHighest, Quantity::kVoltage, states).value};
}

Complex InputImpedance(double k, double x, double b, NetworkLosses losses) {
  if (losses.Any())
    return Complex(losses.r, k * x) +
           Complex(1, k * b * losses.e) / Complex(1, k * b * (1 + losses.e));
  return Complex(0, k * x) + 1.0 / Complex(1, k * b);
}

double Smoothing(double x, double b, NetworkLosses losses) {
  if (losses.Any())
    return std::abs(1.0 + Complex(losses.r, x) * Complex(1, b * (1 + losses.e)) /
                              Complex(1, b * losses.e));
  return std::abs(Complex(1 - x * b, x));
}

std::optional<double> SmoothingCapacitance(double x, double q, NetworkLosses losses) {
  if (!losses.Any()) {
    if (!(x < q)) return std::nullopt;
    return (1 + std::sqrt(q * q - x * x)) / x;
  }
  const double r = losses.r, e = losses.e, e1 = 1 + e;
  const double a = x * x * e1 * e1 + (e + r * e1) * (e + r * e1) - q * q * e * e;
  const double c = (1 + r) * (1 + r) + x * x - q * q;
  const double disc = x * x - a * c;
  // a <= 0: even an infinite capacitor leaves the ESR's share of the ripple.
  if (!(a > 0) || !(disc >= 0)) return std::nullopt;
  const double b = (x + std::sqrt(disc)) / a;
  if (!(b > 0)) return std::nullopt;
  return b;
}

double LeastSmoothingX(double q, NetworkLosses losses) {
  const double r = losses.r, e = losses.e, e1 = 1 + e;
  const double k = (e + r * e1) * (e + r * e1) - q * q * e * e;
  return std::sqrt(std::max(0.0, -k)) / e1;
}

RmsCurrents RmsFromHarmonics(const RectifierWaveform& waveform, double x, double b,
                             NetworkLosses losses) {
  // The k-th current falls as 1/k³, its square as 1/k⁶: what 64 harmonics
  // leave out is below 1e-9 of the sum.
  double choke = 0, capacitor = 0;
  if (losses.Any()) {
    for (int k = 1; k <= 64; ++k) {
      const double a = waveform.Harmonic(k);
      if (a == 0) continue;
      const double current = a * a / std::norm(InputImpedance(k, x, b, losses));
      choke += current / 2;
      capacitor += current * std::norm(Complex(0, k * b) / Complex(1, k * b * (1 + losses.e))) / 2;
    }
    const double dc = 1 / (1 + losses.r);
    return {std::sqrt(dc * dc + choke), std::sqrt(capacitor)};
  }
  for (int k = 1; k <= 64; ++k) {
    const double a = waveform.Harmonic(k);
    if (a == 0) continue;
    // |Z|² of j·k·x + 1/(1 + j·k·b), and the share |j·k·b / (1 + j·k·b)|² of
    // the current that the capacitor takes, in real arithmetic.
    const double kb = k * b, re = 1 / (1 + kb * kb);
    const double im = k * x - kb * re;
    const double current = a * a / (re * re + im * im);
    choke += current / 2;
    capacitor += current * (kb * kb * re) / 2;
  }
  return {std::sqrt(1 + choke), std::sqrt(capacitor)};
}

namespace {

// The grid the power-on solutions are sampled on: whole fractions of a period
// from the first piece's start, so that the steady state's samples repeat and
// are taken once for every switch-on instant.
class PowerOnGrid {
 public:
  explicit PowerOnGrid(const SteadyState& steady) : steady_(steady) {
    // The first swing of the resonance holds both peaks: watch three quarters
    // of its period, and at least two ripple periods.
    const double resonance = kPeriod * std::sqrt(steady.X() * steady.B());
    window_ = std::min(std::max(0.75 * resonance, 2 * kPeriod), 4000 * kPeriod);
    per_period_ = static_cast<std::size_t>(
        std::clamp(4 * static_cast<int>(std::ceil(32 * kPeriod / window_)), 8, kPeriodSamples));
    step_ = kPeriod / static_cast<double>(per_period_);
    steady.Sample(std::span<NetworkState>(sampled_.data(), per_period_));
    // e^(A·step) from its two columns, each as Propagate forms it.
    const NetworkState unit_i = steady.Propagate(step_, {1, 0}),
                       unit_u = steady.Propagate(step_, {0, 1});
    over_step_ = {unit_i.i, unit_u.i, unit_i.u, unit_u.u};
  }

  std::size_t PerPeriod() const { return per_period_; }
  double Step() const { return step_; }
  double Start() const { return steady_.Waveform().pieces[0].start; }

  // The peaks from rest at θ0, the best samples; with refine, that one
  // refined by Newton's method, and its slope in θ0.
  struct Result {
    PowerOn peaks;
    Sloped sloped;
  };
  Result Peaks(double theta0, std::optional<Quantity> refine) const {
    const Run run = Sampled(theta0);
    if (!refine) return {run.peaks, {}};
    return Refined(theta0, run, *refine);
  }

  // The run from rest at θ0 on the grid: the best samples and where they
  // were (none while a peak is still the zero it starts from).
  struct Run {
    PowerOn peaks;
    std::optional<double> i_at, u_at;
    NetworkState minus;  // the transient at θ0: −ss(θ0)
  };
  Run Sampled(double theta0) const {
    const double start = Start();
    // θ0 on the grid starts its decay there; off it, at the next grid point.
    const double position = (theta0 - start) / step_;
    const double whole = std::round(position);
    const bool on_grid = std::abs(position - whole) <= 1e-9;
    const double first = on_grid ? whole : std::floor(position);
    const NetworkState initial = steady_.At(theta0);
    const NetworkState minus{-initial.i, -initial.u};
    std::size_t index = Wrap(first);
    const double first_theta = start + first * step_;
    NetworkState decay = on_grid ? minus : steady_.Propagate(first_theta + step_ - theta0, minus);
    const auto samples =
        static_cast<std::size_t>(std::ceil((theta0 + window_ - first_theta) / step_));
    PowerOn peaks{0, 0};
    // Which sample each peak was, 0 while it is still the zero it starts
    // from; its θ once the run is over.
    std::size_t i_at = 0, u_at = 0;
    for (std::size_t k = 1; k <= samples; ++k) {
      if (k > 1 || on_grid) decay = over_step_ * decay;
      if (++index == per_period_) index = 0;
      const NetworkState& ss = sampled_[index];
      const NetworkState s{ss.i + decay.i, ss.u + decay.u};
      if (s.i < 0) break;  // the rectifier stops conducting: the linear model ends
      if (s.i > peaks.i_peak) peaks.i_peak = s.i, i_at = k;
      if (s.u > peaks.u_peak) peaks.u_peak = s.u, u_at = k;
    }
    const auto theta_of = [&](std::size_t k) {
      return k == 0 ? std::nullopt
                    : std::optional<double>(first_theta + static_cast<double>(k) * step_);
    };
    return {peaks, theta_of(i_at), theta_of(u_at), minus};
  }

  // The run's peak of quantity refined, and its slope in θ0.
  Result Refined(double theta0, const Run& run, Quantity quantity) const {
    const double start = Start();
    const NetworkState minus = run.minus;
    PowerOn peaks = run.peaks;
    // Refine where its slope changes sign: i' ∝ v − u, u' ∝ i − u, by
    // Newton's method from the vertex of the parabola through the best sample
    // and its neighbours.
    const auto point = [this, theta0, minus](double theta) {
      SteadyState::Point p = steady_.Evaluate(theta);
      const NetworkState decay = steady_.Propagate(theta - theta0, minus);
      p.state = {p.state.i + decay.i, p.state.u + decay.u};
      return p;
    };
    const auto sample_at = [&](double theta) {
      const NetworkState& ss = sampled_[Wrap(std::round((theta - start) / step_))];
      const NetworkState decay = steady_.Propagate(theta - theta0, minus);
      return NetworkState{ss.i + decay.i, ss.u + decay.u};
    };
    double& value = quantity == Quantity::kCurrent ? peaks.i_peak : peaks.u_peak;
    const std::optional<double> sampled_at = quantity == Quantity::kCurrent ? run.i_at : run.u_at;
    if (!sampled_at) return {peaks, {value, 0}};
    const double at = *sampled_at;
    const SampledExtreme sample{at, step_, Of(quantity, sample_at(at - step_)), value,
                                Of(quantity, sample_at(at + step_))};
    const SteadyState::Extreme refined = RefineExtreme(steady_, point, Extremum::kHighest, quantity,
                                                       sample, std::max(at - step_, theta0));
    value = refined.value;
    // Switching on later leaves out the input's push v(θ0)/x on the current.
    const NetworkState push =
        steady_.Propagate(refined.theta - theta0, {steady_.Input(theta0) / steady_.X(), 0});
    return {peaks, {value, -Of(quantity, push)}};
  }

 private:
  // The index on the grid of its k-th point, the period wrapped round.
  std::size_t Wrap(double k) const {
    const double n = static_cast<double>(per_period_);
    const double r = std::abs(k) < n ? k : std::fmod(k, n);
    return static_cast<std::size_t>(r < 0 ? r + n : r);
  }

  const SteadyState& steady_;
  double window_, step_;
  std::size_t per_period_;
  std::array<NetworkState, kPeriodSamples> sampled_;
  Transition over_step_;
};

}  // namespace

PowerOn PowerOnPeaks(const SteadyState& steady, double theta0) {
  const PowerOnGrid grid(steady);
  return {grid.Peaks(theta0, Quantity::kCurrent).peaks.i_peak,
          grid.Peaks(theta0, Quantity::kVoltage).peaks.u_peak};
}

WorstPowerOn WorstPowerOnPeaks(const SteadyState& steady) {
  const PowerOnGrid grid(steady);
  // The coarse grid: every few of the steady state's samples, at least 6 a
  // period and a whole number of them, from its samples alone.
  std::size_t stride = std::max<std::size_t>(1, grid.PerPeriod() / 6);
  while (grid.PerPeriod() % stride != 0) --stride;
  const std::size_t count = grid.PerPeriod() / stride;
  const double h = grid.Step() * static_cast<double>(stride);
  // The runs are kept: the refinement starts from the best one's.
  std::array<PowerOnGrid::Run, kPeriodSamples> runs;
  std::array<PowerOn, kPeriodSamples> coarse{};
  for (std::size_t k = 0; k < count; ++k) {
    runs[k] = grid.Sampled(grid.Start() + static_cast<double>(k) * h);
    coarse[k] = runs[k].peaks;
  }
  const auto worst = [&](Quantity quantity) {
    const bool current = quantity == Quantity::kCurrent;
    const auto value = [current](const PowerOn& p) { return current ? p.i_peak : p.u_peak; };
    std::size_t best = 0;
    for (std::size_t k = 1; k < count; ++k)
      if (value(coarse[k]) > value(coarse[best])) best = k;
    const auto eval = [&grid, quantity](double theta) {
      return grid.Peaks(theta, quantity).sloped;
    };
    const double b = grid.Start() + static_cast<double>(best) * h;
    return RefineWorst(eval, b, h, value(coarse[(best + count - 1) % count]), value(coarse[best]),
                       value(coarse[(best + 1) % count]),
                       grid.Refined(b, runs[best], quantity).sloped);
  };
  const WorstAt i = worst(Quantity::kCurrent);
  const WorstAt u = worst(Quantity::kVoltage);
  return {{i.value, u.value}, i.theta, u.theta};
}

namespace {

// The network without its load, from a state at one instant, piece by piece
// of the rectifier's waveform. In u and its slope u' = i/b it is
// u'' = w0²·(v − u), w0 = 1/√(x·b); each step's exact solution is its own
// response to the state plus its response to each part of the input, which
// for c0 + c1·cos(nu·θ) turns with the input's phase.
class NoLoadNetwork {
 public:
  explicit NoLoadNetwork(const SteadyState& steady)
      : waveform_(steady.Waveform()),
        b_(steady.B()),
        w0_(1 / std::sqrt(steady.X() * steady.B())),
        crest_(waveform_.Crest()) {
    // Fine enough for the choke current's return to zero to fall between two
    // steps of the same sign at most once: a 10th of the ripple's period and
    // a 20th of the resonance's.
    const double target = std::min(kPeriod / 10, kPeriod / w0_ / 20);
    for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
      const WaveformPiece& piece = waveform_.pieces[p];
      const double length = piece.end - piece.start;
      steps_[p] = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(length / target)));
      step_maps_[p] = Map(p, length / static_cast<double>(steps_[p]));
      whole_maps_[p] = Map(p, length);
      start_turns_[p] = {std::cos(piece.nu * piece.start), std::sin(piece.nu * piece.start)};
    }
    // The choke current's ripple, at most: each harmonic through j·k·x +
    // 1/(j·k·b), which has no zero for k >= 1 as x·b > 1.
    const double x = steady.X();
    for (int k = 1; k <= 16; ++k)
      ripple_ += std::abs(waveform_.Harmonic(k)) / std::abs(k * x - 1 / (k * b_));
  }

  // The highest u from θ0 and start (i over In, u over Eo), and where the
  // first pulse ends (none when the figure is not its end).
  struct Result {
    double value;
    std::optional<double> first_end;
  };
  Result Peak(double theta0, NetworkState start) const {
    const double crest = crest_;
    double theta = theta0;
    State s{start.u, start.i / b_};
    double highest = start.u;
    std::optional<double> first_end;
    // A pulse that starts where the rectifier's voltage just passes the
    // capacitor's overshoots the crest only when the network is quick beside
    // the ripple, and then the first of them does.
    // Switched on where the rectifier's voltage is below the capacitor's,
    // nothing flows until it rises through it: that wait is no pulse, and
    // the figure no longer depends on θ0.
    bool rising = false;
    for (int pulse = 0; pulse < 2;) {
      const std::optional<double> end = Conduct(theta, s, rising);
      if (!end) break;  // still conducting at the end of the watch
      if (rising || *end != theta) {
        const bool from_theta0 = pulse == 0 && !rising;
        if (from_theta0) first_end = end;
        if (s.u > highest) highest = s.u, first_end = from_theta0 ? end : std::nullopt;
        ++pulse;
      }
      // Held until the rectifier's voltage rises above it again, if it does.
      if (!(s.u < crest * (1 - 1e-9))) return {highest, first_end};
      const std::optional<double> next = NextRise(*end, s.u);
      if (!next) break;
      theta = *next;
      s.du = 0;
      rising = true;
    }
    // Below the crest, the later pulses add less and less: the charge creeps
    // up to the crest.
    if (highest < crest) return {crest, std::nullopt};
    return {highest, first_end};
  }

  double W0() const { return w0_; }

 private:
  struct State {
    double u, du;
  };
  // A step's exact map: s -> R·s + c0·k0 + c1·(cos·kc + sin·ks), with cos and
  // sin of nu·θ at the step's start.
  struct StepMap {
    double ec, es;          // cos(w0·h), sin(w0·h)
    State k0, kc, ks;       // the input parts' responses from rest
    double turn_c, turn_s;  // cos and sin of nu·h
  };

  // sin(d·τ/2)/d without cancellation for small d.
  static double HalfSinc(double d, double tau) {
    const double z = d * tau / 2;
    return std::abs(z) < 1e-4 ? tau / 2 * (1 - z * z / 6) : std::sin(z) / d;
  }

  // The responses over τ from rest to c0 = 1 and to cos(nu·τ) and −sin(nu·τ)
  // with c1 = 1; near resonance (nu close to w0) in the forms whose
  // quotients have no 0/0.
  // Without turn, the input's own turn over τ is left out: a step that is
  // not followed by another needs none.
  StepMap Map(std::size_t piece, double tau, bool turn = true) const {
    const WaveformPiece& p = waveform_.pieces[piece];
    const double w = w0_, nu = p.nu;
    StepMap m{};
    m.ec = std::cos(w * tau);
    m.es = std::sin(w * tau);
    m.k0 = {1 - m.ec, w * m.es};
    const double sum = w + nu, d = w - nu, hs = HalfSinc(d, tau);
    const double cs = std::cos(sum * tau / 2), ss = std::sin(sum * tau / 2);
    const double kc = 2 * ss / sum * hs;
    const double dkc = (2 * w * cs * hs + std::sin(nu * tau)) / sum;
    const double ks = (-2 * cs * hs + m.es / w) / sum;
    m.kc = {w * w * kc, w * w * dkc};
    m.ks = {-w * w * ks, -w * w * nu * kc};
    if (turn) {
      m.turn_c = std::cos(nu * tau);
      m.turn_s = std::sin(nu * tau);
    }
    return m;
  }

  static State Apply(const StepMap& m, const WaveformPiece& p, State s, double cn, double sn,
                     double w0) {
    const double hu = s.u * m.ec + s.du / w0 * m.es;
    const double hdu = -s.u * w0 * m.es + s.du * m.ec;
    return {hu + p.c0 * m.k0.u + p.c1 * (cn * m.kc.u + sn * m.ks.u),
            hdu + p.c0 * m.k0.du + p.c1 * (cn * m.kc.du + sn * m.ks.du)};
  }

  // The state τ after θ within piece p, in closed form.
  State After(std::size_t p, double theta, State s, double tau) const {
    const WaveformPiece& piece = waveform_.pieces[p];
    return After(p, std::cos(piece.nu * theta), std::sin(piece.nu * theta), s, tau);
  }
  // The same with cos and sin of nu·θ given: several τ from one θ.
  State After(std::size_t p, double cn, double sn, State s, double tau) const {
    return Apply(Map(p, tau, false), waveform_.pieces[p], s, cn, sn, w0_);
  }

  // Drives the network from θ with s until the choke current returns to zero;
  // s becomes the state there, and the instant is returned. None when it
  // does not return within the watch; θ itself when it does not start (i = 0
  // and v <= u). Rising, θ is where v rises through u: it starts, whatever
  // the rounding of v there says.
  std::optional<double> Conduct(double theta, State& s, bool rising = false) const {
    // The piece and period θ is in.
    const double start = waveform_.pieces[0].start;
    double base = start + std::floor((theta - start) / kPeriod) * kPeriod;
    std::size_t p = waveform_.piece_count > 1 && theta - base >= waveform_.pieces[0].end - start;
    if (s.du <= 0 && !rising) {
      const WaveformPiece& piece = waveform_.pieces[p];
      const double v = piece.c0 + piece.c1 * std::cos(piece.nu * (theta - base + start));
      if (s.du < 0 || v <= s.u) return theta;  // it does not conduct: held as it is
    }
    // Whole periods the resonance might take, and some: the watch.
    const double watch = std::ceil(2 / w0_);
    // A resonance slower than a million periods (x·b beyond doubles) is not watched.
    if (!(watch < 1e6)) return std::nullopt;
    const int limit = 4 + static_cast<int>(watch);
    double at = theta;  // the step's start
    for (int period = 0; period <= limit; ++period) {
      for (; p < waveform_.piece_count; ++p) {
        const WaveformPiece& piece = waveform_.pieces[p];
        const double piece_start = base + piece.start - start, piece_end = base + piece.end - start;
        const double h = (piece.end - piece.start) / static_cast<double>(steps_[p]);
        // The local θ of the piece's cosine.
        const auto local = [&](double t) { return t - base + start; };
        double next = piece_start + std::floor((at - piece_start) / h + 1e-12) * h + h;
        if (next > piece_end) next = piece_end;
        State state = s;
        const bool aligned = at <= piece_start + 1e-12 * kPeriod;
        if (aligned && steps_[p] > 1) {
          // The whole piece in one step, where the current stays clear of
          // zero throughout: above its ripple and the bend of the slow
          // resonance over the piece at both ends.
          const double length = piece.end - piece.start;
          const State after =
              Apply(whole_maps_[p], piece, state, start_turns_[p][0], start_turns_[p][1], w0_);
          const double swing = std::max(state.du, after.du) * b_ + 2 * ripple_;
          const double margin = 4 * ripple_ + swing * w0_ * w0_ * length * length / 4;
          if (std::min(state.du, after.du) * b_ > margin) {
            s = after;
            at = piece_end;
            continue;
          }
        }
        // A partial step to the grid, then whole ones by the step's map.
        double cn = aligned ? start_turns_[p][0] : std::cos(piece.nu * local(at));
        double sn = aligned ? start_turns_[p][1] : std::sin(piece.nu * local(at));
        bool partial = next - at < h * (1 - 1e-9);
        while (at < piece_end - 1e-12 * kPeriod) {
          const State after = partial ? After(p, local(at), state, next - at)
                                      : Apply(step_maps_[p], piece, state, cn, sn, w0_);
          if (after.du <= 0) {
            // Returned to zero within the step: Newton's method on u' from
            // where the straight line between the ends crosses zero, with
            // u'' = w0²·(v − u). The voltage is flat there (u' = i/b): the
            // root's error enters it squared.
            double end = at + (next - at) * state.du / (state.du - after.du);
            const double c_at = std::cos(piece.nu * local(at)),
                         s_at = std::sin(piece.nu * local(at));
            for (int i = 0; i < 3; ++i) {
              s = After(p, c_at, s_at, state, end - at);
              const double v = piece.c0 + piece.c1 * std::cos(piece.nu * local(end));
              const double slope = w0_ * w0_ * (v - s.u);
              if (!(slope < 0)) break;
              const double moved = std::clamp(end - s.du / slope, at, next);
              if (std::abs(moved - end) <= 1e-9 * (next - at)) break;
              end = moved;
              if (i == 2) s = After(p, c_at, s_at, state, end - at);
            }
            s.du = 0;
            return end;
          }
          state = after;
          if (partial) {
            cn = std::cos(piece.nu * local(next));
            sn = std::sin(piece.nu * local(next));
            partial = false;
          } else {
            const double c = cn * step_maps_[p].turn_c - sn * step_maps_[p].turn_s;
            sn = sn * step_maps_[p].turn_c + cn * step_maps_[p].turn_s;
            cn = c;
          }
          at = next;
          next = std::min(at + h, piece_end);
        }
        at = piece_end;
        s = state;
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
    // In the cap, before its crest.
    const double rise = std::max(-std::acos(std::max(c, -1.0)) / piece.nu, piece.start);
    double base = start + std::floor((theta - start) / kPeriod) * kPeriod - start;
    while (base + rise <= theta) base += kPeriod;
    return base + rise;
  }

  RectifierWaveform waveform_;
  double b_, w0_;
  double crest_;       // the rectifier's crest over Eo, for every run
  double ripple_ = 0;  // the choke current's ripple, over In, at most
  std::array<std::size_t, 2> steps_{};
  std::array<StepMap, 2> step_maps_{}, whole_maps_{};
  std::array<std::array<double, 2>, 2> start_turns_{};  // cos and sin of nu·θ at each piece's start
};

// eval, exact, on a coarse grid of six instants, the best refined.
template <typename Eval>
WorstNoLoad WorstOnCoarseGrid(double start, const Eval& eval) {
  constexpr std::size_t kCoarse = 6;
  const double h = kPeriod / kCoarse;
  // With their slopes: the refinement starts from the best one's.
  std::array<Sloped, kCoarse> coarse{};
  std::array<double, kCoarse> values{};
  for (std::size_t k = 0; k < kCoarse; ++k) {
    coarse[k] = eval(start + static_cast<double>(k) * h);
    values[k] = coarse[k].value;
  }
  const auto best = static_cast<std::size_t>(
      std::distance(values.begin(), std::max_element(values.begin(), values.end())));
  const WorstAt refined = RefineWorst(eval, start + static_cast<double>(best) * h, h,
                                      values[(best + kCoarse - 1) % kCoarse], values[best],
                                      values[(best + 1) % kCoarse], coarse[best]);
  return {refined.value, refined.theta};
}

// The highest of f over [a, c] near b (f(b) = fb), by Brent's method for a
// minimum turned round: parabolas through the best three, golden sections
// where they do not shrink the bracket, to within tol in θ. The peak is flat
// where smooth: 1e-4 of a period leaves the figure within about 1e-8 of its size.
template <typename F>
WorstAt BrentHighest(const F& f, double a, double b, double c, double fb, double tol) {
  constexpr double kGolden = 0.3819660112501051;
  double x = b, w = b, v = b, fx = -fb, fw = -fb, fv = -fb;
  double d = 0, e = 0;
  for (int i = 0; i < 40; ++i) {
    const double mid = (a + c) / 2, tol2 = 2 * tol;
    if (std::abs(x - mid) <= tol2 - (c - a) / 2) break;
    bool golden = true;
    if (std::abs(e) > tol) {
      const double r = (x - w) * (fx - fv), q0 = (x - v) * (fx - fw);
      double p = (x - v) * q0 - (x - w) * r, q = 2 * (q0 - r);
      if (q > 0) p = -p;
      q = std::abs(q);
      if (std::abs(p) < std::abs(q * e / 2) && p > q * (a - x) && p < q * (c - x)) {
        e = d;
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || c - u < tol2) d = mid > x ? tol : -tol;
        golden = false;
      }
    }
    if (golden) {
      e = (x >= mid ? a : c) - x;
      d = kGolden * e;
    }
    const double u = std::abs(d) >= tol ? x + d : x + (d > 0 ? tol : -tol);
    const double fu = -f(u);
    if (fu < fx) {  // a tie stays: on a plateau the bracket shrinks off it
      (u >= x ? a : c) = x;
      v = w, fv = fw, w = x, fw = fx, x = u, fx = fu;
    } else {
      (u < x ? a : c) = u;
      if (fu <= fw || w == x) {
        v = w, fv = fw, w = u, fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
  }
  return {-fx, x};
}

// eval on a grid of kGrid instants, each of its three best local maxima
// refined within a step either side: switched on without load, the figure may
// peak twice a period (a plateau where switching on waits for the
// rectifier's voltage to rise, and a peak just after it), and the best of the
// grid need not be beside the higher. By the figure alone: its slope from
// the first pulse's end is not exact enough to settle on.
template <typename Eval>
WorstNoLoad WorstOfItsPeaks(double start, const Eval& eval) {
  constexpr std::size_t kGrid = 48;
  const double h = kPeriod / kGrid;
  std::array<double, kGrid> grid{};
  for (std::size_t k = 0; k < kGrid; ++k) grid[k] = eval(start + static_cast<double>(k) * h);
  const auto value = [&grid](std::size_t k) { return grid[k % kGrid]; };
  // The three best instants at least as high as both neighbours and above
  // one: a plateau's two ends only (the peak may lie beside either), and
  // a peak elsewhere. None when the figure is the same at every instant: the
  // first serves.
  constexpr std::size_t kNone = kGrid;
  std::array<std::size_t, 3> best{kNone, kNone, kNone};
  for (std::size_t k = 0; k < kGrid; ++k) {
    const double v = value(k), before = value(k + kGrid - 1), after = value(k + 1);
    if (v < before || v < after || (v == before && v == after)) continue;
    // Into its place, the lower ones down.
    std::size_t candidate = k;
    for (std::size_t& slot : best) {
      if (slot == kNone || value(candidate) > value(slot)) std::swap(slot, candidate);
      if (candidate == kNone) break;
    }
  }
  if (best[0] == kNone) best[0] = 0;
  WorstNoLoad worst{-HUGE_VAL, start};
  for (const std::size_t k : best) {
    if (k == kGrid) continue;
    // A closer look a quarter step apart first: beside a plateau the
    // parabolas have nothing to fit and the bracket could close on it.
    const double b = start + static_cast<double>(k) * h, quarter = h / 4;
    double at = b, highest = value(k);
    for (const int j : {-3, -2, -1, 1, 2, 3}) {
      const double theta = b + j * quarter, v = eval(theta);
      if (v > highest) highest = v, at = theta;
    }
    const WorstAt refined =
        BrentHighest(eval, at - quarter, at, at + quarter, highest, 1e-4 * kPeriod);
    if (refined.value > worst.u_peak) worst = {refined.value, refined.theta};
  }
  return worst;
}

}  // namespace

double NoLoadPeak(const SteadyState& steady, double theta0, NetworkState start) {
  return NoLoadNetwork(steady).Peak(theta0, start).value;
}

WorstNoLoad WorstPowerOnNoLoad(const SteadyState& steady) {
  const NoLoadNetwork network(steady);
  // Switched on where the rectifier gives nothing, it waits for the same
  // rise: one run serves every such instant (half the period at m = 1).
  std::optional<double> held;
  const auto eval = [&network, &steady, &held](double theta) {
    if (!(steady.Input(theta) > 0)) {
      if (!held) held = network.Peak(theta, {0, 0}).value;
      return *held;
    }
    return network.Peak(theta, {0, 0}).value;
  };
  return WorstOfItsPeaks(steady.Waveform().pieces[0].start, eval);
}

WorstNoLoad WorstLoadRemoved(const SteadyState& steady) {
  const NoLoadNetwork network(steady);
  const double w0 = network.W0();
  const auto eval = [&network, &steady, w0](double theta) {
    const NetworkState at = steady.At(theta);
    const auto [value, end] = network.Peak(theta, at);
    // Removing the load later leaves the load's pull −u/b on the voltage
    // acting a moment longer, which the undamped network turns into
    // δu·cos(w0·τ).
    const double slope = end ? -at.u / steady.B() * std::cos(w0 * (*end - theta)) : 0;
    return Sloped{value, slope};
  };
  return WorstOnCoarseGrid(steady.Waveform().pieces[0].start, eval);
}

double Gain(double w, double x, double b, DampingBranch damping, NetworkLosses losses) {
  if (losses.Any()) {
    Complex y = 1.0 + Complex(0, w * b) / Complex(1, w * b * losses.e);
    if (damping.bd > 0) y += Complex(0, w * damping.bd) / Complex(1, w * damping.rd * damping.bd);
    return 1 / std::abs(1.0 + Complex(losses.r, w * x) * y);
  }
  Complex y(1, w * b);
  if (damping.bd > 0) y += Complex(0, w * damping.bd) / Complex(1, w * damping.rd * damping.bd);
  return 1 / std::abs(1.0 + Complex(0, w * x) * y);
}

namespace {

// The losses' gain has no closed-form extremes: a logarithmic sweep over
// four decades around the resonance, the best refined by golden sections.
GainPeak LossyPeakGain(double x, double b, DampingBranch damping, NetworkLosses losses) {
  const auto gain = [&](double w) { return Gain(w, x, b, damping, losses); };
  const double dc = 1 / (1 + losses.r);
  const double w0 = 1 / std::sqrt(x * (b + damping.bd));
  constexpr int kSweep = 100;
  const double low = std::log(w0 / 100), high = std::log(w0 * 100);
  const double step = (high - low) / kSweep;
  int best = 0;
  double best_gain = 0;
  for (int k = 0; k <= kSweep; ++k) {
    const double g = gain(std::exp(low + k * step));
    if (g > best_gain) best_gain = g, best = k;
  }
  if (best == 0 || best == kSweep) return {dc, 0};
  double a = low + (best - 1) * step, d = low + (best + 1) * step;
  const double golden = (std::sqrt(5.0) - 1) / 2;
  double bb = d - golden * (d - a), c = a + golden * (d - a);
  double gb = gain(std::exp(bb)), gc = gain(std::exp(c));
  for (int i = 0; i < 60 && d - a > 1e-10; ++i) {
    if (gb > gc) {
      d = c, c = bb, gc = gb;
      bb = d - golden * (d - a), gb = gain(std::exp(bb));
    } else {
      a = bb, bb = c, gb = gc;
      c = a + golden * (d - a), gc = gain(std::exp(c));
    }
  }
  const double w = std::exp((a + d) / 2), g = gain(w);
  if (!(g > dc)) return {dc, 0};
  return {g, w};
}

}  // namespace

GainPeak PeakGain(double x, double b, DampingBranch damping, NetworkLosses losses) {
  if (losses.Any()) return LossyPeakGain(x, b, damping, losses);
  if (damping.bd == 0) {
    // |1 − z·y + j·w·x|² with z = w², y = x·b is least at z = (1 − x²/(2y))/y.
    const double y = x * b;
    const double z = (1 - x * x / (2 * y)) / y;
    if (!(z > 0)) return {1, 0};
    const double least = x * x / y - x * x * x * x / (4 * y * y);
    return {1 / std::sqrt(least), std::sqrt(z)};
  }
  // With τ = rd·bd, H = (1 + sτ)/P(s), P(s) = 1 + a1·s + a2·s² + a3·s³, so
  // |H|² = (1 + τ²z)/Q(z) with z = w² and Q a cubic. Its extremes are the
  // positive roots of τ²·Q − (1 + τ²z)·Q', a cubic too.
  const double tau = damping.rd * damping.bd;
  const double a1 = x + tau, a2 = x * (b + tau + damping.bd), a3 = x * b * tau;
  const double c1 = a1 * a1 - 2 * a2, c2 = a2 * a2 - 2 * a1 * a3, c3 = a3 * a3;
  const double t2 = tau * tau;
  const auto gain2 = [&](double z) { return (1 + t2 * z) / (1 + z * (c1 + z * (c2 + z * c3))); };
  // In ζ = z/z0, z0 near the resonance, the coefficients are of one scale.
  const double z0 = 1 / (x * (b + damping.bd));
  const std::array<double, 4> r = {t2 - c1, -2 * c2 * z0, -(3 * c3 + t2 * c2) * z0 * z0,
                                   -2 * t2 * c3 * z0 * z0 * z0};
  GainPeak best{1, 0};
  for (const double zeta : CubicRoots(r)) {
    if (!(zeta > 0)) continue;
    const double z = zeta * z0;
    const double g2 = gain2(z);
    if (g2 > best.gain * best.gain) best = {std::sqrt(g2), std::sqrt(z)};
  }
  return best;
}

double OptimalDampingResistance(double n, double x, double b) {
  return std::sqrt(x / b) * std::sqrt((2 + n) * (4 + 3 * n) / (2 * n * n * (4 + n)));
}

DampingDesign OptimalDamping(double x, double b, double target_gain, NetworkLosses losses) {
  const GainPeak undamped = PeakGain(x, b, {}, losses);
  if (undamped.gain <= target_gain) return {{}, 0, undamped};
  const auto with = [x, b, losses](double n) {
    const DampingBranch branch{OptimalDampingResistance(n, x, b), n * b};
    return DampingDesign{branch, n, PeakGain(x, b, branch, losses)};
  };
  // Without the load the optimum's peak is √(2(2 + n))/n: a first upper bound.
  const double g2 = target_gain * target_gain;
  double high = (1 + std::sqrt(1 + 4 * g2)) / g2;
  DampingDesign enough = with(high);
  for (int i = 0; i < 40 && enough.peak.gain > target_gain; ++i) enough = with(high *= 2);
  if (enough.peak.gain > target_gain) return enough;
  // The peak falls smoothly with n: regula falsi on peak − target between
  // none (n = 0, the undamped peak) and enough, keeping the smallest n that
  // reaches the target.
  const auto excess = [&](double n) {
    const DampingDesign trial = with(n);
    if (trial.peak.gain <= target_gain && n < enough.n) enough = trial;
    return trial.peak.gain - target_gain;
  };
  BracketedRoot(excess, 0, high, undamped.gain - target_gain, enough.peak.gain - target_gain,
                1e-9 * high);
  return enough;
}

namespace {

// With losses b follows from q otherwise, and only over a range of x: a
// bracketing search in t = 1/x between the largest x that still reaches q
// and the smallest.
std::optional<double> LossyCriticalX(const RectifierWaveform& waveform, double q,
                                     NetworkLosses losses) {
  const double r = losses.r, e = losses.e, e1 = 1 + e;
  if (!(q > 1 + r)) return std::nullopt;  // the divider alone smooths more
  // Where SmoothingCapacitance's leading coefficient vanishes (below it no C
  // reaches q) and where its discriminant does (above it none does): in
  // X = x², e1²·X² + (e1²·P + K − 1)·X + K·P = 0 with P = (1 + r)² − q²,
  // K = (e + r·e1)² − q²·e².
  const double k = (e + r * e1) * (e + r * e1) - q * q * e * e;
  const double p = (1 + r) * (1 + r) - q * q;
  const double x_low = LeastSmoothingX(q, losses);
  const double qb = e1 * e1 * p + k - 1;
  const double root = std::sqrt(std::max(0.0, qb * qb - 4 * e1 * e1 * k * p));
  const double x_high = std::sqrt(std::max(0.0, (-qb + root) / (2 * e1 * e1)));
  if (!(x_high > x_low)) return std::nullopt;
  const auto lowest = [&](double x) {
    const std::optional<double> b = SmoothingCapacitance(x, q, losses);
    if (!b) return -1.0;
    return SteadyState(waveform, x, *b, losses).LowestCurrent().value;
  };
  double high = x_high * (1 - 1e-9), f_high = lowest(high);
  for (int i = 0; i < 40 && !SmoothingCapacitance(high, q, losses); ++i)
    f_high = lowest(high = x_low + (high - x_low) * (1 - 1e-6));
  if (!(f_high >= 0)) return std::nullopt;
  const double guess = std::min(std::abs(waveform.Harmonic(1)) * (q + 1) / q, high);
  double low = std::max(guess, x_low + (high - x_low) * 1e-3), f_low = lowest(low);
  // Continuous down to where only a capacitor beyond 1e6 times the
  // lossless one's gives q: the ESR, not conduction, sets the choke. With
  // no ESR to speak of, continuous down to a millionth of the guess: the
  // choke's resistance alone keeps conduction continuous (0).
  const double least = x_low > 0 ? x_low * (1 + 1e-6) : guess * 1e-6;
  for (int i = 0; i < 80 && f_low >= 0 && low > least; ++i) {
    high = low, f_high = f_low;
    low = x_low > 0 ? std::max(x_low + (low - x_low) / 4, least) : std::max(low / 4, least);
    f_low = lowest(low);
  }
  if (!(f_low < 0)) return x_low > 0 ? std::nullopt : std::optional<double>(0);
  const auto lowest_of_t = [&lowest](double t) { return lowest(1 / t); };
  const double t = BracketedRoot(lowest_of_t, 1 / high, 1 / low, f_high, f_low, 1e-14 / low);
  return 1 / t;
}

}  // namespace

std::optional<double> CriticalX(const RectifierWaveform& waveform, double q, NetworkLosses losses) {
  if (losses.Any()) return LossyCriticalX(waveform, q, losses);
  // The secant's steps move x by little, and the lowest point with it: after
  // the first search of the period, Newton's method from where it was.
  std::optional<double> near;
  const auto lowest = [&waveform, q, &near](double x) {
    const double b = (1 + std::sqrt(std::max(0.0, q * q - x * x))) / x;
    const SteadyState steady(waveform, x, b);
    const SteadyState::Extreme e = near ? steady.LowestCurrentNear(*near) : steady.LowestCurrent();
    near = e.theta;
    return e.value;
  };
  // With C in place the fundamental's current is about a1·(q + 1)/(q·x).
  const double guess = std::min(std::abs(waveform.Harmonic(1)) * (q + 1) / q, q);
  // The ripple current falls about as 1/x: in t = 1/x the lowest current is
  // nearly the straight line 1 − R·t. The secant through t = 0 and the
  // guess, then through the last two points, lands in a few steps.
  double t0 = 1 / guess, f0 = lowest(guess);
  if (f0 < 1) {
    double t1 = std::max(t0 / (1 - f0), 1 / q);
    double f1 = lowest(1 / t1);
    for (int i = 0; i < 12; ++i) {
      if (f1 == 0) return 1 / t1;
      // The lowest current itself is rounded to about 1e-11 of In at high q:
      // near the root, steps below 1e-12 of t change nothing that can be
      // known, and steps stop shrinking. Anywhere else the line does not
      // hold (or x would pass q): bracket.
      const bool near_root = std::min(std::abs(f0), std::abs(f1)) <= 1e-8;
      const double best = std::abs(f1) <= std::abs(f0) ? t1 : t0;
      if (f1 == f0) {
        if (near_root && std::abs(t1 - t0) <= 1e-9 * t1) return 1 / best;
        break;
      }
      const double t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
      const double step = std::abs(t2 - t1);
      if (!(t2 >= 1 / q)) break;
      if (near_root && step <= 1e-12 * t1) return 1 / t2;
      if (!(step < std::abs(t1 - t0))) {
        if (near_root && std::abs(t1 - t0) <= 1e-9 * t1) return 1 / best;
        break;
      }
      t0 = t1, f0 = f1;
      t1 = t2, f1 = lowest(1 / t1);
    }
  }
  // The bracket's steps are large: search each period whole.
  const auto lowest_whole = [&lowest, &near](double x) {
    near.reset();
    return lowest(x);
  };
  double low = guess / 2, high = std::min(guess * 2, q);
  double f_low = lowest_whole(low), f_high = lowest_whole(high);
  for (int i = 0; i < 60 && f_low >= 0; ++i) f_low = lowest_whole(low /= 4);
  for (int i = 0; i < 60 && f_high < 0 && high < q; ++i) {
    high = std::min(high * 2, q);
    f_high = lowest_whole(high);
  }
  if (f_high < 0 || f_low >= 0) return std::nullopt;
  const auto lowest_of_t = [&lowest_whole](double t) { return lowest_whole(1 / t); };
  const double t = BracketedRoot(lowest_of_t, 1 / high, 1 / low, f_high, f_low, 1e-14 / low);
  return 1 / t;
}

}  // namespace quembrel::design
