// The filter behind the real source (source.h): the mains' phase EMFs through
// their winding resistance and leakage inductance and the rectifier's diodes,
// then the choke L (with its resistance), C across the load Rn.
//
// While the choke conducts, the circuit is linear between the diodes'
// switching instants. Each ripple period holds a fixed sequence of linear
// pieces: the commutation overlap, where the outgoing and the incoming path
// both conduct (its current runs through the leakage inductance), and then
// one path alone; the half-wave rectifier has four (the phase alone, the
// overlap into the freewheeling diode, the freewheeling diode alone, the
// overlap back). Each piece is solved exactly: the state [commutating
// current, choke current, capacitor voltage] together with the supply's
// [1, cos θ, sin θ] obeys one homogeneous linear system, whose exponential
// (in closed form, source_piece.h) carries it across the piece. The piece
// boundaries are the instants where a diode starts (its voltage reaches the
// drop) or stops (its current reaches zero): they and the periodic state are
// solved together, Newton's method on the boundaries with their exact
// Jacobian around an exact periodic closure for each set of them. The pieces
// themselves are source_topology.h's.
//
// A leakage inductance below 1e-9 of the network's own is taken as that:
// the commutation it leaves lasts less than anything the figures show, and
// the same equations serve both.
#pragma once

#include <complex>
#include <memory>
#include <optional>
#include <vector>

#include "design/model/source.h"

namespace quembrel::design {

struct SourceCircuit {
  SourceParameters source;
  double V = 0;                 // peak EMF of one secondary phase, V
  double L = 0, C = 0, Rn = 0;  // the choke, the capacitor, the load
  double choke_resistance = 0;  // ohm
  double esr = 0;               // ohm, in series with C across the load
};

// The periodic steady state with continuous choke current, in SI units.
struct SourceSteadyState {
  double overlap;  // the commutation overlap, radians of the supply
  double Eo;       // DC at the load
  double IL_min, IL_peak, IL_rms;
  double IC_rms;
  double ID_avg, ID_rms, ID_peak;  // the most loaded diode
  double I_winding_rms;            // one secondary phase winding
};

// The ripple's harmonics 1…count over the ripple period, as complex peak
// amplitudes: x(t) = x̄ + Σ Re(a_k·e^{jkωt}).
struct SourceHarmonics {
  // The output's voltage (C's and the ESR's drop), the choke's current.
  std::vector<std::complex<double>> vo, iL;
};

// The steady state computed as if the choke conducted throughout (IL_min is
// negative where a real one would stop), or none when no periodic state is
// found.
std::optional<SourceSteadyState> SteadyStateAsIfContinuous(const SourceCircuit& circuit);

// The same steady state, kept for a search over nearby circuits: each solve
// starts from the last one's switching instants, and the EMF that gives a
// DC at the load is solved with them (the DC is linear in the EMF for given
// instants), so a search over L or the EMF costs a few Newton steps a
// circuit. The sampled figures are computed only when asked.
//
//   SourceNetwork network(circuit);          // circuit.V is not used
//   network.SolveForEo(12);                  // V such that the DC is 12 V
//   network.SetFilter(L2, C2);               // a nearby choke and capacitor
//   network.SolveForEo(12);                  // from the last instants
//   network.V(), network.LowestChokeCurrent(), network.Figures()
class SourceNetwork {
 public:
  explicit SourceNetwork(const SourceCircuit& circuit);
  ~SourceNetwork();
  SourceNetwork(SourceNetwork&&) noexcept;
  SourceNetwork& operator=(SourceNetwork&&) noexcept;

  void SetFilter(double L, double C);

  // Whether a periodic state with continuous conduction assumed was found;
  // after false the figures below are not valid.
  // The boundaries' conditions met to this, relative: the default is what
  // the arithmetic allows. A search far from its answer may ask for less.
  static constexpr double kExact = 1e-13;
  bool SolveForV(double V);
  bool SolveForEo(double Eo, double tolerance = kExact);

  double V() const;
  // The choke current's lowest point over the period, exactly (not from
  // samples): negative where a real choke would stop conducting.
  double LowestChokeCurrent() const;
  SourceSteadyState Figures() const;
  // The output's ripple fundamental, peak volts: what q is measured on.
  double OutputFundamental() const;
  SourceHarmonics Harmonics(int count) const;
  // Newton steps the last solve took (to hold the warm start to its promise).
  int Iterations() const;

 private:
  struct Solver;
  std::unique_ptr<Solver> solver_;
};

// Whether that steady state's choke current stays above zero, as the
// solution assumes, to rounding.
bool Continuous(const SourceSteadyState& s);

// The inductance in the choke's path while one path conducts: the leakage of
// one phase, two in series for a three-phase bridge.
double PathLeakage(const SourceParameters& source);

// The crest of the ideal rectified EMF over the phase's peak: √3 for a
// three-phase bridge (line to line), 1 otherwise.
double CrestOverPhasePeak(RectifierKind kind);

}  // namespace quembrel::design
