/*
 * Simulates a design in ngspice and gives back its measured figures with the two waveforms behind
 * them. SimulateDesign turns the row into a circuit, has the netlist write two data files, and
 * reads figures and waveforms from that one run. A required figure or a waveform that cannot be
 * read turns the whole result into kNoResults, so Succeeded() means that all of them arrived.
 */
#include "design/spice/simulation.h"

#include "design/spice/verification.h"

#include <algorithm>
#include <variant>

#include "design/spice/spice_netlist.h"
#include "design/spice/wrdata.h"

namespace quembrel::design {
namespace {

constexpr const char* kSteadyFile = "steady.data";
constexpr const char* kPowerOnFile = "power_on.data";

// The netlist saves v(out) and i(L1), in that order.
bool ReadWaveform(const std::string& text, Waveform& waveform, std::string& reason) {
  auto parsed = ParseWrdata(text, 2);
  if (const auto* error = std::get_if<WrdataError>(&parsed)) {
    reason = error->message;
    return false;
  }
  auto& table = std::get<WrdataTable>(parsed);
  waveform.time = std::move(table.time);
  waveform.voltage = std::move(table.vectors[0]);
  waveform.current = std::move(table.vectors[1]);
  return true;
}

}  // namespace

// The binary search needs ascending times, and one offset cuts all three vectors, so they must be
// equally long. A start past the last sample gives an empty waveform.
Waveform WaveformFrom(const Waveform& waveform, double from) {
  const auto first = std::lower_bound(waveform.time.begin(), waveform.time.end(), from);
  const auto skip = first - waveform.time.begin();
  Waveform part;
  part.time.assign(first, waveform.time.end());
  part.voltage.assign(waveform.voltage.begin() + skip, waveform.voltage.end());
  part.current.assign(waveform.current.begin() + skip, waveform.current.end());
  return part;
}

Simulation SimulateDesign(const DesignRow& row, const SimulationOptions& options) {
  Simulation s;
  if (const auto refusal = SimulationRefusal(row)) {
    s.run.failure = NgspiceFailure::kFailed;
    s.run.reason = refusal->what();
    return s;
  }
  SpiceCircuit circuit = CircuitFor(row, options.circuit);
  // A smaller count is ignored. The measured window stays at the end of the longer run.
  if (options.steady_periods > circuit.periods) circuit.periods = options.steady_periods;
  circuit.steady_data = kSteadyFile;
  circuit.power_on_data = kPowerOnFile;
  NgspiceOptions run = options.run;
  run.wanted_files = {{kSteadyFile, kSteadyFile}, {kPowerOnFile, kPowerOnFile}};

  s.run = RunNgspice(SpiceNetlist(circuit), run);
  if (!s.Succeeded()) return s;
  // Clears what earlier steps filled in, so that a failure carries no half-read result.
  const auto no_results = [&s](std::string reason) {
    s.run.failure = NgspiceFailure::kNoResults;
    s.run.reason = std::move(reason);
    s.figures.reset();
    s.source.reset();
    s.steady = {};
    s.power_on = {};
    return s;
  };
  s.figures = FiguresFromRun(s.run);
  if (!s.figures) return no_results("ngspice did not print every measurement");
  if (row.source && !s.figures->source)
    return no_results("ngspice did not print every measurement of the source");
  s.source = SourceFiguresFromRun(s.run);
  std::string reason;
  if (!ReadWaveform(s.run.files[kSteadyFile], s.steady, reason))
    return no_results("ngspice's steady-state waveform is unreadable: " + reason);
  if (!ReadWaveform(s.run.files[kPowerOnFile], s.power_on, reason))
    return no_results("ngspice's power-on waveform is unreadable: " + reason);
  // The files are held in the waveforms now.
  s.run.files.clear();
  const double period = 1 / RippleFrequency(circuit);
  // With 40 periods at 100 Hz and 3 shown, the cut is at 37 * 0.01 = 0.37 s.
  s.steady = WaveformFrom(s.steady, (circuit.periods - options.shown_periods) * period);
  return s;
}

}  // namespace quembrel::design
