#include "design/model/source_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

#include "design/model/filter_network.h"
#include "design/model/rectifier.h"
#include "design/model/root_finding.h"

namespace quembrel::design {
namespace {

using std::numbers::pi;

struct Load {
  double m, omega, Rn, Eo, In, q;
  double esr = 0;  // C's, ohm: it bounds what any C smooths
};

// C for the asked q with the path's leakage in series with L, or none when
// that inductance alone smooths more than q.
std::optional<double> CapacitanceFor(const Load& load, double series_l) {
  const double x = load.omega * series_l / load.Rn;
  if (!(x < load.q)) return std::nullopt;
  const double y = 1 + std::sqrt(load.q * load.q - x * x);
  return y / (load.omega * load.omega * series_l);
}

class EmfSearch {
 public:
  EmfSearch(const Load& load, const SourceParameters& source, double choke_resistance, double esr)
      : load_(load), source_(source), choke_resistance_(choke_resistance), esr_(esr) {}

  struct Found {
    double V;
    SourceSteadyState steady;   // computed as if continuous
    double fundamental;         // the output's ripple, peak volts
    SourceHarmonics harmonics;  // as many as asked
  };
  // The EMF whose steady state gives Eo at the load, solved with the
  // switching instants; none when no steady state follows.
  std::optional<Found> For(double L, double C, int harmonics = 0) const {
    SourceNetwork network(SourceCircuit{source_, 0, L, C, load_.Rn, choke_resistance_, esr_});
    if (!network.SolveForEo(load_.Eo)) return std::nullopt;
    return Found{network.V(), network.Figures(), network.OutputFundamental(),
                 harmonics > 0 ? network.Harmonics(harmonics) : SourceHarmonics{}};
  }
  SourceCircuit Circuit(double V, double L, double C) const {
    return {source_, V, L, C, load_.Rn, choke_resistance_, esr_};
  }

 private:
  Load load_;
  SourceParameters source_;
  double choke_resistance_, esr_;
};

Load LoadOf(const Design& d) { return {d.m, d.omega, d.Rn, d.Eo, d.In, d.q}; }

void CheckPositive(std::string_view name, double value) {
  if (!std::isfinite(value) || !(value > 0))
    throw DesignError(std::nullopt,
                      std::string(name) + " is beyond the range of numbers for these inputs");
}

// Whether the kind keeps a path through leakage alone when L is 0: the
// bridge's overlap and the freewheeling diode put C right across the
// rectifier.
bool ChokeMayBeNone(const SourceParameters& s) {
  return s.leakage_inductance > 0 && s.kind != RectifierKind::kBridge &&
         s.kind != RectifierKind::kHalfWave;
}

// The root of f (the lowest choke current over In, −1 where no steady state
// follows) on its continuous side, by the secant in u = 1/(L + leakage)
// from start: with the leakage in series with the choke, f goes nearly as
// α − K·u, so from the model's first step the secant closes in a few steps.
// None where it does not (a failure, a step that leaves the range the model
// promises): the bracketing search decides then. f(L, tolerance) solves the
// steady state only as well as the step needs: far from the root, a part in
// 10^4 of the last value found. It ends where f is within enough of zero
// (of In: L to about that of itself).
template <typename F>
std::optional<double> SecantChoke(F&& f, double start, double leakage, double enough) {
  const double kEnough = enough;
  constexpr double kExact = SourceNetwork::kExact;
  const auto choke = [leakage](double u) { return 1 / u - leakage; };
  const auto within = [](double last) {
    return std::clamp(1e-4 * std::abs(last), SourceNetwork::kExact, 1e-7);
  };
  double u0 = 1 / (start + leakage), f0 = f(start, 1e-7);
  if (f0 == -1) return std::nullopt;
  // f = 1 − K·u through the first point.
  double u1 = u0 / std::clamp(1 - f0, 0.5, 2.0);
  for (int i = 0; i < 12; ++i) {
    if (!(choke(u1) > 0)) return std::nullopt;
    double tolerance = within(f0), f1 = f(choke(u1), tolerance);
    if (f1 == -1) return std::nullopt;
    if (f1 >= 0 && f1 <= kEnough && tolerance > kExact) f1 = f(choke(u1), tolerance = kExact);
    if (f1 >= 0 && f1 <= kEnough) return choke(u1);
    if (f1 == f0) return std::nullopt;
    double u2 = u1 - f1 * (u1 - u0) / (f1 - f0);
    if (!(u2 > 0.5 * u1 && u2 < 2 * u1)) return std::nullopt;
    // Where the secant cannot move u any more, the continuous side is a
    // rounding's step away.
    if (std::abs(u2 - u1) <= 1e-13 * u1) u2 = f1 < 0 ? u1 * (1 - 1e-12) : u1;
    u0 = u1, f0 = f1, u1 = u2;
  }
  return std::nullopt;
}

// The lowest choke current over In at which C1 leaves L1 as found: the
// choke's ripple current feels C by about 1/q, so a part in 10^9 of In is
// L1 to about that of itself.
constexpr double kContinuityEnough = 1e-9;
// And, where the rounds below end near a stiff overlap, down to this below
// zero: the steady state's rounding there, well within what Continuous
// allows.
constexpr double kContinuityRounding = 1e-10;
// q to a part in 10^9: far below any tolerance, and above the error of the
// output's fundamental (about 1e-10).
constexpr double kSmoothingEnough = 1e-9;

// The C at choke L whose exact steady state smooths by exactly q, by the
// secant on log C from start, the closed form's (log q goes nearly as
// (1 + 1/q)·log C); the network is left solved for it. Throws NoSteadyState
// where a C tried has none (at a critical choke, a smaller C may stop the
// current).
struct NoSteadyState {};
double ExactCapacitance(SourceNetwork& network, const Load& load, RectifierKind kind, double L,
                        double start) {
  constexpr double kEnough = kSmoothingEnough;
  const auto h = [&](double log_c) {
    network.SetFilter(L, std::exp(log_c));
    if (!network.SolveForEo(load.Eo)) throw NoSteadyState{};
    return std::log(SourceSmoothing(network, kind) / load.q);
  };
  double c0 = std::log(start), h0 = h(c0);
  if (std::abs(h0) <= kEnough) return start;
  double c1 = c0 - std::clamp(h0 / (1 + 1 / load.q), -0.7, 0.7);
  for (int i = 0; i < 30; ++i) {
    const double h1 = h(c1);
    if (std::abs(h1) <= kEnough || h1 == h0) return std::exp(c1);
    const double c2 = c1 - std::clamp(h1 * (c1 - c0) / (h1 - h0), -0.7, 0.7);
    c0 = c1, h0 = h1, c1 = c2;
    if (std::abs(c1 - c0) <= 1e-13) break;
  }
  // Only a q that no C reaches in the steady state leaves the secant here.
  if (!(std::abs(h(c1)) <= 1e-6))
    throw DesignError(std::nullopt,
                      load.esr > 0
                          ? "the capacitor's ESR caps the smoothing: no capacitance gives q in the "
                            "source's steady state for these inputs; lower q or the ESR"
                          : "no capacitance gives q in the source's steady state for these inputs");
  return std::exp(c1);
}

// Harmonics of the ripple that the branch's figures sum: the currents' fall
// as 1/k² beyond the filter's corner, so the rest is below a part in 10^5.
constexpr int kDampedHarmonics = 64;

// The branch across C, behind the source: the network without it gives the
// ripple's harmonics at C and in the choke; the EMF behind the path's whole
// inductance and resistance (the leakage, the choke, the windings and
// diodes) that drives them is taken as the branch leaves it, and each
// harmonic divides between C, the branch and the load as the linear filter
// divides it. What this leaves out is the branch's effect on the
// commutation, which moves with the choke current's ripple, itself changed
// by the branch only by about 1/q. C's branch is C with its ESR.
SourceDamped DampedBehindSource(const Design& design, const SourceParameters& source, double L,
                                double C, double choke_resistance, double esr,
                                const Damping& branch, const SourceHarmonics& h) {
  using Complex = std::complex<double>;
  const double Ls = L + PathLeakage(source);
  const double Rs = choke_resistance + WindingsInPath(source.kind) * source.winding_resistance +
                    DiodesInPath(source.kind) * source.diode_resistance;
  double ic2 = 0, icd2 = 0;
  Complex first_out = 0;
  for (std::size_t i = 0; i < h.vo.size(); ++i) {
    const Complex jw(0, static_cast<double>(i + 1) * design.omega);
    const Complex series = Rs + jw * Ls;
    const Complex emf = h.vo[i] + series * h.iL[i];
    const Complex branch_z = branch.Rd + 1.0 / (jw * branch.Cd);
    // C's admittance, jωC without an ESR as before.
    const Complex yc = esr == 0 ? jw * C : 1.0 / (esr + 1.0 / (jw * C));
    const Complex y = 1 / design.Rn + yc + 1.0 / branch_z;
    const Complex out = emf / (series * y + 1.0);
    if (i == 0) first_out = out;
    ic2 += std::norm(esr == 0 ? out * jw * C : out * yc) / 2;
    icd2 += std::norm(out / branch_z) / 2;
  }
  SourceDamped d{};
  d.q = design.Em1 / std::abs(first_out);
  d.IC_rms = std::sqrt(ic2);
  d.ICd_rms = std::sqrt(icd2);
  d.P_Rd = icd2 * branch.Rd;
  return d;
}

// L and C together, from the critical choke L with C in closed form: the
// lowest choke current at zero (a hair above it, so that rounding leaves it
// on the continuous side) and q as asked, by Broyden's method in log(L + Ls)
// and log C. The models start its Jacobian: the lowest current goes as
// 1 − K/(L + Ls), and q + 1 as ω²·(L + Ls)·C. None where a step leaves the
// model's range or no steady state follows; the network is left solved at
// the answer.
struct Joint {
  double L, C;
};
std::optional<Joint> CriticalJointly(SourceNetwork& network, const Load& load, RectifierKind kind,
                                     double leakage, double L, double C, bool solved) {
  constexpr double kAim = 3e-11, kQEnough = kSmoothingEnough;
  using Pair = std::array<double, 2>;
  const auto residual = [&](const Pair& x) -> std::optional<Pair> {
    const double choke = std::exp(x[0]) - leakage;
    if (!(choke > 0)) return std::nullopt;
    if (!solved) {
      network.SetFilter(choke, std::exp(x[1]));
      if (!network.SolveForEo(load.Eo)) return std::nullopt;
    }
    solved = false;
    return Pair{network.LowestChokeCurrent() / load.In - kAim,
                std::log(SourceSmoothing(network, kind) / load.q)};
  };
  // Where the network stands solved at L and C already, from there.
  Pair x{std::log(L + leakage), std::log(C)};
  auto f = residual(x);
  if (!f) return std::nullopt;
  const double slope = (load.q + 1) / load.q;
  // Near the critical choke the lowest current is In less the ripple's
  // swing, which C lowers as 1 − 1/(ω²LC): by about 1/q of itself. Where
  // the lowest point is at a commutation C moves it far less, and the step
  // in L that this guess asks for may take L below the critical choke: the
  // shorter steps below keep it above.
  std::array<Pair, 2> j{{{1 - (*f)[0], (1 - (*f)[0]) / load.q}, {slope, slope}}};
  for (int i = 0; i < 24; ++i) {
    const double lowest = (*f)[0] + kAim;
    if (lowest >= 0 && lowest <= kContinuityEnough && std::abs((*f)[1]) <= kQEnough)
      return Joint{std::exp(x[0]) - leakage, std::exp(x[1])};
    const double det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
    if (!(std::abs(det) > 0)) return std::nullopt;
    Pair step{-(j[1][1] * (*f)[0] - j[0][1] * (*f)[1]) / det,
              -(j[0][0] * (*f)[1] - j[1][0] * (*f)[0]) / det};
    if (!(std::abs(step[0]) < 0.5 && std::abs(step[1]) < 0.7)) return std::nullopt;
    // No steady state follows just below the critical choke: where a step
    // lands there, a shorter step in L, from the continuous side.
    Pair next{};
    std::optional<Pair> g;
    for (int shorter = 0; shorter < 8; ++shorter) {
      next = {x[0] + step[0], x[1] + step[1]};
      g = residual(next);
      if (g) break;
      step[0] /= 4;
    }
    if (!g) return std::nullopt;
    // J += (Δf − J·s)·sᵀ / sᵀs
    const double ss = step[0] * step[0] + step[1] * step[1];
    if (!(ss > 0)) return std::nullopt;
    for (int r = 0; r < 2; ++r) {
      const double miss = (*g)[r] - (*f)[r] - (j[r][0] * step[0] + j[r][1] * step[1]);
      j[r][0] += miss * step[0] / ss;
      j[r][1] += miss * step[1] / ss;
    }
    x = next, f = g;
  }
  return std::nullopt;
}

}  // namespace

double SourceSmoothing(const SourceNetwork& network, RectifierKind kind) {
  const int pulses = PulseCount(kind);
  const double em1 = IdealEm1(pulses, network.V() * CrestOverPhasePeak(kind) / CrestRatio(pulses));
  return em1 / network.OutputFundamental();
}

double SourceSmoothingFor(const Design& design, const SourceParameters& source, double L, double C,
                          double choke_resistance, double esr) {
  const auto found = EmfSearch(LoadOf(design), source, choke_resistance, esr).For(L, C);
  if (!found)
    throw DesignError(std::nullopt, "no steady state of the source follows for these parts");
  return design.Em1 / found->fundamental;
}

Design ComputeSourceDesign(const DesignInputs& inputs, const SourceParameters& source,
                           double choke_resistance, double esr) {
  const int pulses = PulseCount(source.kind);
  const double m = At(inputs, Input::kM);
  if (!std::isnan(m) && m != pulses)
    throw DesignError(Input::kM, "m must be " + std::to_string(pulses) + " for a " +
                                     std::string(RectifierKindName(source.kind)) +
                                     " rectifier, or -");
  for (const Input input : {Input::kEo, Input::kQ, Input::kIn})
    if (auto problem = CheckInput(input, At(inputs, input))) throw *problem;
  if (!(source.mains_hz > 0) || !std::isfinite(source.mains_hz))
    throw DesignError(std::nullopt, "the mains frequency must be greater than 0");

  Design d{};
  d.m = pulses;
  d.Eo = At(inputs, Input::kEo);
  d.In = At(inputs, Input::kIn);
  d.q = At(inputs, Input::kQ);
  d.omega = 2 * pi * pulses * source.mains_hz;
  d.Rn = d.Eo / d.In;
  CheckPositive("Rn", d.Rn);
  Load load = LoadOf(d);
  load.esr = esr;
  const double leakage = PathLeakage(source);

  // The lowest choke current over In for a choke L, C following for q; one
  // network for the whole search, each choke's solve starting from the
  // last one's.
  SourceNetwork network(SourceCircuit{source, 0, 0, 0, d.Rn, choke_resistance, esr});
  // C follows L as the closed form times ratio: the exact steady state's C
  // over the closed form's at the last L1, which L hardly moves.
  double ratio = 1;
  double solved = NAN;  // the choke of the network's last exact solve
  const auto lowest = [&](double L, double tolerance) -> std::optional<double> {
    const auto C = CapacitanceFor(load, L + leakage);
    if (!C) return std::nullopt;
    network.SetFilter(L, ratio * *C);
    solved = NAN;
    if (!network.SolveForEo(d.Eo, tolerance)) return std::nullopt;
    if (tolerance == SourceNetwork::kExact && ratio == 1) solved = L;
    return network.LowestChokeCurrent() / d.In;
  };
  // Below the critical choke the pieces may not close at all: as far from
  // continuous conduction as a negative current.
  const auto g_within = [&](double L, double tolerance) {
    return lowest(L, tolerance).value_or(-1);
  };
  const auto g = [&](double L) { return g_within(L, SourceNetwork::kExact); };

  // The ideal rectifier's critical inductance, less the leakage, to start.
  const auto ideal_x = CriticalX(MakeRectifierWaveform(pulses, IdealEm1(pulses, 1)), d.q);
  const double ideal_l1 = ideal_x ? *ideal_x * d.Rn / d.omega : d.Rn / d.omega;
  const double start = std::max(ideal_l1 - leakage, 0.05 * ideal_l1);

  // Whether the leakage alone keeps the current continuous: a leakage well
  // below the ideal critical choke cannot, and there the solve at no choke
  // would mostly fail, slowly; it waits until the search asks for it.
  const bool may_be_none = ChokeMayBeNone(source);
  double at_none = NAN;
  const auto none = [&] {
    if (std::isnan(at_none)) at_none = g(0);
    return at_none;
  };
  bool leakage_suffices = may_be_none && leakage > 0.5 * ideal_l1 && none() >= 0;
  const auto find_choke = [&](double from, double enough) {
    double L1 = 0;
    const auto secant =
        leakage_suffices ? std::nullopt : SecantChoke(g_within, from, leakage, enough);
    if (secant) {
      L1 = *secant;
    } else if (!leakage_suffices) {
      // The lowest current goes nearly as 1 − K/L: (1 − f)·L aims at the root,
      // a little beyond it to bracket it. Where that model fails to bracket in
      // a few steps, the steps double or halve.
      constexpr int kModelSteps = 8;
      double high = from, low = from;
      double f_high = g(high), f_low = f_high;
      if (f_high < 0) {
        for (int i = 0; i < 40 + kModelSteps && f_high < 0; ++i) {
          low = high, f_low = f_high;
          high *= i < kModelSteps ? std::clamp((1 - f_high) * 1.05, 1.05, 2.0) : 2;
          f_high = g(high);
        }
        if (f_high < 0)
          throw DesignError(std::nullopt,
                            "no inductance keeps the choke current continuous for these inputs");
      } else {
        // A choke a millionth of the ideal one's is none: the resistance (or
        // the leakage) alone keeps the current continuous. Below it only the
        // rounding of a stiff network would decide where the search ends.
        for (int i = 0; i < 60 + kModelSteps && f_low >= 0 && low > 1e-6 * from; ++i) {
          high = low, f_high = f_low;
          low *= i < kModelSteps ? std::clamp((1 - f_low) * 0.95, 0.5, 0.95) : 0.5;
          f_low = g(low);
        }
        if (f_low >= 0 && may_be_none) {
          leakage_suffices = none() >= 0;
          low = 0, f_low = at_none;
        }
        if (f_low >= 0 && !leakage_suffices)
          throw DesignError(
              std::nullopt,
              "any choke, however small, keeps the choke current continuous for these "
              "inputs: there is no critical inductance");
      }
      if (leakage_suffices) {
        L1 = 0;
      } else if (low == 0) {
        L1 = BracketedRoot(g, low, high, f_low, f_high, 1e-11 * high);
      } else {
        // In 1/L the lowest current is nearly a straight line.
        const auto by_inverse = [&](double u) { return g(1 / u); };
        L1 = 1 / BracketedRoot(by_inverse, 1 / high, 1 / low, f_high, f_low, 1e-11 / high);
      }
      // Conduction is continuous on the root's side.
      for (int i = 0; i < 8 && L1 > 0 && g(L1) < 0; ++i) L1 *= 1 + 1e-10;
    }
    return L1;
  };
  // Roughly: the joint solve below ends it.
  double L1 = find_choke(start, 1e-6);
  if (!CapacitanceFor(load, L1 + leakage))
    throw DesignError(std::nullopt,
                      "the leakage inductance alone smooths more than q: lower the leakage or "
                      "raise q");
  // C1 for the asked q in the exact steady state, L1 and C1 solved together
  // from the critical choke with C in closed form; where that fails, C is
  // found at L1, and L1 again with C scaled as found, until they agree (the
  // choke's ripple current feels C by about 1/q).
  double C1 = NAN;
  if (L1 == 0) {
    try {
      C1 = ExactCapacitance(network, load, source.kind, 0, *CapacitanceFor(load, leakage));
    } catch (const NoSteadyState&) {
      throw DesignError(std::nullopt, "no steady state of the source follows for these inputs");
    }
  } else if (const auto joint =
                 CriticalJointly(network, load, source.kind, leakage, L1,
                                 *CapacitanceFor(load, L1 + leakage), solved == L1)) {
    L1 = joint->L, C1 = joint->C;
  } else {
    // From the continuous side: a choke at which C for q stops the current
    // goes halfway back to the last one at which it did not, and where no
    // round ends at the critical choke within the rounds, that last one is
    // L1 (a hair above the critical choke, C1 still exact).
    double good_L = NAN, good_C = NAN;
    bool at_good = false;
    for (int round = 0; round < 40; ++round) {
      const double closed = *CapacitanceFor(load, L1 + leakage);
      try {
        C1 = ExactCapacitance(network, load, source.kind, L1, ratio * closed);
      } catch (const NoSteadyState&) {
        at_good = false;
        L1 = std::isnan(good_L) ? L1 * (1 + 1e-3) : (L1 + good_L) / 2;
        continue;
      }
      ratio = C1 / closed;
      const double f = network.LowestChokeCurrent() / d.In;
      at_good = f >= -kContinuityRounding;
      if (at_good) {
        good_L = L1, good_C = C1;
        if (f <= kContinuityEnough) break;
      }
      L1 = find_choke(L1, 1e-12);
      at_good = false;
    }
    if (std::isnan(good_L))
      throw DesignError(std::nullopt, "no steady state of the source follows for these inputs");
    L1 = good_L, C1 = good_C;
    if (!at_good) {
      network.SetFilter(L1, C1);
      if (!network.SolveForEo(d.Eo))
        throw DesignError(std::nullopt, "no steady state of the source follows for these inputs");
    }
  }
  d.L1 = L1;
  d.C1 = C1;
  d.Ff = 1 / (2 * pi * std::sqrt((d.L1 + leakage) * d.C1));
  // The network stands solved at L1 and C1.
  d.Em1 = IdealEm1(pulses, network.V() * CrestOverPhasePeak(source.kind) / CrestRatio(pulses));
  CheckPositive("C1", d.C1);
  CheckPositive("Ff", d.Ff);
  CheckPositive("Em1", d.Em1);
  return d;
}

SourceRatings RateSource(const Design& design, const SourceParameters& source, double L, double C,
                         double choke_resistance, double esr, const FilterRatings& filter) {
  const Load load = LoadOf(design);
  EmfSearch emf(load, source, choke_resistance, esr);
  const auto found = emf.For(L, C, filter.damping ? kDampedHarmonics : 0);
  if (!found)
    throw DesignError(std::nullopt, "no steady state of the source follows for these parts");
  const double V = found->V;
  const SourceSteadyState& steady = found->steady;
  if (!Continuous(steady))
    throw DesignError(std::nullopt,
                      "the choke current falls to zero with these parts: conduction is not "
                      "continuous at In");
  SourceRatings r{};
  r.parameters = source;
  r.V = V;
  r.steady = steady;
  r.V_secondary_rms = V / std::sqrt(2.0);
  r.I_secondary_rms = steady.I_winding_rms;
  r.S_transformer = PhaseWindings(source.kind) * r.V_secondary_rms * r.I_secondary_rms;
  r.ID_avg = steady.ID_avg;
  r.ID_rms = steady.ID_rms;
  r.ID_peak = steady.ID_peak;
  r.overlap_deg = steady.overlap * 180 / pi;
  r.Eo_no_load =
      V * CrestOverPhasePeak(source.kind) - DiodesInPath(source.kind) * source.diode_drop;
  PowerOnCircuit on_circuit{emf.Circuit(V, L, C), 0, 0};
  if (filter.damping) {
    on_circuit.Rd = filter.damping->Rd;
    on_circuit.Cd = filter.damping->Cd;
  }
  const std::optional<SourcePowerOn> on = WorstSourcePowerOn(on_circuit);
  if (!on) throw DesignError(std::nullopt, "the source's power-on has no solution for these parts");
  r.power_on = *on;
  // The transient's peaks, or the steady state's where it does not rise above them.
  r.IL_power_on = std::max(on->IL_power_on, steady.IL_peak);
  r.ID_power_on = std::max(on->ID_power_on, steady.ID_peak);
  r.VC_power_on = std::max(on->VC_power_on, steady.Eo);
  r.VC_power_on_no_load = std::max(on->VC_power_on_no_load, r.Eo_no_load);
  CheckPositive("IL_power_on", r.IL_power_on);
  CheckPositive("ID_power_on", r.ID_power_on);
  CheckPositive("VC_power_on", r.VC_power_on);
  CheckPositive("VC_power_on_no_load", r.VC_power_on_no_load);
  // Beside the power-on transients, the states held for good: no load at the
  // crest, and the load removed in steady state (the lossless network's
  // highest voltage). An idle star diode's anode swings to −V; an idle
  // bridge's floating terminal may sit at a rail, and while a pair conducts
  // the others block the line less a drop.
  const double held = std::max(r.Eo_no_load, filter.VC_load_removed);
  switch (source.kind) {
    case RectifierKind::kHalfWave:
    case RectifierKind::kCentreTap:
    case RectifierKind::kStar3:
      r.V_reverse = std::max(on->V_reverse, held + V);
      break;
    case RectifierKind::kBridge:
    case RectifierKind::kBridge6:
      r.V_reverse = std::max({on->V_reverse, held + source.diode_drop,
                              V * CrestOverPhasePeak(source.kind) - source.diode_drop});
      break;
  }
  r.leakage_suffices = L == 0;
  // Measured on the design's Em1, as the netlist measures it for these parts.
  r.q = design.Em1 / found->fundamental;
  if (filter.damping)
    r.damped = DampedBehindSource(design, source, L, C, choke_resistance, esr, *filter.damping,
                                  found->harmonics);
  return r;
}

}  // namespace quembrel::design
