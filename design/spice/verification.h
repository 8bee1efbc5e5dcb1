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
  double choke_resistance = 0;        // ohm, the choke's winding
  double esr = 0;                     // ohm, the capacitor's series resistance
  std::optional<SpiceSource> source;  // the real rectifier; none: the design's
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

// What a run with a real source measured of it (spice_netlist.h): diode 1's
// currents and reverse voltage, phase 1's winding current, the DC output and,
// at power-on, the highest current and reverse voltage of any diode. Each
// none when not measured.
struct SourceFigures {
  std::optional<double> id_avg, id_rms, id_peak;  // A
  std::optional<double> vrev;                     // V, the highest reverse voltage
  std::optional<double> isec_rms;                 // A
  std::optional<double> vdc;                      // V
  std::optional<double> idon;                     // A, at power-on
  std::optional<double> vrevon;                   // V, at power-on
};

// None when the run measured nothing of a source.
std::optional<SourceFigures> SourceFiguresFromRun(const NgspiceRun& run);

struct Verification {
  NgspiceRun run;
  SimulationVerdict verdict;            // of a run that succeeded
  std::optional<SourceFigures> source;  // with a real source
  bool Contradicts() const { return verdict.Contradicts(); }
  bool Agrees() const { return verdict.Agrees(); }
};

// Simulates the row's circuit and sets row.simulated when the run succeeded.
Verification VerifyDesign(DesignRow& row, const CircuitOptions& circuit = {},
                          const NgspiceOptions& run = {});

}  // namespace quembrel::design
