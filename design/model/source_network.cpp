#include "design/model/source_network.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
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
// the filter's own frequency is below the ripple's for any q above 1, so
// between two samples an eighth of a piece apart its current turns at most
// once, and a turn shows as the sign of its rate changing.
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
  std::array<State, kMax + 1> basis{};   // at each boundary, the last b0 + T
  Lu3 closing;                           // 1 − Φ, factored
  std::array<double, kMax> condition{};  // each boundary's, for the EMF V
  std::array<double, kMax> condition_per_volt{};
  std::array<double, kMax> r{};  // the conditions, scaled to compare them
  std::array<std::array<double, kMax>, kMax> jacobian{};
  double V = 0, eo_per_volt = 0;
  bool for_eo = false;
  double size = INFINITY;  // the largest condition
};

}  // namespace

struct SourceNetwork::Solver {
  SourceCircuit circuit;
  SourceValues values{};  // for 1 V
  SourceTopology topology;
  std::array<LinearPiece, kMax> pieces{};
  std::array<State, kMax> condition_{};  // each piece's end condition on the state
  int n = 0;
  bool warm = false;
  int iterations = 0;
  double tolerance = SourceNetwork::kExact;
  // The boundaries of the last two solves and their chokes, to start the
  // next solve on the line through them.
  struct Solved {
    double L;
    std::array<double, kMax> b;
  };
  std::array<Solved, 2> history{};
  int solved = 0;
  // The solution and two evaluations to work in, swapped by pointer: an
  // evaluation is a few kilobytes.
  std::array<Evaluation, 3> slots{};
  Evaluation* solution = &slots[0];

  explicit Solver(const SourceCircuit& c) : circuit(c) { Build(); }

  void Build() {
    SourceCircuit unit = circuit;
    unit.V = 1;
    values = ValuesOf(unit);
    topology = BuildTopology(circuit.source.kind, values);
    n = topology.count;
    for (int i = 0; i < n; ++i) {
      const SourcePiece& piece = topology.pieces[i];
      pieces[i] = LinearPiece(piece.m, piece.circulating);
      condition_[i] = {piece.end_condition[kIc], piece.end_condition[kIL],
                       piece.end_condition[kVC]};
    }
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
  //
  // The half-wave's two overlaps hand over different currents: Id the first
  // (from the phase to the freewheeling diode), back the second.
  void ColdStart(double V, double Id, double back) {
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
    struct Overlap {
      double mu, early;
    };
    const auto overlap = [&](double current) {
      const double share = k * values.Xs * current / V;
      // 1 − cos μ = 2·sin²(μ/2), without the cancellation at a short overlap.
      const double inductive = share < 2 ? 2 * std::asin(std::sqrt(share / 2)) : pi;
      const double resistive = k * (values.Rw + values.Rf) * current / V;
      return Overlap{
          std::clamp(inductive + resistive, 1e-9 * topology.period, 0.5 * topology.period),
          std::min(resistive / 2, 0.25 * topology.period)};
    };
    const Overlap first = overlap(Id);
    std::array<double, kMax>& b = solution->b;
    b = topology.boundaries;
    if (n == 2) {
      b[0] -= first.early;
      b[1] = b[0] + first.mu;
    } else {
      const Overlap second = overlap(back);
      b[1] -= first.early;
      b[2] = b[1] + first.mu;
      b[3] -= second.early;
      b[0] = b[3] - 2 * pi + second.mu;
    }
  }

  // The periodic state for boundaries b, the EMF V (or the one that gives the
  // DC eo when for_eo) and each boundary's condition.
  bool Evaluate(Evaluation& e, bool for_eo, double target) const {
    const std::array<double, kMax>& b = e.b;
    e.basis[0] = Basis(b[0]);
    for (int i = 0; i < n; ++i) {
      const PieceStep& s = e.steps[i] = pieces[i].Step(End(b, i) - b[i], true);
      const State& f = e.basis[i];
      e.basis[i + 1] = {1, f[1] * s.cos_h - f[2] * s.sin_h, f[2] * s.cos_h + f[1] * s.sin_h};
    }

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
      x.v = Plus(Apply(E, Reset(i, x.v)), Forcing(e.steps[i].G, e.basis[i], 1, 0));
      x.f = Plus(Apply(E, Reset(i, x.f)), Forcing(e.steps[i].G, e.basis[i], 0, 1));
    }
    StateMat closing{};
    for (int i = 0; i < kSourceStates; ++i)
      for (int j = 0; j < kSourceStates; ++j) closing[i][j] = (i == j ? 1 : 0) - phi[i][j];
    if (!e.closing.Factor(closing)) return false;
    e.before[0] = {e.closing.Solve(x.v), e.closing.Solve(x.f)};
    double eo_v = 0, eo_f = 0;
    for (int i = 0; i < n; ++i) {
      const PieceStep& s = e.steps[i];
      const State& f = e.basis[i];
      e.after[i] = {Reset(i, e.before[i].v), Reset(i, e.before[i].f)};
      e.before[i + 1] = {Plus(Apply(s.E, e.after[i].v), Forcing(s.G, f, 1, 0)),
                         Plus(Apply(s.E, e.after[i].f), Forcing(s.G, f, 0, 1))};
      eo_v += Dot(s.psi, e.after[i].v) + s.chi[1] * f[1] + s.chi[2] * f[2];
      eo_f += Dot(s.psi, e.after[i].f) + s.chi[0];
    }
    // C's mean current is zero: the load takes iL's mean.
    const double to_eo = circuit.Rn / topology.period;
    e.eo_per_volt = eo_v * to_eo;
    e.V = for_eo ? (target - eo_f * to_eo) / e.eo_per_volt : target;
    e.for_eo = for_eo;
    if (!std::isfinite(e.V) || !(e.V > 0)) return false;

    // The conditions: the piece's end decides the next one's start; the
    // last's, the first's.
    e.size = 0;
    for (int i = 0; i < n; ++i) {
      const SourcePiece& piece = topology.pieces[i];
      const int k = (i + 1) % n;
      const State& f = e.basis[i + 1];
      const State z = e.before[i + 1].At(e.V);
      e.condition[k] = Dot(condition_[i], z) + piece.end_condition[kOne] +
                       e.V * (piece.end_condition[kCos] * f[1] + piece.end_condition[kSin] * f[2]);
      e.condition_per_volt[k] = Dot(condition_[i], e.before[i + 1].v) +
                                piece.end_condition[kCos] * f[1] + piece.end_condition[kSin] * f[2];
      e.r[k] = piece.condition_scale * e.condition[k] / e.V;
      if (!std::isfinite(e.r[k])) return false;
      e.size = std::max(e.size, std::abs(e.r[k]));
    }
    return true;
  }

  // The conditions' derivatives by the boundaries. Moving boundary j by δ
  // starts piece j's trajectory δ·(R·ż⁻ − ż⁺) away from where it was; that
  // difference runs round the period as a periodic solution of the pieces'
  // own equations. With the EMF solved for the DC, the EMF moves too.
  void Jacobian(Evaluation& e) const {
    const double V = e.V, to_eo = circuit.Rn / topology.period;
    for (int j = 0; j < n; ++j) {
      const int prev = (j + n - 1) % n;
      const State& f_before = e.basis[j == 0 ? n : j];
      const State& f_after = e.basis[j];
      const State z_before = e.before[j == 0 ? n : j].At(V);
      const State rate_before =
          Plus(Apply(pieces[prev].A(), z_before), Forcing(pieces[prev].B(), f_before, V, 1));
      const State rate_after =
          Plus(Apply(pieces[j].A(), e.after[j].At(V)), Forcing(pieces[j].B(), f_after, V, 1));
      const State jump = Minus(Reset(j, rate_before), rate_after);
      State y = Apply(e.steps[j].E, jump);
      for (int i = j + 1; i < n; ++i) y = Apply(e.steps[i].E, Reset(i, y));
      State y_before = e.closing.Solve(y);
      std::array<double, kMax> d{};
      double d_eo = 0;
      for (int i = 0; i < n; ++i) {
        State y_after = Reset(i, y_before);
        if (i == j) y_after = Plus(y_after, jump);
        d_eo += Dot(e.steps[i].psi, y_after);
        y_before = Apply(e.steps[i].E, y_after);
        d[(i + 1) % n] = Dot(condition_[i], y_before);
      }
      // The condition at boundary j itself moves with it.
      const SourcePiece& piece = topology.pieces[prev];
      d[j] += Dot(condition_[prev], rate_before) + V * (piece.end_condition[kSin] * f_before[1] -
                                                        piece.end_condition[kCos] * f_before[2]);
      const double dV = e.for_eo ? -d_eo * to_eo / e.eo_per_volt : 0;
      for (int k = 0; k < n; ++k) {
        const double scale = topology.pieces[(k + n - 1) % n].condition_scale;
        const double total = d[k] + e.condition_per_volt[k] * dV;
        e.jacobian[k][j] = scale * (total / V - e.condition[k] * dV / (V * V));
      }
    }
  }

  // Newton's method on the boundaries from those in solution.b. A step is
  // damped until the next step it implies, with this Jacobian, is shorter
  // (Deuflhard's natural test): the conditions' sizes are no guide, one of
  // them may change a thousand times faster than another.
  bool Converge(bool for_eo, double target) {
    Evaluation* current = solution == &slots[0] ? &slots[1] : &slots[0];
    Evaluation* trial = &slots[0] + (3 - (solution - &slots[0]) - (current - &slots[0]));
    current->b = solution->b;
    iterations = 0;
    if (!Evaluate(*current, for_eo, target)) return false;
    const auto largest = [this](const LuSmall::Vector& v) {
      double s = 0;
      for (int k = 0; k < n; ++k) s = std::max(s, std::abs(v[k]));
      return s;
    };
    int stalled = 0;
    for (; iterations < 60; ++iterations) {
      if (current->size < tolerance) break;
      Jacobian(*current);
      LuSmall lu;
      if (!lu.Factor(n, current->jacobian)) return false;
      const LuSmall::Vector step = lu.Solve(current->r);
      const double length = largest(step);
      if (!std::isfinite(length)) return false;
      // A step of a trillionth of a radian is the last: it changes no
      // figure, and in a stiff overlap the conditions' rounding may be above
      // 1e-13 after it, where no test of the steps means anything.
      if (length < 1e-12) {
        for (int k = 0; k < n; ++k) trial->b[k] = current->b[k] - step[k];
        if (Ordered(trial->b) && Evaluate(*trial, for_eo, target) && trial->size < current->size)
          std::swap(current, trial);
        break;
      }
      double lambda = 1;
      bool improved = false;
      for (int halving = 0; halving < 30 && !improved; ++halving, lambda /= 2) {
        for (int k = 0; k < n; ++k) trial->b[k] = current->b[k] - lambda * step[k];
        if (!Ordered(trial->b) || !Evaluate(*trial, for_eo, target)) continue;
        if (trial->size < tolerance || largest(lu.Solve(trial->r)) < (1 - lambda / 4) * length) {
          std::swap(current, trial);
          improved = true;
        }
      }
      if (!improved) break;
      // Steps damped this much, again and again, find no periodic state.
      stalled = lambda < 1.0 / 32 ? stalled + 1 : 0;
      if (stalled == 3) break;
    }
    if (!(current->size < std::max(tolerance, 1e-9))) return false;
    solution = current;
    return true;
  }

  bool Solve(bool for_eo, double target) {
    const bool ok = SolveFrom(for_eo, target);
    if (ok) {
      history[0] = history[1];
      history[1] = {circuit.L, solution->b};
      solved = std::min(solved + 1, 2);
    } else {
      solved = 0;
    }
    return ok;
  }

  // The last boundaries, moved along the line through the last two solves'
  // when the choke moves on by less than their distance.
  void Predict() {
    if (solved < 2) return;
    const Solved& a = history[0];
    const Solved& b = history[1];
    const double step = circuit.L - b.L, span = b.L - a.L;
    if (!(span != 0 && std::abs(step) <= 2 * std::abs(span))) return;
    std::array<double, kMax> guess{};
    for (int k = 0; k < n; ++k) guess[k] = b.b[k] + (b.b[k] - a.b[k]) * step / span;
    if (Ordered(guess)) solution->b = guess;
  }

  bool SolveFrom(bool for_eo, double target) {
    int total = 0;
    const auto attempt = [&] {
      warm = Converge(for_eo, target);
      total += iterations;
      iterations = total;
      return warm;
    };
    if (warm) {
      Predict();
      if (attempt()) return true;
    }
    // The current a design draws: Eo over Rn, or the ideal rectifier's for V.
    const double crest =
        CrestRatio(PulseCount(circuit.source.kind)) / CrestOverPhasePeak(circuit.source.kind);
    const double V = for_eo ? target * crest : target;
    const double Id = for_eo ? target / circuit.Rn : target / crest / circuit.Rn;
    // The overlap depends on the current it hands over, and near the
    // critical choke that is far below Id: take it from the steady state
    // with next to no overlap first.
    ColdStart(V, 0, 0);
    // The sketch works in a slot that Converge overwrites.
    Evaluation& sketch = *(solution == &slots[2] ? &slots[1] : &slots[2]);
    sketch.b = solution->b;
    if (Evaluate(sketch, for_eo, target)) {
      const auto current = [&](int boundary) {
        return std::max(sketch.before[boundary].At(sketch.V)[kIL], 0.0);
      };
      ColdStart(sketch.V, current(n == 2 ? 0 : 1), current(n == 2 ? 0 : 3));
      if (attempt()) return true;
    }
    ColdStart(V, Id, Id);
    return attempt();
  }

  // The state at s into piece i, and the rate of iL there.
  struct Point {
    State z, f;
  };
  Point At(int i, double s) const {
    const PieceStep step = pieces[i].Step(s, false);
    const double V = solution->V;
    const State z0 = solution->after[i].At(V);
    const State& f0 = solution->basis[i];
    return {Plus(Apply(step.E, z0), Forcing(step.G, f0, V, 1)), Turned(f0, step)};
  }
  static State Turned(const State& f, const PieceStep& step) {
    return {1, f[1] * step.cos_h - f[2] * step.sin_h, f[2] * step.cos_h + f[1] * step.sin_h};
  }
  double RateOfIL(int i, const State& z, const State& f) const {
    const State& a = pieces[i].A()[kIL];
    const State& b = pieces[i].B()[kIL];
    return Dot(a, z) + b[0] * f[0] + solution->V * (b[1] * f[1] + b[2] * f[2]);
  }

  // The choke current's extreme between s0 and s1 of piece i, where its rate
  // changes sign: from the extreme of the cubic through the ends' values and
  // rates, Newton's method on the rate, kept in the bracket.
  double Refine(int i, double s0, double s1, double y0, double y1, double g0, double g1) const {
    const double d = s1 - s0;
    // The cubic's rate, a·t² + b·t + c over t in [0, 1].
    const double a = 6 * (y0 - y1) + 3 * d * (g0 + g1), b = 6 * (y1 - y0) - d * (4 * g0 + 2 * g1),
                 c = d * g0;
    double t = g0 / (g0 - g1);
    const double disc = b * b - 4 * a * c;
    if (a != 0 && disc >= 0) {
      const double q = -(b + std::copysign(std::sqrt(disc), b)) / 2;
      const double t1 = q / a, t2 = q != 0 ? c / q : -1;
      if (t1 >= 0 && t1 <= 1) t = t1;
      if (t2 >= 0 && t2 <= 1) t = t2;
    }
    double lo = s0, hi = s1, s = s0 + t * d, value = 0;
    for (int k = 0; k < 12; ++k) {
      const Point p = At(i, s);
      const State rate =
          Plus(Apply(pieces[i].A(), p.z), Forcing(pieces[i].B(), p.f, solution->V, 1));
      // d²z/dθ² = A·dz/dθ + B·d/dθ of the basis.
      const State turn = {0, -p.f[2], p.f[1]};
      const double g = rate[kIL];
      const double curvature =
          Dot(pieces[i].A()[kIL], rate) + Forcing(pieces[i].B(), turn, solution->V, 0)[kIL];
      // The value at the extreme, to the third order in the step.
      double ds = -g / curvature;
      value = p.z[kIL] + g * ds / 2;
      if ((g > 0) == (g0 > 0)) {
        lo = s;
      } else {
        hi = s;
      }
      if (!std::isfinite(ds) || s + ds <= lo || s + ds >= hi) {
        ds = (lo + hi) / 2 - s;
        value = p.z[kIL];
      } else if (std::abs(ds) < 2e-5) {
        break;
      }
      s += ds;
    }
    return value;
  }

  // The choke current's lowest and highest points so far, from samples of
  // a piece and, where its rate changes sign between two, the extreme
  // between them.
  struct Extremes {
    bool low_wanted, high_wanted;
    double low = INFINITY, high = -INFINITY;
    double s = 0, il = 0, rate = 0;  // the last sample's
  };
  void Track(int i, int k, double s, double il, double rate, Extremes& e) const {
    e.low = std::min(e.low, il);
    e.high = std::max(e.high, il);
    if (k > 0 && e.low_wanted && e.rate < 0 && rate > 0)
      e.low = std::min(e.low, Refine(i, e.s, s, e.il, il, e.rate, rate));
    if (k > 0 && e.high_wanted && e.rate > 0 && rate < 0)
      e.high = std::max(e.high, Refine(i, e.s, s, e.il, il, e.rate, rate));
    e.s = s;
    e.il = il;
    e.rate = rate;
  }

  // The choke current's lowest point over the period.
  double Lowest() const {
    Extremes e{true, false};
    for (int i = 0; i < n; ++i) {
      const double ds = (End(solution->b, i) - solution->b[i]) / kScanSamples;
      const PieceStep step = pieces[i].Step(ds, false);
      State z = solution->after[i].At(solution->V), f = solution->basis[i];
      for (int k = 0; k <= kScanSamples; ++k) {
        Track(i, k, k * ds, z[kIL], RateOfIL(i, z, f), e);
        z = Plus(Apply(step.E, z), Forcing(step.G, f, solution->V, 1));
        f = Turned(f, step);
      }
    }
    return e.low;
  }

  // The harmonics by Romberg's rule on each piece (the state is analytic
  // within one, not across the switching): trapezoidal sums on 64 intervals
  // and every 2nd, 4th, 8th and 16th sample, extrapolated to the tenth
  // order, put the fundamental within about 1e-10 (a stiff overlap's; 128
  // intervals would reach the rounding, 1e-12, for a fifth more time a
  // design), below anything q is asked to; 16 intervals a harmonic keep the
  // highest ones to a part in 10^5.
  SourceHarmonics Harmonics(int count) const {
    using Complex = std::complex<double>;
    constexpr int kDepth = 4, kCoarsest = 1 << kDepth;
    const std::array<double, kMax>& b = solution->b;
    const double V = solution->V, t = topology.period;
    const int intervals = std::max(64, kCoarsest * count);
    SourceHarmonics out;
    out.vo.assign(count, 0);
    out.iL.assign(count, 0);
    std::vector<Complex> turn(count), phase(count);
    // The output, vo = share·(vC + ESR·iL): C's voltage alone without an ESR.
    const double esr = circuit.esr, share = circuit.Rn / (circuit.Rn + esr);
    // Each harmonic's trapezoidal sums, [vo or iL][stride 2^level].
    std::vector<std::array<std::array<Complex, kDepth + 1>, 2>> sums(count);
    for (int i = 0; i < n; ++i) {
      const double h = (End(b, i) - b[i]) / intervals;
      const PieceStep step = pieces[i].Step(h, false);
      State z = solution->after[i].At(V), f = solution->basis[i];
      const double angle = 2 * pi * (b[i] - b[0]) / t, dangle = 2 * pi * h / t;
      for (int k = 0; k < count; ++k) {
        phase[k] = std::polar(1.0, -(k + 1) * angle);
        turn[k] = std::polar(1.0, -(k + 1) * dangle);
        sums[k] = {};
      }
      for (int s = 0; s <= intervals; ++s) {
        const double end = (s == 0 || s == intervals) ? 0.5 : 1;
        int levels = 0;
        while (levels < kDepth && s % (2 << levels) == 0) ++levels;
        const double vo = esr == 0 ? z[kVC] : share * (z[kVC] + esr * z[kIL]);
        for (int k = 0; k < count; ++k) {
          const Complex v = end * vo * phase[k], c = end * z[kIL] * phase[k];
          for (int level = 0; level <= levels; ++level) {
            sums[k][0][level] += v;
            sums[k][1][level] += c;
          }
          phase[k] *= turn[k];
        }
        z = Plus(Apply(step.E, z), Forcing(step.G, f, V, 1));
        f = Turned(f, step);
      }
      for (int k = 0; k < count; ++k) {
        for (int which = 0; which < 2; ++which) {
          // r[j]: the coarsest j + 1 sums extrapolated j times.
          std::array<Complex, kDepth + 1> r{};
          for (int fine = 0; fine <= kDepth; ++fine) {
            const int level = kDepth - fine;
            Complex next = sums[k][which][level] * (h * (1 << level));
            double four = 1;
            for (int j = 0; j < fine; ++j) {
              four *= 4;
              const Complex improved = next + (next - r[j]) / (four - 1);
              r[j] = next;
              next = improved;
            }
            r[fine] = next;
          }
          (which == 0 ? out.vo : out.iL)[k] += r[kDepth] * (2 / t);
        }
      }
    }
    return out;
  }

  SourceSteadyState Figures() const {
    const std::array<double, kMax>& b = solution->b;
    const double V = solution->V;
    double sum_il2 = 0, sum_ic2 = 0, eo = 0;
    double diode_avg = 0, diode_sq = 0, winding_sq = 0, diode_peak = 0;
    const double c_share = circuit.Rn / (circuit.Rn + circuit.esr);
    Extremes extremes{true, true};
    for (int i = 0; i < n; ++i) {
      const SourceLoading& loading = topology.loading[i];
      const double h = (End(b, i) - b[i]) / kSamples;
      const PieceStep& whole = solution->steps[i];
      const State z0 = solution->after[i].At(V), f0 = solution->basis[i];
      eo += Dot(whole.psi, z0) + whole.chi[0] + V * (whole.chi[1] * f0[1] + whole.chi[2] * f0[2]);
      const PieceStep step = pieces[i].Step(h, false);
      State z = z0, f = f0;
      for (int k = 0; k <= kSamples; ++k) {
        const double simpson = (k == 0 || k == kSamples) ? 1 : (k % 2 != 0 ? 4 : 2);
        const double weight = simpson * h / 3;
        // C takes what the load leaves of iL, the load seeing C's voltage
        // and the ESR's drop: a share Rn/(Rn + ESR), 1 without an ESR.
        const double il = z[kIL], ic = (il - z[kVC] / circuit.Rn) * c_share;
        Track(i, k, k * h, il, RateOfIL(i, z, f), extremes);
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
        f = Turned(f, step);
      }
    }
    const double t = topology.period, supply = 2 * pi;
    SourceSteadyState s{};
    s.overlap = n == 2 ? b[1] - b[0] : b[2] - b[1];
    s.Eo = eo / t * circuit.Rn;
    s.IL_min = extremes.low;
    s.IL_peak = extremes.high;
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
bool SourceNetwork::SolveForEo(double Eo, double tolerance) {
  solver_->tolerance = tolerance;
  const bool ok = solver_->Solve(true, Eo);
  solver_->tolerance = kExact;
  return ok;
}
double SourceNetwork::V() const { return solver_->solution->V; }
double SourceNetwork::LowestChokeCurrent() const { return solver_->Lowest(); }
SourceSteadyState SourceNetwork::Figures() const { return solver_->Figures(); }
double SourceNetwork::OutputFundamental() const { return std::abs(solver_->Harmonics(1).vo[0]); }
SourceHarmonics SourceNetwork::Harmonics(int count) const { return solver_->Harmonics(count); }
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
