#include "design/model/source_power_on.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

namespace quembrel::design {
namespace {

using std::numbers::pi;

// The state (inductive currents, the capacitors' voltages) and the supply's
// [1, cos θ, sin θ]: at most four currents, two voltages and the basis.
constexpr int kMaxW = 9;
// One set's unknowns: the free nodes' voltages, each branch's current or its
// slope, each conducting diode's current.
constexpr int kMaxZ = 16;
constexpr int kMaxDiodes = 6;
constexpr unsigned kMasks = 1u << kMaxDiodes;
using Vec = std::array<double, kMaxW>;
using Mat = std::array<Vec, kMaxW>;

double Dot(const Vec& a, const Vec& b, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

// v + d·v: one step with d = e^(M·h) − I.
Vec Advance(const Mat& d, const Vec& v, int n) {
  Vec r = v;
  for (int i = 0; i < n; ++i) {
    double s = 0;
    for (int j = 0; j < n; ++j) s += d[i][j] * v[j];
    r[i] += s;
  }
  return r;
}

Mat Multiply(const Mat& a, const Mat& b, int n) {
  Mat c{};
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) {
      const double aik = a[i][k];
      if (aik == 0) continue;
      for (int j = 0; j < n; ++j) c[i][j] += aik * b[k][j];
    }
  return c;
}

// g·M: the slope of the functional g along the solution.
Vec Slope(const Vec& g, const Mat& m, int n) {
  Vec r{};
  for (int i = 0; i < n; ++i)
    if (g[i] != 0)
      for (int j = 0; j < n; ++j) r[j] += g[i] * m[i][j];
  return r;
}

// The highest value of the cubic with values f0, f1 and slopes d0, d1 at the
// ends of a span h (Hermite's): a peak between two samples.
double HermitePeak(double f0, double f1, double d0, double d1, double h) {
  const double c1 = h * d0, c2 = 3 * (f1 - f0) - h * (2 * d0 + d1),
               c3 = 2 * (f0 - f1) + h * (d0 + d1);
  const auto p = [&](double t) { return f0 + t * (c1 + t * (c2 + t * c3)); };
  double best = std::max(f0, f1);
  // p'(t) = 3c3·t² + 2c2·t + c1.
  const double a = 3 * c3, b = 2 * c2;
  if (std::abs(a) < 1e-14 * (std::abs(b) + std::abs(c1))) {
    if (b != 0) {
      const double t = -c1 / b;
      if (t > 0 && t < 1) best = std::max(best, p(t));
    }
    return best;
  }
  const double disc = b * b - 4 * a * c1;
  if (disc < 0) return best;
  const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
  for (const double t : {q / a, q != 0 ? c1 / q : 0.0})
    if (t > 0 && t < 1) best = std::max(best, p(t));
  return best;
}

// The run's steps are short sums of products over the state, twice as fast
// four wide where the processor has AVX2 (without FMA, which would round
// them differently): GCC on x86-64 Linux picks the version when it loads.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define QUEMBREL_WIDE_STEPS __attribute__((target_clones("avx2", "default")))
#else
#define QUEMBREL_WIDE_STEPS
#endif

enum : int { kGround = 0, kOut = 1, kIn = 2 };

struct Branch {
  int a, b;                         // its current runs from a to b
  double x, r;                      // reactance at the mains, resistance
  double emf_cos = 0, emf_sin = 0;  // V·cos(θ − φ) as V·cos φ·cos θ + V·sin φ·sin θ
  std::array<int, 2> terminals{-1, -1};  // the nodes whose diodes carry its current
};

struct Diode {
  int anode, cathode;
};

// The diodes that together close a path from the windings through the
// filter, and the EMF that drives it while nothing flows.
struct Path {
  unsigned mask;
  int drops;
  double emf_cos, emf_sin;
};

// A function of the state that must stay at or above zero in a set of
// diodes (a conducting diode's current, minus an idle one's margin over its
// drop), scaled to a size of one, with what to do when it does not.
struct Watch {
  Vec g{}, slope{};
  unsigned toggle;  // the diodes to switch
};

// The figures' functionals, their slopes and the watches of one set, held
// by state so that one pass over the state gives them all: what every step
// asks of the solution. Figure p is at p, its slope at kSlopes + p, watch k
// at kWatches + k.
constexpr int kSlopes = 2 + kMaxDiodes, kWatches = 2 * kSlopes, kMaxWatches = 8;
using Row = std::array<double, kWatches + kMaxWatches>;
// A watch per diode, or per path of the idle network: six at most.
static_assert(kMaxDiodes <= kMaxWatches);
struct Measures {
  Row functional{};
};

struct Config {
  bool ok = false;
  unsigned mask = 0;                               // the conducting diodes
  Mat m{};                                         // the slope of the state
  Mat step{};                                      // e^(M·h) − I
  std::array<Mat, 14> ladder{};                    // e^(M·h/2^j) − I, j = 1 … 14
  Vec il{}, il_slope{};                            // the choke current
  Vec vc{}, vc_slope{};                            // the capacitor's voltage
  std::array<Vec, kMaxDiodes> id{}, id_slope{};    // the conducting diodes' currents
  std::array<Vec, kMaxDiodes> rev{}, rev_slope{};  // the idle diodes' reverse voltages
  std::vector<Watch> watches;
  // For the steps: the step and the ladder transposed, column j the part of
  // state j in each row, and the functionals by state.
  Mat step_by_state{};
  std::array<Mat, 14> ladder_by_state{};
  std::array<Row, kMaxW> functionals{};
  int figures = 0, watched = 0;  // figures in Track's order, and watches
  std::array<double SourcePowerOnPeaks::*, kSlopes> figure_of{};  // the peak each feeds
};

class Network {
 public:
  Network(const PowerOnCircuit& pc, bool load) : load_(load) {
    const SourceCircuit& c = pc.circuit;
    const SourceParameters& s = c.source;
    const double ws = 2 * pi * s.mains_hz;
    v_ = c.V;
    rn_ = c.Rn;
    b_ = ws * c.C;
    damped_ = pc.Cd > 0 && pc.Rd > 0;
    rd_ = pc.Rd;
    bd_ = ws * pc.Cd;
    vf_ = s.diode_drop;
    const double path_l = c.L + PathLeakage(s);
    const double z0 = path_l > 0 && c.C > 0 ? std::sqrt(path_l / c.C) : c.Rn;
    rf_ = std::max(s.diode_resistance, 1e-6 * std::min(c.Rn, z0));
    const double xs = ws * s.leakage_inductance, rw = s.winding_resistance;
    const auto winding = [&](int a, int b, double phi, std::array<int, 2> terminals) {
      Branch w{a, b, xs, rw};
      w.emf_cos = v_ * std::cos(phi);
      w.emf_sin = v_ * std::sin(phi);
      w.terminals = terminals;
      branches_.push_back(w);
    };
    const auto path = [&](unsigned mask, int drops, double cos_part, double sin_part) {
      paths_.push_back({mask, drops, cos_part, sin_part});
    };
    switch (s.kind) {
      case RectifierKind::kHalfWave:
        nodes_ = 4;
        winding(kGround, 3, 0, {3, -1});
        diodes_ = {{3, kIn}, {kGround, kIn}};
        path(1u, 1, v_, 0);
        path(2u, 1, 0, 0);
        break;
      case RectifierKind::kCentreTap:
      case RectifierKind::kStar3: {
        const int phases = s.kind == RectifierKind::kStar3 ? 3 : 2;
        nodes_ = 3 + phases;
        for (int k = 0; k < phases; ++k) {
          const double phi = 2 * pi * k / phases;
          winding(kGround, 3 + k, phi, {3 + k, -1});
          diodes_.push_back({3 + k, kIn});
          path(1u << k, 1, v_ * std::cos(phi), v_ * std::sin(phi));
        }
        break;
      }
      case RectifierKind::kBridge:
        // The winding from p2 to p1: p1 − p2 is its EMF while it carries nothing.
        floating_ = true;
        nodes_ = 5;
        winding(4, 3, 0, {3, 4});
        diodes_ = {{3, kIn}, {4, kIn}, {kGround, 3}, {kGround, 4}};
        path(1u | 8u, 2, v_, 0);
        path(2u | 4u, 2, -v_, 0);
        break;
      case RectifierKind::kBridge6:
        // A star of windings from its floating point n (node 6); the upper
        // diodes 0 to 2, the lower 3 to 5.
        floating_ = true;
        nodes_ = 7;
        for (int k = 0; k < 3; ++k) winding(6, 3 + k, 2 * pi * k / 3, {3 + k, -1});
        for (int k = 0; k < 3; ++k) diodes_.push_back({3 + k, kIn});
        for (int k = 0; k < 3; ++k) diodes_.push_back({kGround, 3 + k});
        for (int up = 0; up < 3; ++up)
          for (int low = 0; low < 3; ++low)
            if (up != low)
              path((1u << up) | (1u << (3 + low)), 2,
                   v_ * (std::cos(2 * pi * up / 3) - std::cos(2 * pi * low / 3)),
                   v_ * (std::sin(2 * pi * up / 3) - std::sin(2 * pi * low / 3)));
        break;
    }
    choke_ = static_cast<int>(branches_.size());
    branches_.push_back({kIn, kOut, ws * c.L, c.choke_resistance});
    for (std::size_t j = 0; j < branches_.size(); ++j) state_[j] = branches_[j].x > 0 ? n_++ : -1;
    vc_ = n_++;
    vd_ = damped_ ? n_++ : -1;
    one_ = n_++;
    cos_ = n_++;
    sin_ = n_++;
    current_scale_ = v_ / rn_;
    // With an ESR the output node stands apart from C's voltage: C's current
    // is what the choke leaves to the load and the branch, so
    // vo·(1 + ESR/Rn + ESR/Rd) = vC + ESR·iL + (ESR/Rd)·vd.
    esr_ = c.esr;
    if (esr_ > 0) {
      const double share = 1 / (1 + (load_ ? esr_ / rn_ : 0) + (damped_ ? esr_ / rd_ : 0));
      out_[vc_] = share;
      if (damped_) out_[vd_] = share * esr_ / rd_;
      out_il_ = share * esr_;
    }
    const int pulses = PulseCount(s.kind);
    h_ = 2 * pi / (24 * std::max(pulses, 2));
    crest_less_drops_ = v_ * CrestOverPhasePeak(s.kind) - DiodesInPath(s.kind) * vf_;
  }

  double Step() const { return h_; }

  QUEMBREL_WIDE_STEPS std::optional<SourcePowerOnPeaks> From(double theta0, double window) {
    Vec w{};
    w[one_] = 1;
    w[cos_] = std::cos(theta0);
    w[sin_] = std::sin(theta0);
    unsigned mask = 0;
    SourcePowerOnPeaks peaks{0, 0, 0, 0};
    if (!Settle(mask, w)) return std::nullopt;
    double theta = theta0;
    const double end = theta0 + window;
    const int most = static_cast<int>(std::ceil(window / h_)) * 4 + 1000;
    // The functionals at w, kept from the step that reached it.
    Measures measures[2];
    Measures* here = &measures[0];
    Measures* there = &measures[1];
    bool measured = false;
    Highest highest;
    highest.fill(-INFINITY);
    // The sets met, and the state each was met with, since the run last
    // moved: meeting one again unchanged means the run would go round them
    // for good without a pulse that is shorter than the last rung.
    std::uint64_t stalled = 0;
    std::array<Vec, kMasks> stalled_at{};
    static_assert(kMasks <= 64);
    for (int count = 0; theta < end; ++count) {
      if (count > most) return std::nullopt;
      const Config& cfg = Get(mask);
      const Vec next = Advanced(cfg.step_by_state, w);
      Measure(cfg, next, *there);
      if (!Violated(cfg, *there, next)) {
        if (!measured) Measure(cfg, w, *here);
        Track(cfg, *here, *there, h_, highest);
        w = next;
        std::swap(here, there);
        measured = true;
        theta += h_;
        stalled = 0;
        // Without load or damping an idle capacitor at the crest holds for good.
        if (mask == 0 && !load_ && !damped_ && w[vc_] >= crest_less_drops_) break;
        continue;
      }
      // The instant of the first violation, by halving the step on the ladder;
      // within the last rung the solution is a straight line.
      Vec lo = w;
      double s = 0, rung = h_;
      for (const Mat& d : cfg.ladder_by_state) {
        rung /= 2;
        const Vec trial = Advanced(d, lo);
        Measures at;
        Measure(cfg, trial, at);
        if (!Violated(cfg, at, trial)) {
          lo = trial;
          s += rung;
        }
      }
      const Vec hi = Advance(cfg.ladder.back(), lo, n_);
      double fraction = 1;
      for (const Watch& watch : cfg.watches) {
        const double g_lo = Dot(watch.g, lo, n_), g_hi = Dot(watch.g, hi, n_);
        if (Below(watch.g, hi, kViolation) && g_lo > g_hi)
          fraction = std::min(fraction, std::max(g_lo, 0.0) / (g_lo - g_hi));
      }
      Vec at{};
      for (int i = 0; i < n_; ++i) at[i] = lo[i] + fraction * (hi[i] - lo[i]);
      double span = s + fraction * rung;
      if (span > 0) {
        stalled = 0;
      } else if ((stalled >> mask & 1u) && stalled_at[mask] == w) {
        span = Pulse(cfg, w, rung, at);
        stalled = 0;
      } else {
        stalled |= std::uint64_t{1} << mask;
        stalled_at[mask] = w;
      }
      if (!measured) Measure(cfg, w, *here);
      Measure(cfg, at, *there);
      Track(cfg, *here, *there, span, highest);
      Fold(cfg, highest, peaks);
      measured = false;
      w = at;
      theta += span;
      mask = Switched(cfg, mask, w);
      if (!Settle(mask, w)) return std::nullopt;
    }
    Fold(Get(mask), highest, peaks);
    return peaks;
  }

 private:
  // A watched function below −kViolation has crossed zero; within kSettled
  // of zero it is at zero, and its slope decides.
  static constexpr double kViolation = 1e-12, kSettled = 1e-9;

  // A watch's value, and how far rounding may carry it: a current through
  // the small diode resistance is a difference of large terms.
  double Value(const Vec& g, const Vec& w, double& noise) const {
    double s = 0, size = 0;
    for (int i = 0; i < n_; ++i) {
      const double t = g[i] * w[i];
      s += t;
      size += std::abs(t);
    }
    noise = 1e-11 * size;
    return s;
  }

  bool Below(const Vec& g, const Vec& w, double threshold) const {
    double noise = 0;
    const double value = Value(g, w, noise);
    return value < -threshold - noise;
  }

  // Whether a watch has crossed zero at w, Below's test on each, from the
  // functionals measured there. A watch at or above zero has not, whatever
  // its rounding: only one below it needs the sizes of its terms.
  bool Violated(const Config& cfg, const Measures& at, const Vec& w) const {
    bool negative = false;
    for (int k = 0; k < cfg.watched; ++k) negative |= at.functional[kWatches + k] < 0;
    if (!negative) return false;
    std::array<double, kMaxWatches> size{};
    for (int j = 0; j < n_; ++j) {
      const double x = w[j];
      const Row& column = cfg.functionals[j];
      for (int k = 0; k < kMaxWatches; ++k) size[k] += std::abs(column[kWatches + k] * x);
    }
    bool below = false;
    for (int k = 0; k < cfg.watched; ++k) {
      const double noise = 1e-11 * size[k];
      below |= at.functional[kWatches + k] < -kViolation - noise;
    }
    return below;
  }

  // Every functional at w, each summed in the state's order as Dot does.
  void Measure(const Config& cfg, const Vec& w, Measures& out) const {
    // Two passes, each few enough sums to stay in registers.
    std::array<double, kWatches> figure{};
    for (int j = 0; j < n_; ++j) {
      const double x = w[j];
      const Row& column = cfg.functionals[j];
      for (int k = 0; k < kWatches; ++k) figure[k] += column[k] * x;
    }
    std::array<double, kMaxWatches> watch{};
    for (int j = 0; j < n_; ++j) {
      const double x = w[j];
      const Row& column = cfg.functionals[j];
      for (int k = 0; k < kMaxWatches; ++k) watch[k] += column[kWatches + k] * x;
    }
    std::copy(figure.begin(), figure.end(), out.functional.begin());
    std::copy(watch.begin(), watch.end(), out.functional.begin() + kWatches);
  }

  // Advance's step by a matrix held by state, each row summed in the
  // state's order as Advance does.
  Vec Advanced(const Mat& by_state, const Vec& v) const {
    Vec s{};
    for (int j = 0; j < n_; ++j) {
      const double x = v[j];
      const Vec& column = by_state[j];
      for (int i = 0; i < kMaxW; ++i) s[i] += column[i] * x;
    }
    Vec r = v;
    for (int i = 0; i < n_; ++i) r[i] += s[i];
    return r;
  }

  // A set that opened at w and closes again within the last rung: a diode
  // whose current rises from zero and falls back (switched on just where its
  // EMF passes its drops, or beside a phase that soon takes over), or a
  // voltage that touches its drop. Where it ends, by halving on the exact
  // solution; the state there, and how long it lasted.
  double Pulse(const Config& cfg, const Vec& w, double rung, Vec& at) const {
    double lo = 0, hi = rung;
    at = w;
    for (int i = 0; i < 64 && lo < hi; ++i) {
      const double middle = (lo + hi) / 2;
      if (middle <= lo || middle >= hi) break;
      const Vec trial = Advance(ShortStep(cfg.m, middle), w, n_);
      Measures measures;
      Measure(cfg, trial, measures);
      if (Violated(cfg, measures, trial)) {
        hi = middle;
      } else {
        lo = middle;
        at = trial;
      }
    }
    return lo;
  }

  // e^(M·t) − I for a span within the last rung, as Exponentials makes its
  // ladder: a Taylor series where M·t/2^k is small, squared up.
  Mat ShortStep(const Mat& m, double t) const {
    double norm = 0;
    for (int i = 0; i < n_; ++i) {
      double r = 0;
      for (int j = 0; j < n_; ++j) r += std::abs(m[i][j]);
      norm = std::max(norm, r);
    }
    int levels = 0;
    while (norm * t / std::ldexp(1.0, levels) > 1.0 / 1024 && levels < 200) ++levels;
    const double tau = t / std::ldexp(1.0, levels);
    Mat a{};
    for (int i = 0; i < n_; ++i)
      for (int j = 0; j < n_; ++j) a[i][j] = m[i][j] * tau;
    Mat d = a, term = a;
    for (int k = 2; k <= 8; ++k) {
      term = Multiply(term, a, n_);
      for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) {
          term[i][j] /= k;
          d[i][j] += term[i][j];
        }
    }
    for (int level = levels; level > 0; --level) {
      const Mat square = Multiply(d, d, n_);
      for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) d[i][j] = 2 * d[i][j] + square[i][j];
    }
    return d;
  }

  // At zero (within rounding) and falling: the watch's value g and its
  // rounding noise, known.
  bool Falling(const Watch& watch, const Vec& w, double g, double noise) const {
    if (!(g <= kSettled + noise)) return false;
    double slope_noise = 0;
    const double slope = Value(watch.slope, w, slope_noise);
    return slope < -kSettled - slope_noise;
  }

  // The set after an event: in the idle network the path that opens first;
  // otherwise every diode whose watch is at zero and falling.
  unsigned Switched(const Config& cfg, unsigned mask, const Vec& w) const {
    if (mask == 0) {
      const Watch* first = nullptr;
      double lowest = INFINITY;
      for (const Watch& watch : cfg.watches) {
        const double g = Dot(watch.g, w, n_);
        if (g < lowest) lowest = g, first = &watch;
      }
      return first != nullptr ? first->toggle : 0;
    }
    unsigned toggle = 0;
    const Watch* lowest = nullptr;
    double lowest_g = 0;
    for (const Watch& watch : cfg.watches) {
      // Value sums g as Dot does.
      double noise = 0;
      const double g = Value(watch.g, w, noise);
      if (Falling(watch, w, g, noise)) toggle |= watch.toggle;
      if (lowest == nullptr || g < lowest_g) lowest = &watch, lowest_g = g;
    }
    // A crossing that is not falling at the instant found: the one furthest
    // below zero switches, so that the solution goes on.
    if (toggle == 0 && lowest != nullptr) toggle = lowest->toggle;
    return mask ^ toggle;
  }

  // The set that is consistent at w: no watch below zero or at zero and
  // falling. One change at a time, the worst first; a set without a whole
  // path is the idle network.
  bool Settle(unsigned& mask, Vec& w) {
    for (int i = 0; i < 4 * kMaxDiodes; ++i) {
      if (mask != 0 && !Closes(mask)) mask = 0;
      Project(mask, w);
      const Config& cfg = Get(mask);
      if (!cfg.ok) return false;
      const Watch* worst = nullptr;
      double most = 0;
      for (const Watch& watch : cfg.watches) {
        // Below zero counts by how far; at zero and falling, a little.
        double noise = 0;
        const double g = Value(watch.g, w, noise);
        const bool below = g < -kSettled - noise;
        const double badness = below ? -g : (Falling(watch, w, g, noise) ? 0 : -1);
        if (badness >= 0 && (worst == nullptr || badness > most)) worst = &watch, most = badness;
      }
      if (worst == nullptr) return true;
      mask ^= worst->toggle;
    }
    // A set that keeps changing at one instant: go on with the last.
    return Get(mask).ok;
  }

  bool Closes(unsigned mask) const {
    for (const Path& p : paths_)
      if ((mask & p.mask) == p.mask) return true;
    return false;
  }

  // Currents that no conducting diode carries are zero: the idle network's
  // all of them, otherwise a winding whose terminals' diodes are all idle.
  void Project(unsigned mask, Vec& w) const {
    for (std::size_t j = 0; j < branches_.size(); ++j) {
      if (state_[j] < 0) continue;
      bool carried = false;
      if (mask != 0) {
        carried = static_cast<int>(j) == choke_;
        for (const int t : branches_[j].terminals)
          for (int d = 0; d < static_cast<int>(diodes_.size()); ++d)
            if (t >= 0 && (mask >> d & 1u) && (diodes_[d].anode == t || diodes_[d].cathode == t))
              carried = true;
      }
      if (!carried) w[state_[j]] = 0;
    }
  }

  // The figures' peaks over a span from its ends' measures. Both ends count:
  // a reverse voltage jumps where the set changes (the input goes over to
  // C's voltage when the last diode stops).
  // Each figure's highest in this set so far, on its own: several figures
  // feed one peak, and a running maximum in one place would chain every
  // step's comparisons through memory. The maximum of the same values, in
  // any order, is the same.
  using Highest = std::array<double, kSlopes>;
  static void Track(const Config& cfg, const Measures& a, const Measures& b, double span,
                    Highest& highest) {
    for (int p = 0; p < cfg.figures; ++p) {
      double& best = highest[p];
      const double fa = a.functional[p], fb = b.functional[p];
      best = std::max({best, fa, fb});
      const double da = a.functional[kSlopes + p], db = b.functional[kSlopes + p];
      if (da > 0 && db < 0) best = std::max(best, HermitePeak(fa, fb, da, db, span));
    }
  }
  static void Fold(const Config& cfg, Highest& highest, SourcePowerOnPeaks& peaks) {
    for (int p = 0; p < cfg.figures; ++p) {
      double& best = peaks.*cfg.figure_of[p];
      best = std::max(best, highest[p]);
      highest[p] = -INFINITY;
    }
  }

  // Each set's equations and exponentials once, when it is first met.
  const Config& Get(unsigned mask) {
    std::unique_ptr<Config>& cfg = configs_[mask];
    if (!cfg) {
      cfg = std::make_unique<Config>();
      cfg->mask = mask;
      Build(mask, *cfg);
    }
    return *cfg;
  }

  Vec Unit(int i) const {
    Vec u{};
    u[i] = 1;
    return u;
  }

  // The output node's voltage for the choke current il: C's without an ESR.
  Vec Output(const Vec& il) const {
    if (esr_ == 0) return Unit(vc_);
    Vec vo = out_;
    for (int i = 0; i < n_; ++i) vo[i] += out_il_ * il[i];
    return vo;
  }

  // The capacitors' rows, the choke current il flowing into C.
  void Capacitors(Mat& m, const Vec& il) const {
    Vec dvc = il;
    if (esr_ > 0) {
      // C takes what the load and the branch leave of il at the output.
      const Vec vo = Output(il);
      const double g = (load_ ? 1 / rn_ : 0) + (damped_ ? 1 / rd_ : 0);
      for (int i = 0; i < n_; ++i) dvc[i] -= g * vo[i];
      if (damped_) {
        dvc[vd_] += 1 / rd_;
        for (int i = 0; i < n_; ++i) m[vd_][i] = vo[i] / (rd_ * bd_);
        m[vd_][vd_] -= 1 / (rd_ * bd_);
      }
    } else {
      if (load_) dvc[vc_] -= 1 / rn_;
      if (damped_) {
        dvc[vc_] -= 1 / rd_;
        dvc[vd_] += 1 / rd_;
        m[vd_][vc_] = 1 / (rd_ * bd_);
        m[vd_][vd_] = -1 / (rd_ * bd_);
      }
    }
    for (int i = 0; i < n_; ++i) m[vc_][i] = dvc[i] / b_;
    m[cos_][sin_] = -1;
    m[sin_][cos_] = 1;
  }

  void Build(unsigned mask, Config& cfg) {
    Mat m{};
    if (mask == 0) {
      // Idle: the currents stay zero; each path opens where its EMF, less
      // its drops, reaches the capacitor's voltage.
      Capacitors(m, Vec{});
      // Nothing flows: a star's terminal is at its EMF and the input at the
      // output's voltage (C's and the ESR's drop of what C gives the load); a
      // bridge's floating terminals may each sit at a rail.
      const Vec out = Output(Vec{});
      for (int d = 0; d < static_cast<int>(diodes_.size()); ++d) {
        Vec& rev = cfg.rev[d];
        rev = out;
        if (floating_) {
          rev[one_] = vf_;
        } else {
          for (const Path& p : paths_)
            if (p.mask == 1u << d) {
              rev[cos_] = -p.emf_cos;
              rev[sin_] = -p.emf_sin;
            }
        }
      }
      for (const Path& p : paths_) {
        Watch watch;
        for (int i = 0; i < n_; ++i) watch.g[i] = out[i] / v_;
        watch.g[cos_] = -p.emf_cos / v_;
        watch.g[sin_] = -p.emf_sin / v_;
        watch.g[one_] = p.drops * vf_ / v_;
        watch.toggle = p.mask;
        cfg.watches.push_back(watch);
      }
      cfg.ok = true;
    } else {
      cfg.ok = Equations(mask, m, cfg);
      if (!cfg.ok) return;
    }
    for (Watch& watch : cfg.watches) watch.slope = Slope(watch.g, m, n_);
    cfg.il_slope = Slope(cfg.il, m, n_);
    cfg.vc = Unit(vc_);
    cfg.vc_slope = m[vc_];
    for (int d = 0; d < kMaxDiodes; ++d) {
      cfg.id_slope[d] = Slope(cfg.id[d], m, n_);
      cfg.rev_slope[d] = Slope(cfg.rev[d], m, n_);
    }
    Exponentials(m, cfg);
    cfg.m = m;
    for (int i = 0; i < n_; ++i)
      for (int j = 0; j < n_; ++j) {
        cfg.step_by_state[j][i] = cfg.step[i][j];
        for (std::size_t r = 0; r < cfg.ladder.size(); ++r)
          cfg.ladder_by_state[r][j][i] = cfg.ladder[r][i][j];
      }
    // Track's order: the choke current, C's voltage, each diode's current or
    // reverse voltage.
    std::array<std::pair<const Vec*, const Vec*>, kSlopes> figures{};
    int p = 0;
    figures[p] = {&cfg.il, &cfg.il_slope};
    cfg.figure_of[p++] = &SourcePowerOnPeaks::il;
    figures[p] = {&cfg.vc, &cfg.vc_slope};
    cfg.figure_of[p++] = &SourcePowerOnPeaks::vc;
    for (int d = 0; d < static_cast<int>(diodes_.size()); ++d) {
      const bool conducting = (mask >> d & 1u) != 0;
      figures[p] = conducting ? std::pair{&cfg.id[d], &cfg.id_slope[d]}
                              : std::pair{&cfg.rev[d], &cfg.rev_slope[d]};
      cfg.figure_of[p++] = conducting ? &SourcePowerOnPeaks::id : &SourcePowerOnPeaks::reverse;
    }
    cfg.figures = p;
    // A watch per diode or per path: every rectifier here has at most six,
    // and more would not fit a step's measures.
    if (cfg.watches.size() > kMaxWatches) {
      cfg.ok = false;
      return;
    }
    cfg.watched = static_cast<int>(cfg.watches.size());
    for (int j = 0; j < n_; ++j) {
      for (int k = 0; k < p; ++k) {
        cfg.functionals[j][k] = (*figures[k].first)[j];
        cfg.functionals[j][kSlopes + k] = (*figures[k].second)[j];
      }
      for (int k = 0; k < cfg.watched; ++k) cfg.functionals[j][kWatches + k] = cfg.watches[k].g[j];
    }
  }

  // The set's equations, solved for the state's slope: each branch
  // x·di/dθ + v_b − v_a = e − r·i (or r·i + v_b − v_a = e without
  // inductance), each conducting diode v_anode − v_cathode − rf·i = vf, and
  // Kirchhoff's current law at each free node. Where the law binds only
  // state currents (a winding in series with the choke, a winding whose
  // diodes are idle) it holds for their slopes instead.
  bool Equations(unsigned mask, Mat& m, Config& cfg) {
    const int nv = nodes_ - 2, nb = static_cast<int>(branches_.size());
    std::array<int, kMaxDiodes> column{};
    int nz = nv + nb;
    for (int d = 0; d < static_cast<int>(diodes_.size()); ++d)
      column[d] = (mask >> d & 1u) ? nz++ : -1;
    std::array<std::array<double, kMaxZ>, kMaxZ> a{};
    std::array<Vec, kMaxZ> rhs{};
    const Vec out = Output(state_[choke_] >= 0 ? Unit(state_[choke_]) : Vec{});
    const auto voltage = [&](int row, int node, double sign) {
      if (node >= kIn) a[row][node - kIn] += sign;
      if (node == kOut && esr_ == 0) rhs[row][vc_] -= sign;
      if (node == kOut && esr_ > 0) {
        for (int i = 0; i < n_; ++i) rhs[row][i] -= sign * out[i];
        // A choke without inductance: its current is one of the unknowns.
        if (state_[choke_] < 0) a[row][nv + choke_] += sign * out_il_;
      }
    };
    int row = 0;
    for (int j = 0; j < nb; ++j, ++row) {
      const Branch& br = branches_[j];
      a[row][nv + j] = state_[j] >= 0 ? br.x : br.r;
      rhs[row][cos_] = br.emf_cos;
      rhs[row][sin_] = br.emf_sin;
      if (state_[j] >= 0) rhs[row][state_[j]] -= br.r;
      voltage(row, br.b, 1);
      voltage(row, br.a, -1);
    }
    for (int d = 0; d < static_cast<int>(diodes_.size()); ++d) {
      if (column[d] < 0) continue;
      voltage(row, diodes_[d].anode, 1);
      voltage(row, diodes_[d].cathode, -1);
      a[row][column[d]] = -rf_;
      rhs[row][one_] = vf_;
      ++row;
    }
    const int first_kcl = row;
    for (int node = kIn; node < nodes_; ++node, ++row) {
      for (int j = 0; j < nb; ++j) {
        const double sign = (branches_[j].b == node ? 1.0 : 0.0) - (branches_[j].a == node ? 1 : 0);
        if (sign == 0) continue;
        if (state_[j] >= 0)
          rhs[row][state_[j]] -= sign;
        else
          a[row][nv + j] += sign;
      }
      for (int d = 0; d < static_cast<int>(diodes_.size()); ++d) {
        if (column[d] < 0) continue;
        a[row][column[d]] +=
            (diodes_[d].cathode == node ? 1.0 : 0.0) - (diodes_[d].anode == node ? 1 : 0);
      }
    }
    // Eliminate the unknown currents among the current law's rows; a row
    // left without any binds the states alone.
    int pivot_row = first_kcl;
    for (int col = nv; col < nz && pivot_row < row; ++col) {
      int best = pivot_row;
      for (int r = pivot_row + 1; r < row; ++r)
        if (std::abs(a[r][col]) > std::abs(a[best][col])) best = r;
      if (!(std::abs(a[best][col]) > 1e-9)) continue;
      std::swap(a[best], a[pivot_row]);
      std::swap(rhs[best], rhs[pivot_row]);
      for (int r = pivot_row + 1; r < row; ++r) {
        const double f = a[r][col] / a[pivot_row][col];
        if (f == 0) continue;
        for (int k = 0; k < nz; ++k) a[r][k] -= f * a[pivot_row][k];
        for (int k = 0; k < n_; ++k) rhs[r][k] -= f * rhs[pivot_row][k];
      }
      ++pivot_row;
    }
    for (int r = pivot_row; r < row; ++r) {
      bool binds = false;
      a[r] = {};
      for (int j = 0; j < nb; ++j)
        if (state_[j] >= 0 && rhs[r][state_[j]] != 0) {
          a[r][nv + j] = rhs[r][state_[j]];
          binds = true;
        }
      rhs[r] = {};
      if (!binds) return false;
    }
    // a·z = rhs·w, for the matrix z of each unknown over w.
    std::array<Vec, kMaxZ> z = rhs;
    std::array<int, kMaxZ> order{};
    for (int i = 0; i < nz; ++i) order[i] = i;
    for (int col = 0; col < nz; ++col) {
      int best = col;
      for (int r = col + 1; r < nz; ++r)
        if (std::abs(a[r][col]) > std::abs(a[best][col])) best = r;
      double scale = 0;
      for (int k = 0; k < nz; ++k) scale = std::max(scale, std::abs(a[best][k]));
      if (!(std::abs(a[best][col]) > 1e-13 * scale)) return false;
      std::swap(a[best], a[col]);
      std::swap(z[best], z[col]);
      for (int r = 0; r < nz; ++r) {
        if (r == col || a[r][col] == 0) continue;
        const double f = a[r][col] / a[col][col];
        for (int k = col; k < nz; ++k) a[r][k] -= f * a[col][k];
        for (int k = 0; k < n_; ++k) z[r][k] -= f * z[col][k];
      }
    }
    for (int r = 0; r < nz; ++r)
      for (int k = 0; k < n_; ++k) {
        z[r][k] /= a[r][r];
        if (!std::isfinite(z[r][k])) return false;
      }
    for (int j = 0; j < nb; ++j)
      if (state_[j] >= 0) m[state_[j]] = z[nv + j];
    cfg.il = state_[choke_] >= 0 ? Unit(state_[choke_]) : z[nv + choke_];
    Capacitors(m, cfg.il);
    const auto node_voltage = [&](int node) {
      if (node >= kIn) return z[node - kIn];
      return node == kOut ? Output(cfg.il) : Vec{};
    };
    for (int d = 0; d < static_cast<int>(diodes_.size()); ++d) {
      Watch watch;
      watch.toggle = 1u << d;
      if (column[d] >= 0) {
        cfg.id[d] = z[column[d]];
        for (int i = 0; i < n_; ++i) watch.g[i] = cfg.id[d][i] / current_scale_;
      } else {
        const Vec va = node_voltage(diodes_[d].anode), vk = node_voltage(diodes_[d].cathode);
        for (int i = 0; i < n_; ++i) {
          cfg.rev[d][i] = vk[i] - va[i];
          watch.g[i] = cfg.rev[d][i] / v_;
        }
        watch.g[one_] += vf_ / v_;
      }
      cfg.watches.push_back(watch);
    }
    return true;
  }

  // e^(M·h) − I and the ladder of its halvings, each kept apart from the
  // identity so that a short one keeps its digits: from a Taylor series
  // where M·h/2^J is small, then (I + D)² = I + (2D + D²) up the ladder.
  void Exponentials(const Mat& m, Config& cfg) const {
    double norm = 0;
    for (int i = 0; i < n_; ++i) {
      double r = 0;
      for (int j = 0; j < n_; ++j) r += std::abs(m[i][j]);
      norm = std::max(norm, r);
    }
    const int rungs = static_cast<int>(cfg.ladder.size());
    int levels = rungs;
    while (norm * h_ / std::ldexp(1.0, levels) > 1.0 / 1024 && levels < 200) ++levels;
    const double tau = h_ / std::ldexp(1.0, levels);
    Mat a{};
    for (int i = 0; i < n_; ++i)
      for (int j = 0; j < n_; ++j) a[i][j] = m[i][j] * tau;
    Mat d = a, term = a;
    for (int k = 2; k <= 8; ++k) {
      term = Multiply(term, a, n_);
      for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) {
          term[i][j] /= k;
          d[i][j] += term[i][j];
        }
    }
    for (int level = levels; level > 0; --level) {
      if (level <= rungs) cfg.ladder[level - 1] = d;
      const Mat square = Multiply(d, d, n_);
      for (int i = 0; i < n_; ++i)
        for (int j = 0; j < n_; ++j) d[i][j] = 2 * d[i][j] + square[i][j];
    }
    cfg.step = d;
  }

  bool load_;
  double v_, rn_, b_, rd_ = 0, bd_ = 0, vf_, rf_;
  bool damped_;
  bool floating_ = false;  // a bridge: its windings float while every diode blocks
  int nodes_ = 0;
  std::vector<Branch> branches_;
  std::vector<Diode> diodes_;
  std::vector<Path> paths_;
  std::array<int, 4> state_{-1, -1, -1, -1};
  int choke_ = 0, n_ = 0, vc_ = 0, vd_ = -1, one_ = 0, cos_ = 0, sin_ = 0;
  double current_scale_ = 1, h_ = 0, crest_less_drops_ = 0;
  double esr_ = 0, out_il_ = 0;  // the output: out_·w + out_il_·iL with an ESR
  Vec out_{};
  std::array<std::unique_ptr<Config>, kMasks> configs_{};
};

// The windows the power-on is watched over, radians of the mains: past the
// first swing of the path's series RLC (L and the path's leakage, its
// resistances, C and Cd, the load across them): three quarters of its
// damped period, but no more than five time constants of its envelope; when
// it does not swing at all, three times the instant of the current's peak;
// at least two ripple periods. Without the load one more period of the
// mains, for the pulse after the first one stops and for every phase to
// pass its trough while C holds its charge.
struct Windows {
  double period, load, no_load;
};

double Window(const PowerOnCircuit& pc, bool load, double period) {
  const SourceCircuit& c = pc.circuit;
  const SourceParameters& s = c.source;
  const double ws = 2 * pi * s.mains_hz;
  const double l = c.L + PathLeakage(s), capacitance = c.C + pc.Cd;
  const double r = WindingsInPath(s.kind) * s.winding_resistance +
                   DiodesInPath(s.kind) * s.diode_resistance + c.choke_resistance;
  const double conductance = load ? 1 / c.Rn : 0;
  // s² + b·s + k = 0, in seconds.
  const double b = r / l + conductance / capacitance;
  const double k = (1 + r * conductance) / (l * capacitance);
  const double disc = b * b / 4 - k;
  double seconds;
  if (disc < 0) {
    const double damped = std::sqrt(-disc);
    seconds = std::min(0.75 * 2 * pi / damped, 5 * 2 / b);
  } else {
    // C charges without overshoot, to no more than the steady state's: the
    // choke's current peaks at ln(s1/s2)/(s1 − s2).
    const double s1 = b / 2 + std::sqrt(disc), s2 = b / 2 - std::sqrt(disc);
    seconds = s1 > s2 * (1 + 1e-9) ? 3 * std::log(s1 / s2) / (s1 - s2) : 3 * 2 / b;
  }
  const double window = std::max(ws * seconds, 2 * period);
  return std::min(window, 4000 * period) + (load ? 0 : 2 * pi);
}

Windows WindowsFor(const PowerOnCircuit& pc) {
  const double period = 2 * pi / PulseCount(pc.circuit.source.kind);
  return {period, Window(pc, true, period), Window(pc, false, period)};
}

// The highest f on [a, b] from x inside it, f(x) = fx: Brent's search, a
// parabola through the three best points where it falls well inside, a
// golden section otherwise. The best value and where.
template <typename F>
std::pair<double, double> BrentMaximum(F&& f, double a, double b, double x, double fx,
                                       double tolerance) {
  constexpr double kGolden = 0.3819660112501051;  // (3 − √5)/2
  double v = x, w = x, fv = fx, fw = fx, d = 0, e = 0;
  for (int i = 0; i < 40; ++i) {
    const double middle = (a + b) / 2, tol2 = 2 * tolerance;
    if (std::abs(x - middle) <= tol2 - (b - a) / 2) break;
    bool golden = true;
    if (std::abs(e) > tolerance) {
      // The parabola's vertex, for the maximum: the signs of the minimum's
      // with f in place of −f.
      double r = (x - w) * (fv - fx), q = (x - v) * (fw - fx);
      double p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = std::abs(q);
      const double last = e;
      e = d;
      if (std::abs(p) < std::abs(0.5 * q * last) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = x < middle ? tolerance : -tolerance;
        golden = false;
      }
    }
    if (golden) {
      e = (x < middle ? b : a) - x;
      d = kGolden * e;
    }
    const double u = std::abs(d) >= tolerance ? x + d : x + (d > 0 ? tolerance : -tolerance);
    const double fu = f(u);
    if (fu >= fx) {
      (u < x ? b : a) = x;
      v = w, fv = fw, w = x, fw = fx, x = u, fx = fu;
    } else {
      (u < x ? a : b) = u;
      if (fu >= fw || w == x) {
        v = w, fv = fw, w = u, fw = fu;
      } else if (fu >= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
  }
  return {fx, x};
}

}  // namespace

std::optional<SourcePowerOnPeaks> SourcePowerOnFrom(const PowerOnCircuit& circuit, double theta0,
                                                    bool load) {
  const Windows windows = WindowsFor(circuit);
  Network network(circuit, load);
  return network.From(theta0, load ? windows.load : windows.no_load);
}

std::optional<SourcePowerOn> WorstSourcePowerOn(const PowerOnCircuit& circuit) {
  const Windows windows = WindowsFor(circuit);
  Network loaded(circuit, true), unloaded(circuit, false);
  // Each instant's run once: the searches of different figures, and the
  // surge taken at the choke's worst instant, meet the same instants.
  struct Run {
    double theta;
    std::optional<SourcePowerOnPeaks> peaks;
  };
  std::array<std::vector<Run>, 2> runs;
  const auto from = [&](bool load, double theta) {
    std::vector<Run>& done = runs[load ? 1 : 0];
    for (const Run& run : done)
      if (run.theta == theta) return run.peaks;
    done.push_back(
        {theta, (load ? loaded : unloaded).From(theta, load ? windows.load : windows.no_load)});
    return done.back().peaks;
  };
  constexpr int kGrid = 12;
  const double spacing = windows.period / kGrid;
  using Grid = std::array<SourcePowerOnPeaks, kGrid>;
  Grid with_load{}, without_load{};
  for (int k = 0; k < kGrid; ++k) {
    const auto a = from(true, k * spacing);
    const auto b = from(false, k * spacing);
    if (!a || !b) return std::nullopt;
    with_load[k] = *a;
    without_load[k] = *b;
  }
  using Figure = double SourcePowerOnPeaks::*;
  const auto best_of = [](const Grid& grid, Figure figure) {
    int best = 0;
    for (int k = 1; k < kGrid; ++k)
      if (grid[k].*figure > grid[best].*figure) best = k;
    return best;
  };
  bool failed = false;
  // The figure's worst instant near the best of the grid, in [0, period).
  const auto worst = [&](bool load, Figure figure) {
    const Grid& grid = load ? with_load : without_load;
    const int best = best_of(grid, figure);
    const auto f = [&](double theta) {
      const auto peaks = from(load, theta);
      if (!peaks) failed = true;
      return peaks ? (*peaks).*figure : -INFINITY;
    };
    const double at = best * spacing;
    auto [value, theta] =
        BrentMaximum(f, at - spacing, at + spacing, at, grid[best].*figure, 1e-4 * windows.period);
    theta = std::fmod(theta, windows.period);
    if (theta < 0) theta += windows.period;
    return std::pair{value, theta};
  };
  SourcePowerOn r{};
  std::tie(r.IL_power_on, r.il_theta) = worst(true, &SourcePowerOnPeaks::il);
  // Where one diode carries the whole choke current at its peak, as it
  // mostly does, the surge is the choke's peak at the same instant.
  bool same = true;
  for (const SourcePowerOnPeaks& p : with_load) same &= std::abs(p.id - p.il) <= 1e-9 * p.il;
  if (same) {
    const auto at = from(true, r.il_theta);
    if (!at) return std::nullopt;
    r.ID_power_on = at->id;
    r.id_theta = r.il_theta;
  } else {
    std::tie(r.ID_power_on, r.id_theta) = worst(true, &SourcePowerOnPeaks::id);
  }
  std::tie(r.VC_power_on, r.vc_theta) = worst(true, &SourcePowerOnPeaks::vc);
  std::tie(r.VC_power_on_no_load, r.vc_no_load_theta) = worst(false, &SourcePowerOnPeaks::vc);
  const Figure reverse = &SourcePowerOnPeaks::reverse;
  r.reverse_with_load = with_load[best_of(with_load, reverse)].reverse >
                        without_load[best_of(without_load, reverse)].reverse;
  std::tie(r.V_reverse, r.reverse_theta) = worst(r.reverse_with_load, reverse);
  if (failed) return std::nullopt;
  const SourceCircuit& c = circuit.circuit;
  const double no_load_output =
      c.V * CrestOverPhasePeak(c.source.kind) - DiodesInPath(c.source.kind) * c.source.diode_drop;
  r.VC_power_on_no_load = std::max(r.VC_power_on_no_load, no_load_output);
  return r;
}

}  // namespace quembrel::design
