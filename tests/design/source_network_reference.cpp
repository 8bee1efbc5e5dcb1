/*
 * Finds the periodic steady state of a network whose matrix changes at switching angles that are
 * themselves unknown. A Reference starts from guessed angles, and Converge moves them until every
 * piece's end condition holds. For each set of angles, Residuals solves for the state that repeats
 * after one period and leaves it in start_. Figures then walks the pieces from start_ and
 * integrates, so it is meaningful only after Converge has returned true. ReferenceEmfFor repeats
 * the whole solve with a changing EMF until the load's DC is the one asked for.
 */
#include "source_network_reference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "design/model/source_topology.h"

namespace quembrel::design {
namespace {

using std::numbers::pi;
constexpr int kN = kSourceAugmented;
using Vec = SourceVec;
using Mat = SourceMat;

Mat Identity() {
  Mat m{};
  for (int i = 0; i < kN; ++i) m[i][i] = 1;
  return m;
}

Mat Multiply(const Mat& a, const Mat& b) {
  Mat c{};
  for (int i = 0; i < kN; ++i)
    for (int k = 0; k < kN; ++k)
      for (int j = 0; j < kN; ++j) c[i][j] += a[i][k] * b[k][j];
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

// e^(M·h) by scaling and squaring of its Taylor series, M balanced first
// (D⁻¹·M·D, D a diagonal of powers of 2) so that the leakage's floor does
// not square its billionfold drive into every entry.
Mat Exponential(Mat m, double h) {
  std::array<double, kN> d;
  d.fill(1);
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < kN; ++i) {
      double column = 0, row = 0;
      for (int j = 0; j < kN; ++j)
        if (j != i) column += std::abs(m[j][i]), row += std::abs(m[i][j]);
      // Scaling cannot bring a zero sum within a factor of 2 of the other, so f would run off
      // without end.
      if (column == 0 || row == 0) continue;
      // With column 1 and row 16, two doublings make both 4 and f = 4. Powers of 2 keep the
      // scaling free of rounding.
      double f = 1;
      while (column < row / 2) column *= 2, row /= 2, f *= 2;
      while (column > row * 2) column /= 2, row *= 2, f /= 2;
      if (f == 1) continue;
      // Scaling one index changes the sums of the others, so the sweep repeats until none moves.
      changed = true;
      d[i] *= f;
      for (int j = 0; j < kN; ++j) m[i][j] /= f, m[j][i] *= f;
    }
  }
  double norm = 0;
  for (int i = 0; i < kN; ++i) {
    double row = 0;
    for (int j = 0; j < kN; ++j) row += std::abs(m[i][j] * h);
    norm = std::max(norm, row);
  }
  int squarings = 0;
  // Enough halvings to bring the norm to 0.25 or less: a norm of 3 gives ceil(log2 12) = 4, and
  // 3/16 = 0.19.
  if (norm > 0.25) squarings = static_cast<int>(std::ceil(std::log2(norm / 0.25)));
  const double scale = h / std::ldexp(1.0, squarings);
  Mat a{};
  for (int i = 0; i < kN; ++i)
    for (int j = 0; j < kN; ++j) a[i][j] = m[i][j] * scale;
  Mat result = Identity(), term = Identity();
  // At a norm of 0.25 the terms beyond the twentieth lie far below a double's rounding.
  for (int k = 1; k <= 20; ++k) {
    term = Multiply(term, a);
    for (int i = 0; i < kN; ++i)
      for (int j = 0; j < kN; ++j) {
        term[i][j] /= k;
        result[i][j] += term[i][j];
      }
  }
  for (int s = 0; s < squarings; ++s) result = Multiply(result, result);
  // Undoes the balancing, as e^(M·h) = D·e^(B·h)·D⁻¹ for the balanced B.
  for (int i = 0; i < kN; ++i)
    for (int j = 0; j < kN; ++j) result[i][j] *= d[i] / d[j];
  return result;
}

// The augmented part of the state at angle theta: the constant 1 and the source's cosine and sine,
// with the three network states left at zero.
Vec Basis(double theta) { return {0, 0, 0, 1, std::cos(theta), std::sin(theta)}; }

// Gaussian elimination with row pivoting. It works on copies, so the caller's matrix and right
// side survive.
bool SolveDense(std::vector<std::vector<double>> a, std::vector<double> r, std::vector<double>& x) {
  const std::size_t n = r.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t i = col + 1; i < n; ++i)
      if (std::abs(a[i][col]) > std::abs(a[pivot][col])) pivot = i;
    // Written as a negation so that a NaN pivot fails as a zero one does.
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
  // x[0] is solved last and from all the others, so a non-finite value anywhere in x shows up
  // here.
  return std::isfinite(x[0]);
}

class Reference {
 public:
  // samples must be even and positive, as Simpson's weights in Figures need.
  Reference(const SourceCircuit& c, int samples) : samples_(samples) {
    p_ = ValuesOf(c);
    t_ = BuildTopology(c.source.kind, p_);
    b_.assign(t_.boundaries.begin(), t_.boundaries.begin() + t_.count);
    const double in = c.V / c.Rn;
    // First guess of the overlap, from V·mu²/2 = Xs·2·in. As in = V/Rn this is 2·sqrt(Xs/Rn), so
    // Xs/Rn = 0.01 gives 0.2 rad. The cap keeps the guess within the period.
    const double mu = std::min(std::sqrt(2 * p_.Xs * 2 * in / c.V), 0.5 * t_.period);
    if (b_.size() == 2) {
      b_[1] = b_[0] + mu;
    } else {
      b_[0] = -pi / 2 + mu;
      b_[2] = b_[1] + mu;
    }
  }

  // Newton's method with a step that is halved until the largest residual falls.
  bool Converge() {
    const std::size_t n = b_.size();
    std::vector<double> r(n), trial(n);
    if (!Residuals(b_, r)) return false;
    double size = Norm(r);
    for (int iteration = 0; iteration < 100; ++iteration) {
      if (size < 1e-13) return true;
      std::vector<std::vector<double>> j(n, std::vector<double>(n));
      const double h = 1e-7;
      for (std::size_t k = 0; k < n; ++k) {
        // Each column moves one boundary only, so the trial starts again from b_.
        trial = b_;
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
        for (std::size_t k = 0; k < n; ++k) trial[k] = b_[k] - lambda * step[k];
        std::vector<double> rt(n);
        // A trial out of order would give a piece a negative length; it is skipped and the step
        // halved again.
        if (!Ordered(trial) || !Residuals(trial, rt)) continue;
        const double s = Norm(rt);
        if (s < size || s < 1e-13) {
          b_ = trial;
          r = rt;
          size = s;
          improved = true;
        }
      }
      // Rounding can stop the descent above 1e-13, so a stall still counts as converged below
      // 1e-9.
      if (!improved) return size < 1e-9;
    }
    return size < 1e-9;
  }

  SourceSteadyState Figures() const {
    const std::size_t count = b_.size();
    Vec w = start_;
    double sum_il = 0, sum_il2 = 0, sum_ic2 = 0, low = INFINITY, high = -INFINITY;
    double diode_avg = 0, diode_sq = 0, winding_sq = 0, diode_peak = 0;
    std::vector<Vec> s(samples_ + 1);
    for (std::size_t i = 0; i < count; ++i) {
      const SourcePiece& piece = t_.pieces[i];
      const SourceLoading& loading = t_.loading[i];
      // The reset comes before the samples, as in Residuals, because start_ is the state before
      // the first piece's reset.
      if (piece.reset_ic) w[kIc] = *piece.reset_ic * w[kIL];
      const double end = i + 1 < count ? b_[i + 1] : b_[0] + t_.period;
      const double h = (end - b_[i]) / samples_;
      s[0] = w;
      // Each sample is taken from the piece's start, not from the sample before, so errors do not
      // build up along the piece.
      for (int k = 1; k <= samples_; ++k) s[k] = Apply(Exponential(piece.m, k * h), w);
      for (int k = 0; k <= samples_; ++k) {
        // For four intervals the weights run 1, 4, 2, 4, 1, times h/3.
        const double simpson = (k == 0 || k == samples_) ? 1 : (k % 2 != 0 ? 4 : 2);
        const double weight = simpson * h / 3;
        const double il = s[k][kIL], ic = il - s[k][kVC] / p_.Rn;
        sum_il += weight * il;
        sum_il2 += weight * il * il;
        sum_ic2 += weight * ic * ic;
        low = std::min(low, Vertex(s, k, true));
        high = std::max(high, Vertex(s, k, false));
        for (int d = 0; d < loading.diodes; ++d) {
          const auto& share = loading.diode[d];
          const double id = share.a * s[k][kIc] + share.b * il;
          diode_avg += share.weight * weight * id;
          diode_sq += share.weight * weight * id * id;
          diode_peak = std::max(diode_peak, id);
        }
        for (int d = 0; d < loading.windings; ++d) {
          const auto& share = loading.winding[d];
          const double iw = share.a * s[k][kIc] + share.b * il;
          winding_sq += share.weight * weight * iw * iw;
        }
      }
      w = s[samples_];
    }
    // Choke and capacitor figures repeat every t, but diodes and windings are averaged over a full
    // supply cycle; the shares' weights must make up the difference.
    const double t = t_.period, supply = 2 * pi;
    SourceSteadyState r{};
    r.overlap = count == 2 ? b_[1] - b_[0] : b_[2] - b_[1];
    // A capacitor's current averages zero in the steady state, so the load takes the choke's mean
    // current.
    r.Eo = sum_il / t * p_.Rn;
    r.IL_min = low;
    r.IL_peak = high;
    r.IL_rms = std::sqrt(sum_il2 / t);
    r.IC_rms = std::sqrt(sum_ic2 / t);
    r.ID_avg = diode_avg / supply;
    r.ID_rms = std::sqrt(diode_sq / supply);
    // The diode's peak comes from bare samples while high is refined between them, so the larger
    // is kept.
    r.ID_peak = std::max(diode_peak, high);
    r.I_winding_rms = std::sqrt(winding_sq / supply);
    return r;
  }

 private:
  static double Norm(const std::vector<double>& r) {
    double s = 0;
    for (const double x : r) s = std::max(s, std::abs(x));
    return s;
  }

  // The vertex of the parabola through a sample and its neighbours, where
  // the sample is the lowest (or highest) of the three.
  double Vertex(const std::vector<Vec>& s, int k, bool lowest) const {
    const double mid = s[k][kIL];
    // At a piece's ends one neighbour is missing, and a parabola across a switching would mean
    // nothing.
    if (k == 0 || k == samples_) return mid;
    const double a = s[k - 1][kIL], c = s[k + 1][kIL];
    if (lowest ? (mid > a || mid > c) : (mid < a || mid < c)) return mid;
    const double curvature = a - 2 * mid + c;
    if (curvature == 0) return mid;
    // Neighbours 3 and 2 around 1 give a curvature of 3 and a vertex of 1 − 1/24 = 0.958.
    const double v = mid - (c - a) * (c - a) / (8 * curvature);
    return lowest ? std::min(v, mid) : std::max(v, mid);
  }

  bool Ordered(const std::vector<double>& b) const {
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
      if (!(b[i + 1] > b[i])) return false;
    // The last piece runs to the first boundary one period on and must have a positive length too.
    return b.back() < b.front() + t_.period;
  }

  // Fills r with each boundary's end condition, zero where the boundary is right; r must already
  // hold one entry per boundary.
  bool Residuals(const std::vector<double>& b, std::vector<double>& r) {
    const std::size_t count = b.size();
    std::vector<Mat> over(count);
    Mat chain = Identity();
    for (std::size_t i = 0; i < count; ++i) {
      const SourcePiece& piece = t_.pieces[i];
      const double end = i + 1 < count ? b[i + 1] : b[0] + t_.period;
      over[i] = Exponential(piece.m, end - b[i]);
      Mat reset = Identity();
      if (piece.reset_ic) {
        // The reset as a matrix: the row of kIc becomes a multiple of iL alone.
        reset[kIc] = {};
        reset[kIc][kIL] = *piece.reset_ic;
      }
      // Later pieces multiply from the left, and a piece's reset acts before its own exponential.
      chain = Multiply(over[i], Multiply(reset, chain));
    }
    const Vec f = Basis(b[0]);
    std::vector<std::vector<double>> closing(3, std::vector<double>(3));
    std::vector<double> rhs(3), z;
    for (int i = 0; i < 3; ++i) {
      // The three states must repeat, z = P·z + Q·f, so (I − P)·z = Q·f. The rows of the constant,
      // cosine and sine take no part.
      for (int j = 0; j < 3; ++j) closing[i][j] = (i == j ? 1 : 0) - chain[i][j];
      for (int j = 3; j < kN; ++j) rhs[i] += chain[i][j] * f[j];
    }
    if (!SolveDense(closing, rhs, z)) return false;
    Vec w = f;
    w[kIc] = z[0];
    w[kIL] = z[1];
    w[kVC] = z[2];
    // Every call overwrites this, difference probes included, so Figures sees the state of the
    // last call made.
    start_ = w;
    for (std::size_t i = 0; i < count; ++i) {
      const SourcePiece& piece = t_.pieces[i];
      if (piece.reset_ic) w[kIc] = *piece.reset_ic * w[kIL];
      w = Apply(over[i], w);
      // A piece's condition belongs to the boundary where it ends: of two pieces, the first fills
      // r[1] and the last wraps round to r[0].
      r[(i + 1) % count] = Dot(piece.end_condition, w) * piece.condition_scale;
    }
    // Norm's std::max passes over a NaN, so non-finite residuals have to be caught here.
    for (const double x : r)
      if (!std::isfinite(x)) return false;
    return true;
  }

  int samples_;
  SourceValues p_{};
  SourceTopology t_;
  std::vector<double> b_;
  Vec start_{};
};

}  // namespace

std::optional<SourceSteadyState> ReferenceSteadyState(const SourceCircuit& circuit, int samples) {
  Reference reference(circuit, samples);
  if (!reference.Converge()) return std::nullopt;
  return reference.Figures();
}

std::optional<double> ReferenceEmfFor(SourceCircuit circuit, double eo, int samples) {
  double v0 = circuit.V;
  auto s0 = ReferenceSteadyState(circuit, samples);
  if (!s0) return std::nullopt;
  double f0 = s0->Eo - eo;
  // Exact if the DC were proportional to the EMF: 20 V giving 10 for a wanted 12 leads to 24 V.
  // Diode drops bend this, and the secant corrects it.
  double v1 = v0 * eo / s0->Eo;
  for (int i = 0; i < 30; ++i) {
    circuit.V = v1;
    const auto s1 = ReferenceSteadyState(circuit, samples);
    if (!s1) return std::nullopt;
    const double f1 = s1->Eo - eo;
    // Equal errors would make the secant divide by zero.
    if (std::abs(f1) <= 1e-13 * eo || f1 == f0) return v1;
    const double next = v1 - f1 * (v1 - v0) / (f1 - f0);
    v0 = v1, f0 = f1, v1 = next;
  }
  return v1;
}

}  // namespace quembrel::design
