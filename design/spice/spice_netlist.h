// The filter as a SPICE netlist for ngspice: the rectifier, the parts and the
// load, with the measurements that compare a simulation with the design. The
// one place that writes the circuit; it runs unchanged in `ngspice -b
// FILE.cir` and prints each measurement as "name = value".
//
// The rectifier, one of three:
//   ideal         for m >= 2, m sine sources at fc/m, evenly spaced in
//                 phase, each through a diode to the filter's input (a star
//                 rectifier: its output is the highest phase); for m = 1 one
//                 source at fc, one diode and a freewheeling diode, without
//                 which a choke-input half-wave rectifier would not give the
//                 half-wave voltage. The crest is the ideal rectifier's for Eo.
//   scaled        when Em1 is not the ideal rectifier's: the waveform the
//                 design assumes, Eo + s·(ideal − Eo) with s = Em1/IdealEm1
//                 (rectifier.h), as one behavioural source of the highest
//                 phase cosine, through one diode so that the choke current
//                 cannot reverse.
//   real          when a SpiceSource is given: its secondary phases (sines at
//                 the mains frequency through their winding resistance and
//                 leakage inductance) into the kind's diodes (source.h), each
//                 diode a near-ideal one in series with a source of its drop
//                 and a resistor of its resistance; m and fc are then the
//                 source's.
// t = 0 is at the crest of the rectifier's output: of phase 1's cosine.
// The near-ideal diodes stay small against the circuit: their resistance is
// 1e-4 of the smaller of Rn and √(L/C), and their drop about 1e-3 of Eo
// (N·Vt at most 4e-5·Eo), so that neither the steady state nor the power-on
// resonance feels them. Gear integration: the trapezoidal rule rings on the
// diodes' switching at high q.
//
// Two runs, in a .control block:
//   steady state  from the design's own periodic state (so that the
//                 network's slow natural response need not die out first),
//                 measured over the last whole periods: vdc, ilmin, ilmax,
//                 ilrms, icrms, and the fundamental's cosine and sine parts
//                 at the input (ci, si) and output (co, so), with
//                 q_sim = √(ci² + si²) / √(co² + so²); with a real source
//                 also diode 1's average, RMS and peak current (id_avg,
//                 id_rms, id_peak), its highest reverse voltage (vrev) and
//                 phase 1's winding RMS current (isec_rms)
//   power-on      from discharged parts at the supply's crest (a real
//                 source at power_on_degrees after it), the load connected:
//                 vcon and ilon, the highest output voltage and choke
//                 current; with a real source idon and vrevon, the highest
//                 current and reverse voltage of any diode
#pragma once

#include <optional>
#include <string>

#include "design/model/source.h"

namespace quembrel::design {

// The real rectifier: the source's parameters and the secondary's peak phase
// voltage (phase-to-neutral: each half of a centre-tapped winding, the whole
// winding of a single-phase bridge).
struct SpiceSource {
  SourceParameters parameters;
  double V = 0;  // V, peak
};

struct SpiceCircuit {
  double m = 2, fc = 100, Eo = 12;
  std::optional<double> Em1;  // V; none: the ideal rectifier's
  std::optional<SpiceSource> source;
  double L = 0, C = 0, Rn = 0;
  std::optional<double> Rd, Cd;     // the damping branch, when proposed
  double choke_resistance = 0;      // ohm, in series with L
  double esr = 0;                   // ohm, in series with C
  double start_i = 0, start_u = 0;  // the steady state at t = 0: A, V
  int periods = 40;                 // ripple periods simulated in steady state
  int measured_periods = 10;        // the last ones, measured
  double power_on_seconds = 0;      // 0: no power-on run
  // With a real source, the power-on run's switch-on instant: degrees of the
  // mains after phase 1's crest.
  double power_on_degrees = 0;
  std::string title;  // comment lines naming the inputs and the design
  // Where ngspice writes time, output voltage and choke current of each run
  // (wrdata), for charts; none when empty.
  std::string steady_data, power_on_data;
};

// fc, or the real source's m times its mains frequency.
double RippleFrequency(const SpiceCircuit& circuit);
// Em1 over the ideal rectifier's, s; 1 when Em1 is none.
double SourceScale(const SpiceCircuit& circuit);

std::string SpiceNetlist(const SpiceCircuit& circuit);

}  // namespace quembrel::design
