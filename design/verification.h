// A design set beside a simulation of it in ngspice: the circuit for a
// design's parts (spice_netlist.h), the run (ngspice_run.h), the measured
// figures, and whether they contradict the design.
//
// A simulation contradicts the design when conduction is not continuous (the
// lowest choke current below −1 % of In: the design's L1 sits exactly on the
// edge, where the diodes' reverse current alone dips below zero) or when the
// simulated q is more than 3 % below the asked q.
#pragma once

#include <optional>
#include <string>

#include "design/design_table.h"
#include "design/ngspice_run.h"
#include "design/spice_netlist.h"

namespace quembrel::design {

struct CircuitOptions {
  double choke_resistance = 0;  // ohm, the choke's winding
  double esr = 0;               // ohm, the capacitor's series resistance
};

// The circuit of the row's parts (the standard ones when chosen), with the
// damping branch when one is proposed, starting from the design's periodic
// state; its title names the inputs and the design.
SpiceCircuit CircuitFor(const DesignRow& row, const CircuitOptions& options = {});

// The netlist file quembrel-calc --netlist writes. Throws DesignError for a
// rectifier of more than kMaxSimulatedPulses pulses.
inline constexpr double kMaxSimulatedPulses = 48;
std::string DesignNetlist(const DesignRow& row, const CircuitOptions& options = {});

inline constexpr double kContinuityTolerance = 0.01;  // of In
inline constexpr double kSmoothingTolerance = 0.03;   // of q

// The figures of a finished run; none when a measurement is missing.
std::optional<SimulatedFigures> FiguresFromRun(const NgspiceRun& run);

struct Verification {
  NgspiceRun run;
  bool continuous = false, smooths = false;
  bool Contradicts() const { return !continuous || !smooths; }
};

// Simulates the row's circuit and sets row.simulated when the run succeeded.
Verification VerifyDesign(DesignRow& row, const CircuitOptions& circuit = {},
                          const NgspiceOptions& run = {});

}  // namespace quembrel::design
