// The filter as a SPICE netlist for ngspice: the ideal rectifier, the parts
// and the load, with the measurements that compare a simulation with the
// design. The one place that writes the circuit; it runs unchanged in
// `ngspice -b FILE.cir` and prints each measurement as "name = value".
//
// The rectifier: for m >= 2, m sine sources at fc/m, evenly spaced in phase,
// each through a diode to the filter's input (a star rectifier: its output is
// the highest phase); for m = 1 one source at fc, one diode and a
// freewheeling diode, without which a choke-input half-wave rectifier would
// not give the half-wave voltage. The crest is the ideal rectifier's for Eo;
// t = 0 is at the crest. The diodes are near-ideal (a forward drop of a few
// millivolts), stated in the netlist.
//
// Two runs, in a .control block:
//   steady state  from the design's own periodic state (so that the
//                 network's slow natural response need not die out first),
//                 measured over the last whole periods: vdc, ilmin, ilmax,
//                 ilrms, icrms, and the fundamental's cosine and sine parts
//                 at the input (ci, si) and output (co, so), with
//                 q_sim = √(ci² + si²) / √(co² + so²)
//   power-on      from discharged parts at the supply's crest, the load
//                 connected: vcon and ilon, the highest output voltage and
//                 choke current
#pragma once

#include <optional>
#include <string>

namespace quembrel::design {

struct SpiceCircuit {
  double m = 2, fc = 100, Eo = 12;
  double L = 0, C = 0, Rn = 0;
  std::optional<double> Rd, Cd;     // the damping branch, when proposed
  double choke_resistance = 0;      // ohm, in series with L
  double esr = 0;                   // ohm, in series with C
  double start_i = 0, start_u = 0;  // the steady state at t = 0: A, V
  int periods = 40;                 // ripple periods simulated in steady state
  int measured_periods = 10;        // the last ones, measured
  double power_on_seconds = 0;      // 0: no power-on run
  std::string title;                // comment lines naming the inputs and the design
  // Where ngspice writes time, output voltage and choke current of each run
  // (wrdata), for charts; none when empty.
  std::string steady_data, power_on_data;
};

std::string SpiceNetlist(const SpiceCircuit& circuit);

}  // namespace quembrel::design
