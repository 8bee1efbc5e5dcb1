// The real source (source.h) switched on into discharged parts: the mains'
// phase EMFs through their winding resistance and leakage inductance, the
// rectifier's diodes, the choke (with its resistance), C with the damping
// branch when there is one, and the load or none.
//
// The circuit starts from rest at the switch-on angle θ0 (radians of the
// mains after the crest of phase 1, whose EMF is V·cos θ): every current
// zero, every capacitor discharged. It is piecewise linear: while a set of
// diodes conducts (each a drop in series with its resistance), the state
// (the winding and choke currents, the capacitors' voltages) together with
// the supply's [1, cos θ, sin θ] obeys one homogeneous linear system, solved
// exactly by its matrix exponential. The set changes where a conducting
// diode's current falls to zero or an idle one's voltage reaches its drop;
// those instants are found on the exact solution, and the new set is the one
// that is consistent there (each conducting current rising or positive, each
// idle voltage below the drop); a set that opens and closes again within
// the finest step (switched on just where the path's EMF passes its drops,
// or a neighbouring phase's diode for an instant beside the one that takes
// over) is followed to its end by halving on its exact solution, rather
// than met again and again at one instant. When every diode stops, the
// capacitors discharge into the load until the rectified EMF, less the
// drops, rises above them again. Peaks between the solution's samples come from its
// value and slope at both ends.
//
// A winding without leakage or a choke of 0 H is a resistance in the
// network, not a state; each diode has at least 1e-6 of the smaller of Rn
// and √((L + Ls)/C) in series, so that two conducting diodes across the same
// nodes share their current (a single-phase bridge's four during the
// commutation) and a commutation without leakage has a definite, vanishing
// overlap.
//
// The worst instant of each figure: a grid of 12 switch-on angles over one
// ripple period (the circuit repeats after it, the diodes taking each other's
// places), the best of them refined by Brent's search for a maximum.
//
//   bridge on 50 Hz, 0.8 V diodes, 12 V at 2 A, q = 20, the design's parts,
//   no damping branch:
//     no winding resistance   -> IL_power_on 13.76 A (the ideal network's)
//     0.3 Ohm (5 % of Rn)     -> IL_power_on 11.66 A: the resistance damps
//   with the damping branch each proposes (Cd about 1.4 C): 16.28 A and 12.96 A
#pragma once

#include <optional>

#include "design/model/source_network.h"

namespace quembrel::design {

struct PowerOnCircuit {
  SourceCircuit circuit;  // the source, its EMF V, the parts and the load
  double Rd = 0, Cd = 0;  // the damping branch across C; Cd = 0 for none
};

// The highest values after switching on at θ0.
struct SourcePowerOnPeaks {
  double il;       // the choke current, A
  double id;       // the current of any one diode, A
  double vc;       // the capacitor's voltage, V
  double reverse;  // the reverse voltage of any one diode, V
};

// The circuit from rest at θ0, with the load or without it, watched past
// the first swing of the path's series RLC (L and the path's leakage, its
// resistances, C and Cd, the load): three quarters of its damped period, at
// most five time constants of its envelope, or where it does not swing,
// three times the instant of the current's peak; at least two ripple
// periods; without the load a mains period more, for the pulse after the
// first one stops and for every phase to pass its trough while C holds its
// charge. None when the network has no solution (a set of diodes whose
// equations are singular).
//
// An idle diode's reverse voltage is its cathode's potential less its
// anode's. While every diode of a bridge blocks, its windings float: one of
// their terminals may then sit at either rail (held there by whatever leaks),
// so each diode is taken to block C's voltage and a drop.
std::optional<SourcePowerOnPeaks> SourcePowerOnFrom(const PowerOnCircuit& circuit, double theta0,
                                                    bool load);

// The worst switch-on instant of each figure; the instants are in [0, the
// ripple period), radians of the mains.
struct SourcePowerOn {
  double IL_power_on;          // A, with the load
  double ID_power_on;          // A, with the load: the diodes' surge current
  double VC_power_on;          // V, with the load
  double VC_power_on_no_load;  // V, at least the no-load output: later pulses creep up to it
  double il_theta, id_theta, vc_theta, vc_no_load_theta;
  // The highest reverse voltage, with the load or without it, whichever is
  // higher on the grid, and where.
  double V_reverse;
  double reverse_theta;
  bool reverse_with_load;
};
std::optional<SourcePowerOn> WorstSourcePowerOn(const PowerOnCircuit& circuit);

}  // namespace quembrel::design
