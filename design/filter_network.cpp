/*
 * Solves a normalized filter in which a series reactance x feeds a load of 1 with a susceptance b
 * across it, over angles in radians of the ripple. The SteadyState constructor finds the periodic
 * state once, piece by piece; At, Slope and the searches for extremes then only read what it
 * stored. PowerOnPeaks and CriticalX build on that solution, while the RMS currents come from
 * harmonics and the gain functions from complex impedances. Both x and b must be above zero, since
 * the solution divides by them.
 */
#include "design/filter_network.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quembrel::design {
namespace {

using std::numbers::pi;
using Complex = std::complex<double>;

constexpr double kPeriod = 2 * pi;
constexpr int kPeriodSamples = 48;

// A root of f between a and b, where f(a) and f(b) differ in sign (the
// Illinois variant of regula falsi: fast on smooth functions, never leaves
// the bracket).
template <typename F>
double BracketedRoot(F&& f, double a, double b, double fa, double fb, double tolerance) {
  // Tells which end moved last. When the same end moves twice running, the function value kept at
  // the other end is halved, which pulls the next estimate towards that end and keeps it from
  // standing still.
  int side = 0;
  double c = a;
  for (int i = 0; i < 100 && std::abs(b - a) > tolerance; ++i) {
    c = (a * fb - b * fa) / (fb - fa);
    // The negated test is also true for NaN, so a failed interpolation falls back to halving the
    // bracket.
    if (!(c > std::min(a, b) && c < std::max(a, b))) c = (a + b) / 2;
    const double fc = f(c);
    if (fc == 0) return c;
    if ((fc > 0) == (fb > 0)) {
      b = c;
      fb = fc;
      if (side == -1) fa /= 2;
      side = -1;
    } else {
      a = c;
      fa = fc;
      if (side == 1) fb /= 2;
      side = 1;
    }
  }
  return c;
}

// The highest value of f in [a, b], where f has one peak (golden section).
template <typename F>
double GoldenMax(F&& f, double a, double b, int iterations, double& where) {
  // g satisfies g² = 1 - g, so after each cut one of the two inner points lies where the new
  // bracket needs it and one evaluation per iteration is enough. 40 iterations narrow the bracket
  // to about 4e-9 of its width.
  constexpr double g = 0.6180339887498949;
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = f(c), fd = f(d);
  for (int i = 0; i < iterations; ++i) {
    if (fc > fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - g * (b - a);
      fc = f(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + g * (b - a);
      fd = f(d);
    }
  }
  where = fc > fd ? c : d;
  return std::max(fc, fd);
}

}  // namespace

SteadyState::SteadyState(const RectifierWaveform& waveform, double x, double b)
    : waveform_(waveform), x_(x), b_(b) {
  // The state follows di/dθ = (v - u)/x and du/dθ = (i - u)/b. The eigenvalues are alpha ± √disc:
  // a ringing pair when disc is negative, two real decays otherwise. With x = b = 1, alpha is -0.5
  // and disc is -0.75.
  alpha_ = -1 / (2 * b);
  const double disc = alpha_ * alpha_ - 1 / (x * b);
  oscillating_ = disc < 0;
  beta_ = std::sqrt(std::abs(disc));

  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const WaveformPiece& piece = waveform_.pieces[p];
    if (piece.c1 == 0) continue;
    phasor_i_[p] = piece.c1 / InputImpedance(piece.nu, x, b);
    phasor_u_[p] = phasor_i_[p] / Complex(1, piece.nu * b);
  }

  // Chain the pieces over one period, x_end = M·x_start + r, and close it.
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
  NetworkState r{0, 0};
  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const WaveformPiece& piece = waveform_.pieces[p];
    double ec = 0, es = 0;
    // p11 to p22 form the piece's transition matrix, ec·I + es·(A - alpha·I); g is the state the
    // source alone would build up over the piece from zero.
    Response(piece.end - piece.start, ec, es);
    const double p11 = ec - es * alpha_, p12 = -es / x, p21 = es / b,
                 p22 = ec - es / b - es * alpha_;
    const NetworkState start = Particular(p, piece.start), end = Particular(p, piece.end);
    const NetworkState g{end.i - (p11 * start.i + p12 * start.u),
                         end.u - (p21 * start.i + p22 * start.u)};
    r = {p11 * r.i + p12 * r.u + g.i, p21 * r.i + p22 * r.u + g.u};
    // All four products are taken before M is overwritten, as they need its old entries.
    const double n11 = p11 * m11 + p12 * m21, n12 = p11 * m12 + p12 * m22;
    const double n21 = p21 * m11 + p22 * m21, n22 = p21 * m12 + p22 * m22;
    m11 = n11, m12 = n12, m21 = n21, m22 = n22;
  }
  // The periodic state satisfies s = M·s + r, so (I - M)·s = r is solved by Cramer's rule. I - M
  // can be inverted because the free response decays over a period.
  const double a11 = 1 - m11, a12 = -m12, a21 = -m21, a22 = 1 - m22;
  const double det = a11 * a22 - a12 * a21;
  NetworkState state{(a22 * r.i - a12 * r.u) / det, (a11 * r.u - a21 * r.i) / det};
  for (std::size_t p = 0; p < waveform_.piece_count; ++p) {
    const WaveformPiece& piece = waveform_.pieces[p];
    const NetworkState particular = Particular(p, piece.start);
    // Only the part of the state that the particular solution does not cover is stored. It decays
    // freely from the start of the piece, and the state reached at the end of one piece starts the
    // next.
    deviation_[p] = {state.i - particular.i, state.u - particular.u};
    const NetworkState moved = Propagate(piece.end - piece.start, deviation_[p]);
    const NetworkState end = Particular(p, piece.end);
    state = {end.i + moved.i, end.u + moved.u};
  }
}

void SteadyState::Response(double tau, double& ec, double& es) const {
  const double bt = beta_ * tau;
  // Near critical damping beta goes to 0 and sin(βτ)/β to 0/0, so a series takes over; the terms
  // it drops are below 1e-17 here. tau must not be negative, or it would take this branch whatever
  // its size.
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
  // A − αI = [[−α, −1/x], [1/b, −1/b − α]]
  return {ec * d.i + es * (-alpha_ * d.i - d.u / x_),
          ec * d.u + es * (d.i / b_ - (1 / b_ + alpha_) * d.u)};
}

NetworkState SteadyState::Particular(std::size_t piece, double theta) const {
  const WaveformPiece& p = waveform_.pieces[piece];
  if (p.c1 == 0) return {p.c0, p.c0};
  const Complex turn = std::polar(1.0, p.nu * theta);
  return {p.c0 + (phasor_i_[piece] * turn).real(), p.c0 + (phasor_u_[piece] * turn).real()};
}

double SteadyState::Reduce(double theta) const {
  const double start = waveform_.pieces[0].start;
  // fmod keeps the sign of its first argument, so an angle 1 rad before start gives -1 and is
  // moved to 2π - 1.
  double offset = std::fmod(theta - start, kPeriod);
  if (offset < 0) offset += kPeriod;
  return start + offset;
}

std::size_t SteadyState::PieceAt(double reduced) const {
  // At most two pieces are told apart, the second taken to begin where the first ends.
  return waveform_.piece_count > 1 && reduced >= waveform_.pieces[0].end ? 1 : 0;
}

NetworkState SteadyState::At(double theta) const {
  const double reduced = Reduce(theta);
  const std::size_t p = PieceAt(reduced);
  const NetworkState particular = Particular(p, reduced);
  const NetworkState moved = Propagate(reduced - waveform_.pieces[p].start, deviation_[p]);
  return {particular.i + moved.i, particular.u + moved.u};
}

double SteadyState::Slope(double theta) const {
  const double reduced = Reduce(theta);
  const WaveformPiece& p = waveform_.pieces[PieceAt(reduced)];
  const double v = p.c0 + p.c1 * std::cos(p.nu * reduced);
  return (v - At(reduced).u) / x_;
}

// A sign of -1 turns the search for a minimum into one for a maximum: a lowest current of 0.2 is
// sought as -0.2 and turned back on return. The 48 samples lie 7.5° apart, and Reduce wraps angles
// beyond either end of the period.
SteadyState::Extreme SteadyState::Search(int sign) const {
  const double start = waveform_.pieces[0].start;
  const double step = kPeriod / kPeriodSamples;
  Extreme best{-HUGE_VAL, start};
  for (int k = 0; k < kPeriodSamples; ++k) {
    const double theta = start + k * step;
    const double value = sign * At(theta).i;
    if (value > best.value) best = {value, theta};
  }
  // The slope changes sign across the extreme: find where it is zero.
  const auto slope = [this, sign](double theta) { return sign * Slope(theta); };
  const double a = best.theta - step, b = best.theta + step;
  const double fa = slope(a), fb = slope(b);
  // Without a rise on the left and a fall on the right there is no zero to close in on, and the
  // best sample stands.
  if (fa > 0 && fb < 0) {
    const double theta = BracketedRoot(slope, a, b, fa, fb, 1e-13);
    const double value = sign * At(theta).i;
    if (value > best.value) best = {value, theta};
  }
  return {sign * best.value, Reduce(best.theta)};
}

SteadyState::Extreme SteadyState::LowestCurrent() const { return Search(-1); }
SteadyState::Extreme SteadyState::HighestCurrent() const { return Search(1); }

double SteadyState::HighestVoltage() const {
  // The capacitor voltage peaks where the capacitor current i − u is zero.
  const double start = waveform_.pieces[0].start;
  const double step = kPeriod / kPeriodSamples;
  double best = -HUGE_VAL, where = start;
  for (int k = 0; k < kPeriodSamples; ++k) {
    const double theta = start + k * step;
    const double u = At(theta).u;
    if (u > best) best = u, where = theta;
  }
  double at = where;
  const double refined =
      GoldenMax([this](double t) { return At(t).u; }, where - step, where + step, 40, at);
  return std::max(best, refined);
}

Complex InputImpedance(double k, double x, double b) {
  return Complex(0, k * x) + 1.0 / Complex(1, k * b);
}

// This is |Z·(1 + jb)| at the fundamental, the factor by which the filter reduces that ripple: x =
// 3 and b = 5/3 give |-4 + 3j| = 5.
double Smoothing(double x, double b) { return std::abs(Complex(1 - x * b, x)); }

RmsCurrents RmsFromHarmonics(const RectifierWaveform& waveform, double x, double b) {
  // The k-th current falls as 1/k³, its square as 1/k⁶: what 64 harmonics
  // leave out is below 1e-9 of the sum.
  double choke = 0, capacitor = 0;
  for (int k = 1; k <= 64; ++k) {
    const double a = waveform.Harmonic(k);
    if (a == 0) continue;
    const Complex current = a / InputImpedance(k, x, b);
    const Complex shunt = Complex(0, k * b) / Complex(1, k * b);
    choke += std::norm(current) / 2;
    capacitor += std::norm(current * shunt) / 2;
  }
  // The 1 is the square of the direct current, which flows through the choke but not the
  // capacitor.
  return {std::sqrt(1 + choke), std::sqrt(capacitor)};
}

PowerOn PowerOnPeaks(const SteadyState& steady) {
  // From rest, the state is the steady state less the network's own response
  // to the steady state's value at the switching instant.
  const NetworkState initial = steady.At(0);
  const auto state = [&steady, initial](double theta) {
    const NetworkState ss = steady.At(theta);
    const NetworkState decay = steady.Propagate(theta, {-initial.i, -initial.u});
    return NetworkState{ss.i + decay.i, ss.u + decay.u};
  };
  // The first swing of the resonance holds both peaks: watch three quarters
  // of its period, and at least two ripple periods.
  const double x = steady.X(), b = steady.B();
  const double resonance = kPeriod * std::sqrt(x * b);
  // For x·b = 100 the resonance lasts 10 ripple periods and the window 7.5; for x·b = 1 the floor
  // of two periods applies.
  const double window = std::min(std::max(0.75 * resonance, 2 * kPeriod), 4000 * kPeriod);
  constexpr int kSamples = 160;
  const double step = window / kSamples;
  PowerOn peaks{0, 0};
  double i_at = 0, u_at = 0;
  for (int k = 1; k <= kSamples; ++k) {
    const double theta = k * step;
    const NetworkState s = state(theta);
    if (s.i < 0) break;  // the rectifier stops conducting: the linear model ends
    if (s.i > peaks.i_peak) peaks.i_peak = s.i, i_at = theta;
    if (s.u > peaks.u_peak) peaks.u_peak = s.u, u_at = theta;
  }
  double where = 0;
  // A peak angle of 0 means that no sample rose above zero. The lower bound is held at 0 because
  // Propagate takes no negative time.
  if (i_at > 0)
    peaks.i_peak =
        std::max(peaks.i_peak, GoldenMax([&state](double t) { return state(t).i; },
                                         std::max(0.0, i_at - step), i_at + step, 40, where));
  if (u_at > 0)
    peaks.u_peak =
        std::max(peaks.u_peak, GoldenMax([&state](double t) { return state(t).u; },
                                         std::max(0.0, u_at - step), u_at + step, 40, where));
  return peaks;
}

double Gain(double w, double x, double b, DampingBranch damping) {
  Complex y(1, w * b);
  // The damping branch is rd in series with bd, across the capacitor; a bd of 0 means there is no
  // branch.
  if (damping.bd > 0) y += Complex(0, w * damping.bd) / Complex(1, w * damping.rd * damping.bd);
  return 1 / std::abs(1.0 + Complex(0, w * x) * y);
}

GainPeak PeakGain(double x, double b, DampingBranch damping) {
  if (damping.bd == 0) {
    // |1 − z·y + j·w·x|² with z = w², y = x·b is least at z = (1 − x²/(2y))/y.
    const double y = x * b;
    const double z = (1 - x * x / (2 * y)) / y;
    // With z at or below zero the gain only falls as the frequency rises, so its peak is the 1 at
    // w = 0. For x = b = 1, z is 0.5 and least is 0.75, a gain of 1.155 at w = 0.707.
    if (!(z > 0)) return {1, 0};
    const double least = x * x / y - x * x * x * x / (4 * y * y);
    return {1 / std::sqrt(least), std::sqrt(z)};
  }
  // Search the decades around the resonance on a logarithmic grid, then refine.
  const double w0 = 1 / std::sqrt(x * (b + damping.bd));
  constexpr int kSamples = 64;
  const double low = std::log(w0 / 32), high = std::log(w0 * 32);
  // Five octaves to either side in 64 steps make each step a factor of about 1.11 in frequency.
  const double step = (high - low) / kSamples;
  double best = 0, best_log = low;
  for (int k = 0; k <= kSamples; ++k) {
    const double lw = low + k * step;
    const double g = Gain(std::exp(lw), x, b, damping);
    if (g > best) best = g, best_log = lw;
  }
  double where = best_log;
  const double refined = GoldenMax([&](double lw) { return Gain(std::exp(lw), x, b, damping); },
                                   best_log - step, best_log + step, 50, where);
  if (refined > best) best = refined, best_log = where;
  if (best <= 1) return {1, 0};
  return {best, std::exp(best_log)};
}

// n is the branch's bd relative to b and must be above zero, as the formula divides by it; n = 1
// gives about 1.449·√(x/b).
double OptimalDampingResistance(double n, double x, double b) {
  return std::sqrt(x / b) * std::sqrt((2 + n) * (4 + 3 * n) / (2 * n * n * (4 + n)));
}

DampingDesign OptimalDamping(double x, double b, double target_gain) {
  const GainPeak undamped = PeakGain(x, b);
  if (undamped.gain <= target_gain) return {{}, 0, undamped};
  const auto with = [x, b](double n) {
    const DampingBranch branch{OptimalDampingResistance(n, x, b), n * b};
    return DampingDesign{branch, n, PeakGain(x, b, branch)};
  };
  // Without the load the optimum's peak is √(2(2 + n))/n: a first upper bound.
  const double g2 = target_gain * target_gain;
  // Setting that peak equal to the target and solving for n gives this root: a target of 2 yields
  // n = 1.281.
  double high = (1 + std::sqrt(1 + 4 * g2)) / g2;
  DampingDesign enough = with(high);
  for (int i = 0; i < 40 && enough.peak.gain > target_gain; ++i) enough = with(high *= 2);
  // When doubling does not reach the target, the last trial is returned with its peak still above
  // it, so callers have to compare peak.gain. A target below 1 cannot be met, since PeakGain
  // reports no less than 1.
  if (enough.peak.gain > target_gain) return enough;
  double low = 0;
  // enough is kept in step with high, so the design returned meets the target. The halving relies
  // on the peak falling as n grows.
  while (high - low > 1e-6 * high) {
    const double mid = (low + high) / 2;
    DampingDesign trial = with(mid);
    if (trial.peak.gain <= target_gain) {
      high = mid;
      enough = trial;
    } else {
      low = mid;
    }
  }
  return enough;
}

double CriticalX(const RectifierWaveform& waveform, double q) {
  const auto lowest = [&waveform, q](double x) {
    // Solves Smoothing(x, b) = q for b, which leaves x as the only unknown: x = 3 and q = 5 give b
    // = 5/3. A real root needs x ≤ q, and max absorbs rounding at that limit.
    const double b = (1 + std::sqrt(std::max(0.0, q * q - x * x))) / x;
    return SteadyState(waveform, x, b).LowestCurrent().value;
  };
  // With C in place the fundamental's current is about a1·(q + 1)/(q·x):
  // bracket the root around the x that makes it In.
  const double guess = std::min(std::abs(waveform.Harmonic(1)) * (q + 1) / q, q);
  double low = guess / 2, high = std::min(guess * 2, q);
  double f_low = lowest(low), f_high = lowest(high);
  for (int i = 0; i < 60 && f_low >= 0; ++i) f_low = lowest(low /= 4);
  for (int i = 0; i < 60 && f_high < 0 && high < q; ++i) {
    high = std::min(high * 2, q);
    f_high = lowest(high);
  }
  // A result of -1 means no sign change was found, for instance because the current still dips
  // below zero at x = q. Callers must test for it before using the result as a reactance.
  if (f_high < 0 || f_low >= 0) return -1;
  return BracketedRoot(lowest, low, high, f_low, f_high, 1e-14 * high);
}

}  // namespace quembrel::design
