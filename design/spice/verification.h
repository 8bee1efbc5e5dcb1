// A design set beside a simulation of it in ngspice: the circuit for a
// design's parts (spice_netlist.h), the run (ngspice_run.h), the measured
// figures, and how they are judged (simulation_verdict.h).
#pragma once

#include <optional>
#include <string>

#include "design/spice/ngspice_run.h"
#include "design/spice/simulation_verdict.h"
#include "design/spice/spice_netlist.h"
#include "design/table/design_table.h"

namespace quembrel::design {

struct CircuitOptions {
  double choke_resistance = 0;  // ohm, the choke's winding
  double esr = 0;               // ohm, the capacitor's series resistance
};

// The circuit of the row's parts (the standard ones when chosen), with the
// damping branch when one is proposed, starting from the design's periodic
// state; its title names the inputs and the design.
SpiceCircuit CircuitFor(const DesignRow& row, const CircuitOptions& options = {});

// Why the row cannot be simulated (a rectifier of more than
// kMaxSimulatedPulses pulses, one source each), or none.
inline constexpr double kMaxSimulatedPulses = 48;
std::optional<DesignError> SimulationRefusal(const DesignRow& row);

// The netlist file quembrel-calc --netlist writes. Throws SimulationRefusal's
// DesignError.
std::string DesignNetlist(const DesignRow& row, const CircuitOptions& options = {});

// The figures of a finished run; none when a measurement is missing.
std::optional<SimulatedFigures> FiguresFromRun(const NgspiceRun& run);

struct Verification {
  NgspiceRun run;
  SimulationVerdict verdict;  // of a run that succeeded
  bool Contradicts() const { return verdict.Contradicts(); }
};

// Simulates the row's circuit and sets row.simulated when the run succeeded.
Verification VerifyDesign(DesignRow& row, const CircuitOptions& circuit = {},
                          const NgspiceOptions& run = {});

}  // namespace quembrel::design
