// The filter as a SPICE netlist for ngspice: the ideal rectifier, the parts
// and the load, with the measurements that compare a simulation with the
// design. The one place that writes the circuit.
//
// The rectifier: for m >= 2, m sine sources at fc/m, evenly spaced in phase,
// each through a diode to the filter's input (a star rectifier: its output is
// the highest phase); for m = 1 one source at fc, one diode and a
// freewheeling diode, without which a choke-input half-wave rectifier would
// not give the half-wave voltage. The crest is the ideal rectifier's for Eo;
// t = 0 is at the crest. The diodes are near-ideal (a forward drop of a few
// millivolts), stated in the netlist.
//
// The steady-state run starts from the design's own periodic state, so that
// the network's slow natural response does not have to die out first, and
// measures over the last whole periods: vdc, ilmin, ilmax, ilrms, icrms, and
// the fundamental's cosine and sine parts at the input (ci, si) and output
// (co, so), from which q = √(ci² + si²) / √(co² + so²).
#pragma once

#include <optional>
#include <string>

namespace quembrel::design {

struct SpiceCircuit {
  double m, fc, Eo;
  double L, C, Rn;
  std::optional<double> Rd, Cd;  // the damping branch, when proposed
  double choke_resistance = 0;   // ohm, in series with L
  double esr = 0;                // ohm, in series with C
  double start_i, start_u;       // the state at t = 0: A, V
  int periods = 40;              // ripple periods simulated
  int measured_periods = 10;     // the last ones, measured
  std::string title;             // comment lines naming the inputs and the design
};

std::string SpiceNetlist(const SpiceCircuit& circuit);

}  // namespace quembrel::design
