#include "design/model/source_network.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace quembrel::design {
namespace {

using std::numbers::pi;

// The state [ic, iL, vC] and the supply's basis [1, cos θ, sin θ].
constexpr int kN = 6;
using Vec = std::array<double, kN>;
using Mat = std::array<Vec, kN>;
enum : int { kIc, kIL, kVC, kOne, kCos, kSin };

Mat Identity() {
  Mat m{};
  for (int i = 0; i < kN; ++i) m[i][i] = 1;
  return m;
}

Mat Multiply(const Mat& a, const Mat& b) {
  Mat c{};
  for (int i = 0; i < kN; ++i)
    for (int k = 0; k < kN; ++k) {
      const double aik = a[i][k];
      if (aik == 0) continue;
      for (int j = 0; j < kN; ++j) c[i][j] += aik * b[k][j];
    }
  return c;
}

Vec Apply(const Mat& a, const Vec& v) {
  Vec r{};
  for (int i = 0; i < kN; ++i)
    for (int j = 0; j < kN; ++j) r[i] += a[i][j] * v[j];
  return r;
}

double Dot(const Vec& a, const Vec& b) {
  double s = 0;
  for (int i = 0; i < kN; ++i) s += a[i] * b[i];
  return s;
}

// e^(M·h) by scaling and squaring of its Taylor series: the pieces are short
// against the supply's period but their commutating modes may be fast.
Mat Exponential(const Mat& m, double h) {
  double norm = 0;
  for (int i = 0; i < kN; ++i) {
    double row = 0;
    for (int j = 0; j < kN; ++j) row += std::abs(m[i][j] * h);
    norm = std::max(norm, row);
  }
  int squarings = 0;
  if (norm > 0.25) squarings = static_cast<int>(std::ceil(std::log2(norm / 0.25)));
  const double scale = h / std::ldexp(1.0, squarings);
  Mat a{};
  for (int i = 0; i < kN; ++i)
    for (int j = 0; j < kN; ++j) a[i][j] = m[i][j] * scale;
  Mat result = Identity(), term = Identity();
  for (int k = 1; k <= 14; ++k) {
    term = Multiply(term, a);
    double largest = 0;
    for (int i = 0; i < kN; ++i)
      for (int j = 0; j < kN; ++j) {
        term[i][j] /= k;
        result[i][j] += term[i][j];
        largest = std::max(largest, std::abs(term[i][j]));
      }
    if (largest < 1e-18) break;
  }
  for (int s = 0; s < squarings; ++s) result = Multiply(result, result);
  return result;
}

// Samples of each piece for the figures: even, for Simpson's rule.
constexpr int kSamples = 32;
using Samples = std::array<Vec, kSamples + 1>;

Vec Basis(double theta) { return {0, 0, 0, 1, std::cos(theta), std::sin(theta)}; }

// One linear piece: d/dθ of the state, what it resets ic to at its start,
// and the condition that ends the piece before the next one (zero there).
struct Piece {
  Mat m{};
  std::optional<double> reset_ic;  // ic := reset·iL at the start
  Vec end_condition{};             // · the state at the piece's end
  double condition_scale = 1;      // to compare conditions of currents and voltages
};

// How the currents of one piece load the rated diode and one winding: each
// current a linear combination of ic and iL.
struct Loading {
  // The most loaded diode's current, as a·ic + b·iL, in each of the ways it
  // conducts during this piece over a supply period (weight: how many times).
  struct Share {
    double a, b, weight;
  };
  std::vector<Share> diode, winding;
};

struct Topology {
  std::vector<Piece> pieces;
  std::vector<Loading> loading;
  std::vector<double> boundaries;  // the first guess of each piece's start
  double period;                   // of the pieces' sequence, radians of the supply
};

struct Parameters {
  double V, Xs, Xl, Bc, Rn, Rw, Rf, Vf, rl;
};

// The forcing of a phase EMF V·cos(θ − φ) in the basis.
Vec Emf(double V, double phi) {
  Vec f{};
  f[kCos] = V * std::cos(phi);
  f[kSin] = V * std::sin(phi);
  return f;
}

Vec Scaled(Vec v, double s) {
  for (double& x : v) x *= s;
  return v;
}
Vec Sum(Vec a, const Vec& b) {
  for (int i = 0; i < kN; ++i) a[i] += b[i];
  return a;
}

// The filter's rows: X·diL/dθ = n·w over the choke's path, C's charge.
void Filter(Mat& m, double x_total, Vec numerator, const Parameters& p) {
  numerator[kIL] -= p.rl;
  numerator[kVC] -= 1;
  m[kIL] = Scaled(numerator, 1 / x_total);
  m[kVC] = {};
  m[kVC][kIL] = 1 / p.Bc;
  m[kVC][kVC] = -1 / (p.Bc * p.Rn);
  // The basis turns: d/dθ [1, cos, sin] = [0, −sin, cos].
  m[kCos][kSin] = -1;
  m[kSin][kCos] = 1;
}

// A star's commutation from the path of EMF e to that of e' (each of
// resistance r and leakage Xs), the choke's path seeing their mean: ic is the
// incoming current.
void StarOverlap(Piece& piece, const Vec& e, const Vec& e_in, Vec rest, double leak_rest,
                 double r_rest, const Parameters& p) {
  const double rl = p.Rw + p.Rf;
  Vec numerator = Sum(Scaled(Sum(e, e_in), 0.5), rest);
  numerator[kIL] -= rl / 2 + r_rest;
  Filter(piece.m, p.Xl + p.Xs / 2 + leak_rest, numerator, p);
  // 2·Xs·dic/dθ = e' − e − 2r·ic + r·iL + Xs·diL/dθ
  Vec row = Scaled(Sum(e_in, Scaled(e, -1)), 1 / (2 * p.Xs));
  row[kIc] -= rl / p.Xs;
  row[kIL] += rl / (2 * p.Xs);
  piece.m[kIc] = Sum(row, Scaled(piece.m[kIL], 0.5));
  piece.reset_ic = 0;
  piece.end_condition = {};
  piece.end_condition[kIc] = 1;
  piece.end_condition[kIL] = -1;
}

// The condition that an incoming diode starts: e' − e + r·iL + Xs·diL/dθ = 0
// while the path of e conducts alone.
Vec StartCondition(const Vec& e_in, const Vec& e, double r, const Piece& alone, double xs) {
  Vec c = Sum(e_in, Scaled(e, -1));
  c[kIL] += r;
  return Sum(c, Scaled(alone.m[kIL], xs));
}

Topology Star(int phases, const Parameters& p) {
  // Phase k is V·cos(θ − 2πk/phases); the sequence starts where phase 0
  // hands over to phase 1 and ends where phase 1 hands over to phase 2.
  const double step = 2 * pi / phases;
  const Vec e0 = Emf(p.V, 0), e1 = Emf(p.V, step), e2 = Emf(p.V, 2 * step);
  const double rl = p.Rw + p.Rf;
  Vec drop{};
  drop[kOne] = -p.Vf;
  Topology t;
  t.pieces.resize(2);
  StarOverlap(t.pieces[0], e0, e1, drop, 0, 0, p);
  Vec alone = Sum(e1, drop);
  alone[kIL] -= rl;
  Filter(t.pieces[1].m, p.Xl + p.Xs, alone, p);
  t.pieces[1].end_condition = StartCondition(e2, e1, rl, t.pieces[1], p.Xs);
  t.pieces[1].condition_scale = 1 / p.V;
  t.pieces[0].condition_scale = p.Rn / p.V;
  // Each phase's diode carries ic coming in, iL − ic going out, iL alone.
  t.loading = {{{{1, 0, 1}, {-1, 1, 1}}, {{1, 0, 1}, {-1, 1, 1}}}, {{{0, 1, 1}}, {{0, 1, 1}}}};
  t.period = step;
  t.boundaries = {step / 2, step / 2};
  return t;
}

Topology Bridge(const Parameters& p) {
  // The winding's EMF V·cos θ; the sequence starts where the path of +e
  // hands over to that of −e: the winding's current ic runs from +iL to −iL
  // while all four diodes conduct and short it.
  const Vec e = Emf(p.V, 0), minus_e = Emf(p.V, pi);
  Topology t;
  t.pieces.resize(2);
  Piece& overlap = t.pieces[0];
  Vec shorted{};
  shorted[kOne] = -2 * p.Vf;
  shorted[kIL] = -p.Rf;
  Filter(overlap.m, p.Xl, shorted, p);
  overlap.m[kIc] = Scaled(e, 1 / p.Xs);
  overlap.m[kIc][kIc] = -(p.Rw + p.Rf) / p.Xs;
  overlap.reset_ic = 1;
  overlap.end_condition[kIc] = 1;
  overlap.end_condition[kIL] = 1;
  overlap.condition_scale = p.Rn / p.V;
  Piece& alone = t.pieces[1];
  Vec path = minus_e;
  path[kOne] = -2 * p.Vf;
  path[kIL] = -(p.Rw + 2 * p.Rf);
  Filter(alone.m, p.Xl + p.Xs, path, p);
  // The other pair starts when −e − (Rw + Rf)·iL − Xs·diL/dθ reaches 0.
  Vec c = minus_e;
  c[kIL] -= p.Rw + p.Rf;
  alone.end_condition = Sum(c, Scaled(alone.m[kIL], -p.Xs));
  alone.condition_scale = 1 / p.V;
  // A diode carries (iL ± ic)/2 in each overlap, iL alone in one of two
  // sequences; the winding ic in the overlap, ±iL alone.
  t.loading = {{{{0.5, 0.5, 1}, {-0.5, 0.5, 1}}, {{1, 0, 2}}}, {{{0, 1, 1}}, {{0, 1, 2}}}};
  t.period = pi;
  t.boundaries = {pi / 2, pi / 2};
  return t;
}

Topology Bridge6(const Parameters& p) {
  // Upper phase 0 hands over to phase 1 while the lower phase 2 conducts;
  // then phases 1 (upper) and 2 (lower) alone, until the lower phase 2 hands
  // over to phase 0: the next sequence is this one turned by 60°.
  const double step = 2 * pi / 3;
  const Vec e0 = Emf(p.V, 0), e1 = Emf(p.V, step), e2 = Emf(p.V, 2 * step);
  const double rl = p.Rw + p.Rf;
  Vec lower = Scaled(e2, -1);
  lower[kOne] = -2 * p.Vf;
  Topology t;
  t.pieces.resize(2);
  StarOverlap(t.pieces[0], e0, e1, lower, p.Xs, rl, p);
  t.pieces[0].condition_scale = p.Rn / p.V;
  Vec alone = Sum(e1, Scaled(e2, -1));
  alone[kOne] = -2 * p.Vf;
  alone[kIL] = -2 * rl;
  Filter(t.pieces[1].m, p.Xl + 2 * p.Xs, alone, p);
  // The lower diode of phase 0 starts when e2 − e0 + r·iL + Xs·diL/dθ = 0.
  t.pieces[1].end_condition = StartCondition(e2, e0, rl, t.pieces[1], p.Xs);
  t.pieces[1].condition_scale = 1 / p.V;
  // Over a supply period a phase's upper diode comes in once, goes out once,
  // carries iL through one lower commutation and two sequences alone.
  t.loading = {{{{1, 0, 1}, {-1, 1, 1}, {0, 1, 1}}, {{1, 0, 2}, {-1, 1, 2}, {0, 1, 2}}},
               {{{0, 1, 2}}, {{0, 1, 4}}}};
  t.period = pi / 3;
  t.boundaries = {pi / 3, pi / 3};
  return t;
}

Topology HalfWave(const Parameters& p) {
  // The phase alone, its hand-over to the freewheeling diode, the diode
  // alone, and the hand-over back; ic is the phase's current.
  const Vec e = Emf(p.V, 0);
  const double rl = p.Rw + p.Rf;
  Topology t;
  t.pieces.resize(4);
  Piece& phase = t.pieces[0];
  Vec path = e;
  path[kOne] = -p.Vf;
  path[kIL] = -rl;
  Filter(phase.m, p.Xl + p.Xs, path, p);
  // The freewheeling diode starts when −e + r·iL + Xs·diL/dθ reaches 0.
  Vec start = Scaled(e, -1);
  start[kIL] = rl;
  phase.end_condition = Sum(start, Scaled(phase.m[kIL], p.Xs));
  phase.condition_scale = 1 / p.V;
  // Both conduct: the input sits at −Vf − Rf·(iL − ic).
  const auto overlap = [&](Piece& piece, double reset, bool ends_at_zero) {
    Vec input{};
    input[kOne] = -p.Vf;
    input[kIL] = -p.Rf;
    input[kIc] = p.Rf;
    Filter(piece.m, p.Xl, input, p);
    piece.m[kIc] = Scaled(e, 1 / p.Xs);
    piece.m[kIc][kIc] = -(rl + p.Rf) / p.Xs;
    piece.m[kIc][kIL] = p.Rf / p.Xs;
    piece.reset_ic = reset;
    piece.end_condition[kIc] = 1;
    if (!ends_at_zero) piece.end_condition[kIL] = -1;
    piece.condition_scale = p.Rn / p.V;
  };
  overlap(t.pieces[1], 1, true);
  Piece& freewheel = t.pieces[2];
  Vec idle{};
  idle[kOne] = -p.Vf;
  idle[kIL] = -p.Rf;
  Filter(freewheel.m, p.Xl, idle, p);
  // The phase's diode starts when e + Rf·iL reaches 0.
  freewheel.end_condition = e;
  freewheel.end_condition[kIL] = p.Rf;
  freewheel.condition_scale = 1 / p.V;
  overlap(t.pieces[3], 0, false);
  // The phase's diode: iL alone, ic in the overlaps; the freewheeling one
  // iL − ic and iL: the phase's is rated (it carries the mean of both).
  t.loading = {
      {{{0, 1, 1}}, {{0, 1, 1}}}, {{{1, 0, 1}}, {{1, 0, 1}}}, {{}, {}}, {{{1, 0, 1}}, {{1, 0, 1}}}};
  t.period = 2 * pi;
  t.boundaries = {-pi / 2, pi / 2, pi / 2, 3 * pi / 2};
  return t;
}

Topology Build(const SourceCircuit& c, const Parameters& p) {
  switch (c.source.kind) {
    case RectifierKind::kHalfWave:
      return HalfWave(p);
    case RectifierKind::kCentreTap:
      return Star(2, p);
    case RectifierKind::kBridge:
      return Bridge(p);
    case RectifierKind::kStar3:
      return Star(3, p);
    case RectifierKind::kBridge6:
      return Bridge6(p);
  }
  return Bridge(p);
}

// The solve of a·x = r by Gaussian elimination with partial pivoting.
bool SolveDense(std::vector<std::vector<double>> a, std::vector<double> r, std::vector<double>& x) {
  const std::size_t n = r.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t i = col + 1; i < n; ++i)
      if (std::abs(a[i][col]) > std::abs(a[pivot][col])) pivot = i;
    if (!(std::abs(a[pivot][col]) > 0)) return false;
    std::swap(a[col], a[pivot]);
    std::swap(r[col], r[pivot]);
    for (std::size_t i = col + 1; i < n; ++i) {
      const double f = a[i][col] / a[col][col];
      for (std::size_t k = col; k < n; ++k) a[i][k] -= f * a[col][k];
      r[i] -= f * r[col];
    }
  }
  x.assign(n, 0);
  for (std::size_t i = n; i-- > 0;) {
    double s = r[i];
    for (std::size_t k = i + 1; k < n; ++k) s -= a[i][k] * x[k];
    x[i] = s / a[i][i];
  }
  return std::isfinite(x[0]);
}

void Reset(const Piece& piece, Vec& w) {
  if (piece.reset_ic) w[kIc] = *piece.reset_ic * w[kIL];
}

class Solution {
 public:
  explicit Solution(const SourceCircuit& c) {
    const double ws = 2 * pi * c.source.mains_hz;
    const double floor_h = 1e-9 * (c.L + c.source.leakage_inductance + c.Rn / ws);
    p_ = {c.V,
          ws * std::max(c.source.leakage_inductance, floor_h),
          ws * c.L,
          ws * c.C,
          c.Rn,
          c.source.winding_resistance,
          c.source.diode_resistance,
          c.source.diode_drop,
          c.choke_resistance};
    topology_ = Build(c, p_);
    // A first guess of the overlap from the commutating EMF's slope.
    const double in = c.V / c.Rn;
    const double mu = std::min(std::sqrt(2 * p_.Xs * 2 * in / c.V), 0.5 * topology_.period);
    std::vector<double>& b = topology_.boundaries;
    if (b.size() == 2) {
      b[1] = b[0] + mu;
    } else {
      b[0] = -pi / 2 + mu;
      b[2] = b[1] + mu;
    }
  }

  // Newton's method on the piece boundaries, each step around the exact
  // periodic state for them.
  bool Converge() {
    std::vector<double>& b = topology_.boundaries;
    const std::size_t n = b.size();
    std::vector<double> r(n), trial(n);
    if (!Residuals(b, r)) return false;
    double size = Norm(r);
    for (int iteration = 0; iteration < 60; ++iteration) {
      if (size < 1e-13) return true;
      // The Jacobian by differences, columns one boundary at a time.
      std::vector<std::vector<double>> j(n, std::vector<double>(n));
      const double h = 1e-7;
      for (std::size_t k = 0; k < n; ++k) {
        trial = b;
        trial[k] += h;
        std::vector<double> rk(n);
        if (!Residuals(trial, rk)) return false;
        for (std::size_t i = 0; i < n; ++i) j[i][k] = (rk[i] - r[i]) / h;
      }
      std::vector<double> step(n);
      if (!SolveDense(j, r, step)) return false;
      double lambda = 1;
      bool improved = false;
      for (int halving = 0; halving < 30 && !improved; ++halving, lambda /= 2) {
        for (std::size_t k = 0; k < n; ++k) trial[k] = b[k] - lambda * step[k];
        std::vector<double> rt(n);
        if (!Ordered(trial) || !Residuals(trial, rt)) continue;
        const double s = Norm(rt);
        if (s < size || s < 1e-13) {
          b = trial;
          r = rt;
          size = s;
          improved = true;
        }
      }
      if (!improved) return size < 1e-9;
    }
    return size < 1e-9;
  }

  // Samples every piece of the converged solution: the choke current's
  // extremes and the integrals the figures need.
  SourceSteadyState Figures() const {
    const std::vector<double>& b = topology_.boundaries;
    const std::size_t count = topology_.pieces.size();
    Vec w = start_;
    double sum_il = 0, sum_il2 = 0, sum_ic2 = 0, low = INFINITY, high = -INFINITY;
    double diode_avg = 0, diode_sq = 0, winding_sq = 0, diode_peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const Piece& piece = topology_.pieces[i];
      const Loading& loading = topology_.loading[i];
      Reset(piece, w);
      const double end = i + 1 < count ? b[i + 1] : b[0] + topology_.period;
      const double h = (end - b[i]) / kSamples;
      const Mat step = Exponential(piece.m, h);
      Samples samples;
      samples[0] = w;
      for (int k = 1; k <= kSamples; ++k) samples[k] = Apply(step, samples[k - 1]);
      for (int k = 0; k <= kSamples; ++k) {
        const Vec& s = samples[k];
        const double simpson = (k == 0 || k == kSamples) ? 1 : (k % 2 != 0 ? 4 : 2);
        const double weight = simpson * h / 3;
        const double il = s[kIL], ic = il - s[kVC] / p_.Rn;
        sum_il += weight * il;
        sum_il2 += weight * il * il;
        sum_ic2 += weight * ic * ic;
        if (il < low) low = Vertex(samples, k, true);
        if (il > high) high = Vertex(samples, k, false);
        for (const Loading::Share& share : loading.diode) {
          const double id = share.a * s[kIc] + share.b * il;
          diode_avg += share.weight * weight * id;
          diode_sq += share.weight * weight * id * id;
          diode_peak = std::max(diode_peak, id);
        }
        for (const Loading::Share& share : loading.winding) {
          const double iw = share.a * s[kIc] + share.b * il;
          winding_sq += share.weight * weight * iw * iw;
        }
      }
      w = samples[kSamples];
    }
    const double t = topology_.period, supply = 2 * pi;
    SourceSteadyState s{};
    s.overlap = b.size() == 2 ? b[1] - b[0] : b[2] - b[1];
    s.Eo = sum_il / t * p_.Rn;  // C's mean current is zero: the load takes iL's mean
    s.IL_min = low;
    s.IL_peak = high;
    s.IL_rms = std::sqrt(sum_il2 / t);
    s.IC_rms = std::sqrt(sum_ic2 / t);
    s.ID_avg = diode_avg / supply;
    s.ID_rms = std::sqrt(diode_sq / supply);
    s.ID_peak = std::max(diode_peak, high);
    s.I_winding_rms = std::sqrt(winding_sq / supply);
    return s;
  }

 private:
  static double Norm(const std::vector<double>& r) {
    double s = 0;
    for (const double x : r) s = std::max(s, std::abs(x));
    return s;
  }

  // The vertex of the parabola through a sample and its neighbours.
  static double Vertex(const Samples& s, int k, bool lowest) {
    const double mid = s[k][kIL];
    if (k == 0 || k == kSamples) return mid;
    const double a = s[k - 1][kIL], c = s[k + 1][kIL];
    const double curvature = a - 2 * mid + c;
    if (lowest ? !(curvature > 0) : !(curvature < 0)) return mid;
    // The vertex lies between the neighbours, or the sample is the extreme.
    if (!(std::abs(c - a) <= 2 * std::abs(curvature))) return mid;
    const double v = mid - (c - a) * (c - a) / (8 * curvature);
    return lowest ? std::min(v, mid) : std::max(v, mid);
  }

  bool Ordered(const std::vector<double>& b) const {
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
      if (!(b[i + 1] > b[i])) return false;
    return b.back() < b.front() + topology_.period;
  }

  // The periodic state for boundaries b and each boundary's condition.
  bool Residuals(const std::vector<double>& b, std::vector<double>& r) {
    const std::size_t count = topology_.pieces.size();
    std::vector<Mat> over(count);
    Mat chain = Identity();
    for (std::size_t i = 0; i < count; ++i) {
      const Piece& piece = topology_.pieces[i];
      const double end = i + 1 < count ? b[i + 1] : b[0] + topology_.period;
      over[i] = Exponential(piece.m, end - b[i]);
      Mat reset = Identity();
      if (piece.reset_ic) {
        reset[kIc] = {};
        reset[kIc][kIL] = *piece.reset_ic;
      }
      chain = Multiply(over[i], Multiply(reset, chain));
    }
    // z(b0 + T) = Φzz·z(b0) + Φzf·f(b0) = z(b0).
    const Vec f = Basis(b[0]);
    std::vector<std::vector<double>> closing(3, std::vector<double>(3));
    std::vector<double> rhs(3), z;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) closing[i][j] = (i == j ? 1 : 0) - chain[i][j];
      for (int j = 3; j < kN; ++j) rhs[i] += chain[i][j] * f[j];
    }
    if (!SolveDense(closing, rhs, z)) return false;
    Vec w = f;
    w[kIc] = z[0];
    w[kIL] = z[1];
    w[kVC] = z[2];
    start_ = w;
    for (std::size_t i = 0; i < count; ++i) {
      const Piece& piece = topology_.pieces[i];
      Reset(piece, w);
      w = Apply(over[i], w);
      // The piece's end decides the next one's start; the last's, the first's.
      r[(i + 1) % count] = Dot(piece.end_condition, w) * piece.condition_scale;
    }
    for (const double x : r)
      if (!std::isfinite(x)) return false;
    return true;
  }

  Parameters p_{};
  Topology topology_;
  Vec start_{};
};

}  // namespace

double PathLeakage(const SourceParameters& source) {
  return WindingsInPath(source.kind) * source.leakage_inductance;
}

double CrestOverPhasePeak(RectifierKind kind) {
  return kind == RectifierKind::kBridge6 ? std::sqrt(3.0) : 1;
}

std::optional<SourceSteadyState> SteadyStateAsIfContinuous(const SourceCircuit& circuit) {
  Solution solution(circuit);
  if (!solution.Converge()) return std::nullopt;
  return solution.Figures();
}

bool Continuous(const SourceSteadyState& s) { return s.IL_min >= -1e-9 * std::abs(s.IL_peak); }

}  // namespace quembrel::design
