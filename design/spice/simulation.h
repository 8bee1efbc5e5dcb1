// A design simulated for people to look at: the figures ngspice measures
// (verification.h) and the waveforms behind them, the output voltage and the
// choke current over the last few ripple periods in steady state and over
// the power-on. The designer's Simulate runs this on a worker thread; it
// blocks for as long as ngspice runs, and options.run.cancel ends it early.
#pragma once

#include <optional>
#include <vector>

#include "design/spice/ngspice_run.h"
#include "design/spice/verification.h"
#include "design/table/design_table.h"

namespace quembrel::design {

struct Waveform {
  std::vector<double> time;     // s
  std::vector<double> voltage;  // the output, V
  std::vector<double> current;  // the choke's, A
};

struct SimulationOptions {
  CircuitOptions circuit;
  NgspiceOptions run;      // its wanted_files are the simulation's own
  int shown_periods = 3;   // the steady waveform's last ripple periods
  int steady_periods = 0;  // 0: the circuit's own; more only makes the run longer
};

struct Simulation {
  NgspiceRun run;  // failure and reason; kNoResults when a figure or waveform is missing
  std::optional<SimulatedFigures> figures;
  std::optional<SourceFigures> source;  // with a real source
  Waveform steady, power_on;
  bool Succeeded() const { return run.failure == NgspiceFailure::kNone; }
};

Simulation SimulateDesign(const DesignRow& row, const SimulationOptions& options = {});

// The part of a waveform from `from` seconds on.
Waveform WaveformFrom(const Waveform& waveform, double from);

}  // namespace quembrel::design
