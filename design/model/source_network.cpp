#include "design/model/source_network.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "design/model/rectifier.h"
#include "design/model/source_piece.h"
#include "design/model/source_topology.h"

namespace quembrel::design {
namespace {

using std::numbers::pi;
constexpr int kMax = kMaxSourcePieces;

// Samples of each piece for the figures: even, for Simpson's rule.
constexpr int kSamples = 32;
// Samples of each piece in which to look for the choke current's extremes:
// a piece is shorter than half the filter's own period, so no extreme hides
// between two of them.
constexpr int kScanSamples = 8;

State Apply(const StateMat& a, const State& v) {
  State r{};
  for (int i = 0; i < kSourceStates; ++i) r[i] = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2];
  return r;
}
double Dot(const State& a, const State& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
State Plus(State a, const State& b) {
  for (int i = 0; i < kSourceStates; ++i) a[i] += b[i];
  return a;
}
State Minus(State a, const State& b) {
  for (int i = 0; i < kSourceStates; ++i) a[i] -= b[i];
  return a;
}
State Times(State a, double s) {
  for (double& x : a) x *= s;
  return a;
}
State Basis(double theta) { return {1, std::cos(theta), std::sin(theta)}; }

// A matrix's action on the basis, its EMF columns (built for 1 V) times V:
// V = 1 and drops = 0 give the EMFs' part alone, V = 0 and drops = 1 the
// drops'.
State Forcing(const StateMat& g, const State& f, double V, double drops) {
  State r{};
  for (int i = 0; i < kSourceStates; ++i)
    r[i] = drops * g[i][0] * f[0] + V * (g[i][1] * f[1] + g[i][2] * f[2]);
  return r;
}

// a·x = r for a 3×3 matrix, factored once for several right-hand sides.
class Lu3 {
 public:
  bool Factor(StateMat a) {
    for (int col = 0; col < kSourceStates; ++col) {
      int pivot = col;
      for (int i = col + 1; i < kSourceStates; ++i)
        if (std::abs(a[i][col]) > std::abs(a[pivot][col])) pivot = i;
      if (!(std::abs(a[pivot][col]) > 0)) return false;
      std::swap(a[col], a[pivot]);
      order_[col] = pivot;
      for (int i = col + 1; i < kSourceStates; ++i) {
        a[i][col] /= a[col][col];
        for (int k = col + 1; k < kSourceStates; ++k) a[i][k] -= a[i][col] * a[col][k];
      }
    }
    lu_ = a;
    return true;
  }
  State Solve(State r) const {
    for (int col = 0; col < kSourceStates; ++col) {
      std::swap(r[col], r[order_[col]]);
      for (int i = col + 1; i < kSourceStates; ++i) r[i] -= lu_[i][col] * r[col];
    }
    for (int i = kSourceStates; i-- > 0;) {
      for (int k = i + 1; k < kSourceStates; ++k) r[i] -= lu_[i][k] * r[k];
      r[i] /= lu_[i][i];
    }
    return r;
  }

 private:
  StateMat lu_{};
  std::array<int, kSourceStates> order_{};
};

// The boundaries' Jacobian, factored once for the Newton step and the
// steps that test it.
class LuSmall {
 public:
  using Matrix = std::array<std::array<double, kMax>, kMax>;
  using Vector = std::array<double, kMax>;
  bool Factor(int n, Matrix a) {
    n_ = n;
    for (int col = 0; col < n; ++col) {
      int pivot = col;
      for (int i = col + 1; i < n; ++i)
        if (std::abs(a[i][col]) > std::abs(a[pivot][col])) pivot = i;
      if (!(std::abs(a[pivot][col]) > 0)) return false;
      std::swap(a[col], a[pivot]);
      order_[col] = pivot;
      for (int i = col + 1; i < n; ++i) {
        a[i][col] /= a[col][col];
        for (int k = col + 1; k < n; ++k) a[i][k] -= a[i][col] * a[col][k];
      }
    }
    lu_ = a;
    return true;
  }
  Vector Solve(Vector r) const {
    for (int col = 0; col < n_; ++col) {
      std::swap(r[col], r[order_[col]]);
      for (int i = col + 1; i < n_; ++i) r[i] -= lu_[i][col] * r[col];
    }
    for (int i = n_; i-- > 0;) {
      for (int k = i + 1; k < n_; ++k) r[i] -= lu_[i][k] * r[k];
      r[i] /= lu_[i][i];
    }
    return r;
  }

 private:
  int n_ = 0;
  Matrix lu_{};
  std::array<int, kMax> order_{};
};

// A state as the EMFs' part per volt and the drops' part: the state for an
// EMF V is V·v + f.
struct Split {
  State v{}, f{};
  State At(double V) const { return Plus(Times(v, V), f); }
};

// What one set of boundaries gives: the periodic state, the conditions at
// the boundaries and, for Newton's method, their derivatives.
struct Evaluation {
  std::array<double, kMax> b{};
  std::array<PieceStep, kMax> steps{};
  std::array<Split, kMax + 1> before{};  // at each boundary, before its piece's reset
  std::array<Split, kMax> after{};       // at each piece's start, after its reset
  std::array<double, kMax> r{};
  std::array<std::array<double, kMax>, kMax> jacobian{};
  double V = 0;
  double size = INFINITY;  // the largest condition
};

}  // namespace

struct SourceNetwork::Solver {
  SourceCircuit circuit;
  SourceValues values{};  // for 1 V
  SourceTopology topology;
  std::array<LinearPiece, kMax> pieces{};
  int n = 0;
  bool warm = false;
  int iterations = 0;
  Evaluation solution;

  explicit Solver(const SourceCircuit& c) : circuit(c) { Build(); }

  void Build() {
    SourceCircuit unit = circuit;
    unit.V = 1;
    values = ValuesOf(unit);
    topology = BuildTopology(circuit.source.kind, values);
    n = topology.count;
    for (int i = 0; i < n; ++i)
      pieces[i] = LinearPiece(topology.pieces[i].m, topology.pieces[i].circulating);
  }

  double End(const std::array<double, kMax>& b, int i) const {
    return i + 1 < n ? b[i + 1] : b[0] + topology.period;
  }

  State Reset(int i, State s) const {
    if (topology.pieces[i].reset_ic) s[kIc] = *topology.pieces[i].reset_ic * s[kIL];
    return s;
  }

  bool Ordered(const std::array<double, kMax>& b) const {
    for (int i = 0; i + 1 < n; ++i)
      if (!(b[i + 1] > b[i])) return false;
    return b[n - 1] < b[0] + topology.period;
  }

  // The first guess of the boundaries: about the natural commutation
  // instants, the overlap of a constant current Id through the leakage,
  // cos α − cos(α + μ) = k·Xs·Id/V at the natural instant α, plus the time
  // the commutating EMF takes to drive Id through the paths' resistance,
  // which it starts before α.
  void ColdStart(double V, double Id) {
    double k = 1;
    switch (circuit.source.kind) {
      case RectifierKind::kHalfWave:
      case RectifierKind::kCentreTap:
        break;
      case RectifierKind::kStar3:
        k = 1 / std::sin(pi / 3);
        break;
      case RectifierKind::kBridge:
        k = 2;
        break;
      case RectifierKind::kBridge6:
        k = 2 / std::sqrt(3.0);
        break;
    }
    const double share = k * values.Xs * Id / V;
    // 1 − cos μ = 2·sin²(μ/2), without the cancellation at a short overlap.
    const double inductive = share < 2 ? 2 * std::asin(std::sqrt(share / 2)) : pi;
    const double resistive = k * (values.Rw + values.Rf) * Id / V;
    const double mu =
        std::clamp(inductive + resistive, 1e-9 * topology.period, 0.5 * topology.period);
    const double early = std::min(resistive / 2, 0.25 * topology.period);
    std::array<double, kMax>& b = solution.b;
    b = topology.boundaries;
    if (n == 2) {
      b[0] -= early;
      b[1] = b[0] + mu;
    } else {
      b[0] = -pi / 2 + mu - early;
      b[1] -= early;
      b[2] = b[1] + mu;
      b[3] -= early;
    }
  }

  // The periodic state for boundaries b, the EMF V (or the one that gives the
  // DC eo when for_eo) and each boundary's condition, with their derivatives.
  bool Evaluate(Evaluation& e, bool for_eo, double target) const {
    const std::array<double, kMax>& b = e.b;
    const double period = topology.period;
    std::array<State, kMax + 1> basis;
    for (int i = 0; i < n; ++i) {
      const double h = End(b, i) - b[i];
      e.steps[i] = pieces[i].Step(h, true);
      basis[i] = Basis(b[i]);
    }
    basis[n] = Basis(b[0] + period);

    // z(b0 + T) = Φ·z(b0) + x = z(b0), for the EMFs' part and the drops'.
    StateMat phi = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Split x;
    for (int i = 0; i < n; ++i) {
      const StateMat& E = e.steps[i].E;
      for (int col = 0; col < kSourceStates; ++col) {
        State column = {phi[0][col], phi[1][col], phi[2][col]};
        column = Apply(E, Reset(i, column));
        for (int row = 0; row < kSourceStates; ++row) phi[row][col] = column[row];
      }
      x.v = Plus(Apply(E, Reset(i, x.v)), Forcing(e.steps[i].G, basis[i], 1, 0));
      x.f = Plus(Apply(E, Reset(i, x.f)), Forcing(e.steps[i].G, basis[i], 0, 1));
    }
    StateMat closing{};
    for (int i = 0; i < kSourceStates; ++i)
      for (int j = 0; j < kSourceStates; ++j) closing[i][j] = (i == j ? 1 : 0) - phi[i][j];
    Lu3 lu;
    if (!lu.Factor(closing)) return false;
    e.before[0] = {lu.Solve(x.v), lu.Solve(x.f)};
    double eo_v = 0, eo_f = 0;
    for (int i = 0; i < n; ++i) {
      const PieceStep& s = e.steps[i];
      e.after[i] = {Reset(i, e.before[i].v), Reset(i, e.before[i].f)};
      e.before[i + 1] = {Plus(Apply(s.E, e.after[i].v), Forcing(s.G, basis[i], 1, 0)),
                         Plus(Apply(s.E, e.after[i].f), Forcing(s.G, basis[i], 0, 1))};
      eo_v += Dot(s.psi, e.after[i].v) + s.chi[1] * basis[i][1] + s.chi[2] * basis[i][2];
      eo_f += Dot(s.psi, e.after[i].f) + s.chi[0];
    }
    // C's mean current is zero: the load takes iL's mean.
    const double to_eo = circuit.Rn / period;
    eo_v *= to_eo;
    eo_f *= to_eo;
    e.V = for_eo ? (target - eo_f) / eo_v : target;
    if (!std::isfinite(e.V) || !(e.V > 0)) return false;
    const double V = e.V;

    // The conditions: the piece's end decides the next one's start; the
    // last's, the first's. Each has a part per volt and the drops'.
    std::array<double, kMax> r_v{}, r_f{};
    e.size = 0;
    for (int i = 0; i < n; ++i) {
      const SourcePiece& piece = topology.pieces[i];
      const int k = (i + 1) % n;
      const State cz = {piece.end_condition[kIc], piece.end_condition[kIL],
                        piece.end_condition[kVC]};
      const State& f = basis[i + 1];
      r_v[k] = Dot(cz, e.before[i + 1].v) + piece.end_condition[kCos] * f[1] +
               piece.end_condition[kSin] * f[2];
      r_f[k] = Dot(cz, e.before[i + 1].f) + piece.end_condition[kOne];
      e.r[k] = piece.condition_scale * (r_v[k] + r_f[k] / V);
      if (!std::isfinite(e.r[k])) return false;
      e.size = std::max(e.size, std::abs(e.r[k]));
    }

    // Moving boundary j by δ starts piece j's trajectory δ·(R·ż⁻ − ż⁺) away
    // from where it was; that difference runs round the period as a
    // periodic solution of the pieces' own equations.
    for (int j = 0; j < n; ++j) {
      const int prev = (j + n - 1) % n;
      const State& f_before = j == 0 ? basis[n] : basis[j];
      const State& f_after = basis[j];
      const Split& z_before = j == 0 ? e.before[n] : e.before[j];
      const StateMat& a_prev = pieces[prev].A();
      const StateMat& b_prev = pieces[prev].B();
      const StateMat& a_next = pieces[j].A();
      const StateMat& b_next = pieces[j].B();
      struct Derivative {
        std::array<double, kMax> r{};
        double eo = 0;
      };
      const auto sensitivity = [&](const State& z_minus, const State& z_plus, double v,
                                   double drops, State& rate_before) {
        rate_before = Plus(Apply(a_prev, z_minus), Forcing(b_prev, f_before, v, drops));
        const State rate_after = Plus(Apply(a_next, z_plus), Forcing(b_next, f_after, v, drops));
        const State jump = Minus(Reset(j, rate_before), rate_after);
        State y = Apply(e.steps[j].E, jump);
        for (int i = j + 1; i < n; ++i) y = Apply(e.steps[i].E, Reset(i, y));
        std::array<State, kMax + 1> y_before;
        y_before[0] = lu.Solve(y);
        Derivative d;
        for (int i = 0; i < n; ++i) {
          State y_after = Reset(i, y_before[i]);
          if (i == j) y_after = Plus(y_after, jump);
          d.eo += Dot(e.steps[i].psi, y_after);
          y_before[i + 1] = Apply(e.steps[i].E, y_after);
        }
        d.eo *= to_eo;
        for (int i = 0; i < n; ++i) {
          const SourcePiece& piece = topology.pieces[i];
          const State cz = {piece.end_condition[kIc], piece.end_condition[kIL],
                            piece.end_condition[kVC]};
          d.r[(i + 1) % n] = Dot(cz, y_before[i + 1]);
        }
        return d;
      };
      State rate_v, rate_f;
      Derivative dv = sensitivity(z_before.v, e.after[j].v, 1, 0, rate_v);
      Derivative df = sensitivity(z_before.f, e.after[j].f, 0, 1, rate_f);
      // The condition at boundary j itself moves with it.
      {
        const SourcePiece& piece = topology.pieces[prev];
        const State cz = {piece.end_condition[kIc], piece.end_condition[kIL],
                          piece.end_condition[kVC]};
        dv.r[j] += Dot(cz, rate_v) - piece.end_condition[kCos] * f_before[2] +
                   piece.end_condition[kSin] * f_before[1];
        df.r[j] += Dot(cz, rate_f);
      }
      const double dV = for_eo ? -(df.eo + V * dv.eo) / eo_v : 0;
      for (int k = 0; k < n; ++k) {
        const double scale = topology.pieces[(k + n - 1) % n].condition_scale;
        e.jacobian[k][j] = scale * (dv.r[k] + df.r[k] / V - r_f[k] * dV / (V * V));
      }
    }
    return true;
  }

  // Newton's method on the boundaries from those in solution.b. A step is
  // damped until the next step it implies, with this Jacobian, is shorter
  // (Deuflhard's natural test): the conditions' sizes are no guide, one of
  // them may change a thousand times faster than another.
  bool Converge(bool for_eo, double target) {
    Evaluation current;
    current.b = solution.b;
    iterations = 0;
    if (!Evaluate(current, for_eo, target)) return false;
    Evaluation trial;
    const auto largest = [this](const LuSmall::Vector& v) {
      double s = 0;
      for (int k = 0; k < n; ++k) s = std::max(s, std::abs(v[k]));
      return s;
    };
    for (; iterations < 60; ++iterations) {
      if (current.size < 1e-13) break;
      LuSmall lu;
      if (!lu.Factor(n, current.jacobian)) return false;
      const LuSmall::Vector step = lu.Solve(current.r);
      const double length = largest(step);
      if (!std::isfinite(length)) return false;
      // A step of a trillionth of a radian is the last: it changes no
      // figure, and in a stiff overlap the conditions' rounding may be above
      // 1e-13 after it, where no test of the steps means anything.
      if (length < 1e-12) {
        for (int k = 0; k < n; ++k) trial.b[k] = current.b[k] - step[k];
        if (Ordered(trial.b) && Evaluate(trial, for_eo, target) && trial.size < current.size)
          std::swap(current, trial);
        break;
      }
      double lambda = 1;
      bool improved = false;
      for (int halving = 0; halving < 30 && !improved; ++halving, lambda /= 2) {
        for (int k = 0; k < n; ++k) trial.b[k] = current.b[k] - lambda * step[k];
        if (!Ordered(trial.b) || !Evaluate(trial, for_eo, target)) continue;
        if (trial.size < 1e-13 || largest(lu.Solve(trial.r)) < (1 - lambda / 4) * length) {
          std::swap(current, trial);
          improved = true;
        }
      }
      if (!improved) break;
    }
    if (!(current.size < 1e-9)) return false;
    solution = current;
    return true;
  }

  bool Solve(bool for_eo, double target) {
    if (warm && Converge(for_eo, target)) return true;
    int tried = warm ? iterations : 0;
    // The current a design draws: Eo over Rn, or the ideal rectifier's for V.
    const double crest =
        CrestRatio(PulseCount(circuit.source.kind)) / CrestOverPhasePeak(circuit.source.kind);
    const double V = for_eo ? target * crest : target;
    const double Id = for_eo ? target / circuit.Rn : target / crest / circuit.Rn;
    // The overlap depends on the current it hands over, and near the
    // critical choke that is far below Id: take it from the steady state
    // with next to no overlap first.
    ColdStart(V, 0);
    Evaluation sketch;
    sketch.b = solution.b;
    if (Evaluate(sketch, for_eo, target)) {
      const int handing = n == 2 ? 0 : 1;
      const double current = sketch.before[handing].At(sketch.V)[kIL];
      ColdStart(sketch.V, std::max(current, 0.0));
      warm = Converge(for_eo, target);
      tried += iterations;
    }
    if (!warm) {
      ColdStart(V, Id);
      warm = Converge(for_eo, target);
    }
    iterations += tried;
    return warm;
  }

  // The state at s into piece i, and the rate of iL there.
  struct Point {
    State z, f;
  };
  Point At(int i, double s) const {
    const PieceStep step = pieces[i].Step(s, false);
    const double V = solution.V;
    const State z0 = solution.after[i].At(V);
    const State f0 = Basis(solution.b[i]);
    return {Plus(Apply(step.E, z0), Forcing(step.G, f0, V, 1)), Basis(solution.b[i] + s)};
  }
  State Rate(int i, const State& z, const State& f) const {
    return Plus(Apply(pieces[i].A(), z), Forcing(pieces[i].B(), f, solution.V, 1));
  }

  // The choke current's extreme between s_lo and s_hi of piece i, where its
  // rate changes sign: Newton's method on the rate, kept in the bracket.
  double Refine(int i, double lo, double hi, double rate_lo, double rate_hi) const {
    double s = lo + (hi - lo) * rate_lo / (rate_lo - rate_hi);
    double value = 0;
    for (int k = 0; k < 12; ++k) {
      const Point p = At(i, s);
      const State rate = Rate(i, p.z, p.f);
      // d²z/dθ² = A·dz/dθ + B·d/dθ of the basis.
      const State turn = {0, -p.f[2], p.f[1]};
      const double g = rate[kIL];
      const double curvature =
          Plus(Apply(pieces[i].A(), rate), Forcing(pieces[i].B(), turn, solution.V, 0))[kIL];
      // The value at the extreme, to the second order in the last step.
      double ds = -g / curvature;
      value = p.z[kIL] + g * ds / 2;
      if ((g > 0) == (rate_lo > 0)) {
        lo = s;
      } else {
        hi = s;
      }
      if (!std::isfinite(ds) || s + ds <= std::min(lo, hi) || s + ds >= std::max(lo, hi)) {
        ds = (lo + hi) / 2 - s;
        value = p.z[kIL];
      }
      if (std::abs(ds) < 1e-7) break;
      s += ds;
    }
    return value;
  }

  // The choke current's lowest (or highest) point over the period.
  double Extreme(bool lowest) const {
    double best = lowest ? INFINITY : -INFINITY;
    const auto better = [lowest](double a, double b) { return lowest ? a < b : a > b; };
    for (int i = 0; i < n; ++i) {
      const double h = End(solution.b, i) - solution.b[i];
      const double ds = h / kScanSamples;
      const PieceStep step = pieces[i].Step(ds, false);
      const double c = std::cos(ds), sn = std::sin(ds);
      State z = solution.after[i].At(solution.V), f = Basis(solution.b[i]);
      double previous_rate = 0;
      for (int k = 0; k <= kScanSamples; ++k) {
        const double rate = Rate(i, z, f)[kIL];
        if (better(z[kIL], best)) best = z[kIL];
        if (k > 0 && (lowest ? previous_rate < 0 && rate > 0 : previous_rate > 0 && rate < 0)) {
          const double v = Refine(i, (k - 1) * ds, k * ds, previous_rate, rate);
          if (better(v, best)) best = v;
        }
        previous_rate = rate;
        z = Plus(Apply(step.E, z), Forcing(step.G, f, solution.V, 1));
        f = {1, f[1] * c - f[2] * sn, f[2] * c + f[1] * sn};
      }
    }
    return best;
  }

  SourceSteadyState Figures() const {
    const std::array<double, kMax>& b = solution.b;
    const double V = solution.V;
    double sum_il2 = 0, sum_ic2 = 0, eo = 0;
    double diode_avg = 0, diode_sq = 0, winding_sq = 0, diode_peak = 0;
    for (int i = 0; i < n; ++i) {
      const SourceLoading& loading = topology.loading[i];
      const double h = (End(b, i) - b[i]) / kSamples;
      const PieceStep& whole = solution.steps[i];
      const State z0 = solution.after[i].At(V), f0 = Basis(b[i]);
      eo += Dot(whole.psi, z0) + whole.chi[0] + V * (whole.chi[1] * f0[1] + whole.chi[2] * f0[2]);
      const PieceStep step = pieces[i].Step(h, false);
      const double c = std::cos(h), sn = std::sin(h);
      State z = z0, f = f0;
      for (int k = 0; k <= kSamples; ++k) {
        const double simpson = (k == 0 || k == kSamples) ? 1 : (k % 2 != 0 ? 4 : 2);
        const double weight = simpson * h / 3;
        const double il = z[kIL], ic = il - z[kVC] / circuit.Rn;
        sum_il2 += weight * il * il;
        sum_ic2 += weight * ic * ic;
        for (int d = 0; d < loading.diodes; ++d) {
          const SourceLoading::Share& share = loading.diode[d];
          const double id = share.a * z[kIc] + share.b * il;
          diode_avg += share.weight * weight * id;
          diode_sq += share.weight * weight * id * id;
          diode_peak = std::max(diode_peak, id);
        }
        for (int w = 0; w < loading.windings; ++w) {
          const SourceLoading::Share& share = loading.winding[w];
          const double iw = share.a * z[kIc] + share.b * il;
          winding_sq += share.weight * weight * iw * iw;
        }
        z = Plus(Apply(step.E, z), Forcing(step.G, f, V, 1));
        f = {1, f[1] * c - f[2] * sn, f[2] * c + f[1] * sn};
      }
    }
    const double t = topology.period, supply = 2 * pi;
    SourceSteadyState s{};
    s.overlap = n == 2 ? b[1] - b[0] : b[2] - b[1];
    s.Eo = eo / t * circuit.Rn;
    s.IL_min = Extreme(true);
    s.IL_peak = Extreme(false);
    s.IL_rms = std::sqrt(sum_il2 / t);
    s.IC_rms = std::sqrt(sum_ic2 / t);
    s.ID_avg = diode_avg / supply;
    s.ID_rms = std::sqrt(diode_sq / supply);
    s.ID_peak = std::max(diode_peak, s.IL_peak);
    s.I_winding_rms = std::sqrt(winding_sq / supply);
    return s;
  }
};

SourceNetwork::SourceNetwork(const SourceCircuit& circuit)
    : solver_(std::make_unique<Solver>(circuit)) {}
SourceNetwork::~SourceNetwork() = default;
SourceNetwork::SourceNetwork(SourceNetwork&&) noexcept = default;
SourceNetwork& SourceNetwork::operator=(SourceNetwork&&) noexcept = default;

void SourceNetwork::SetFilter(double L, double C) {
  solver_->circuit.L = L;
  solver_->circuit.C = C;
  solver_->Build();
}

bool SourceNetwork::SolveForV(double V) { return solver_->Solve(false, V); }
bool SourceNetwork::SolveForEo(double Eo) { return solver_->Solve(true, Eo); }
double SourceNetwork::V() const { return solver_->solution.V; }
double SourceNetwork::LowestChokeCurrent() const { return solver_->Extreme(true); }
SourceSteadyState SourceNetwork::Figures() const { return solver_->Figures(); }
int SourceNetwork::Iterations() const { return solver_->iterations; }

double PathLeakage(const SourceParameters& source) {
  return WindingsInPath(source.kind) * source.leakage_inductance;
}

double CrestOverPhasePeak(RectifierKind kind) {
  return kind == RectifierKind::kBridge6 ? std::sqrt(3.0) : 1;
}

std::optional<SourceSteadyState> SteadyStateAsIfContinuous(const SourceCircuit& circuit) {
  SourceNetwork network(circuit);
  if (!network.SolveForV(circuit.V)) return std::nullopt;
  return network.Figures();
}

bool Continuous(const SourceSteadyState& s) { return s.IL_min >= -1e-9 * std::abs(s.IL_peak); }

}  // namespace quembrel::design
