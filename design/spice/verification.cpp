#include "design/spice/verification.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/model/filter_network.h"
#include "design/model/rectifier.h"
#include "design/model/source_network.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {

SpiceCircuit CircuitFor(const DesignRow& row, const CircuitOptions& options) {
  const Design& d = row.design;
  const FilterRatings& r = row.ratings;
  SpiceCircuit c;
  c.m = d.m;
  c.fc = d.omega / (2 * std::numbers::pi);
  c.Eo = d.Eo;
  c.Em1 = d.Em1;
  c.source = options.source;
  // A design for a real source is simulated with it,
  // switched on at the worst instant of IL_power_on, which the run is set beside.
  if (!c.source && row.source) {
    c.source = SpiceSource{row.source->parameters, row.source->V};
    c.power_on_degrees = row.source->power_on.il_theta * 180 / std::numbers::pi;
  }
  // One diode's and one winding's figures need whole periods of the supply.
  if (c.source) {
    const int pulses = PulseCount(c.source->parameters.kind);
    c.measured_periods = pulses * ((c.measured_periods + pulses - 1) / pulses);
    c.periods = std::max(c.periods, c.measured_periods + 30);
  }
  c.L = r.L;
  c.C = r.C;
  c.Rn = d.Rn;
  if (r.damping) {
    c.Rd = r.damping->Rd;
    c.Cd = r.damping->Cd;
  }
  c.choke_resistance = options.choke_resistance;
  c.esr = options.esr;
  // Behind a real source the leakage is in the choke's path.
  const double L = r.L + (c.source ? PathLeakage(c.source->parameters) : 0);
  // Behind the ideal rectifier the run starts from the lossy network's own
  // periodic state.
  const NetworkLosses losses =
      c.source ? NetworkLosses{} : NetworkLosses{c.choke_resistance / d.Rn, c.esr / d.Rn};
  const SteadyState steady(MakeRectifierWaveform(d.m, d.Em1 / d.Eo), d.omega * L / d.Rn,
                           d.omega * d.Rn * r.C, losses);
  const NetworkState start = steady.At(0);
  c.start_i = start.i * d.In;
  c.start_u = start.u * d.Eo;
  // The first swing of the resonance and two ripple periods hold the peaks.
  c.power_on_seconds = 2 * std::numbers::pi * std::sqrt(L * r.C) + 2 / c.fc;
  const auto si = [](double value, const char* unit) { return FormatEngineering(value, unit); };
  c.title = "* inputs: m " + ShortestText(d.m) + ", fc " + si(c.fc, "Hz") + ", Em1 " +
            si(d.Em1, "V") + ", Eo " + si(d.Eo, "V") + ", q " + ShortestText(d.q) + ", In " +
            si(d.In, "A") + "\n";
  c.title +=
      "* design: L1 " + si(d.L1, "H") + ", C1 " + si(d.C1, "F") + ", Rn " + si(d.Rn, "Ohm") + "\n";
  c.title += "* simulated parts: L " + si(r.L, "H") + ", C " + si(r.C, "F");
  if (r.damping)
    c.title += ", damping Rd " + si(r.damping->Rd, "Ohm") + " Cd " + si(r.damping->Cd, "F");
  c.title += "\n";
  return c;
}

std::optional<DesignError> SimulationRefusal(const DesignRow& row) {
  if (row.design.m <= kMaxSimulatedPulses) return std::nullopt;
  return DesignError(DesignError::Kind::kSimulation,
                     "the simulated rectifier has at most " +
                         std::to_string(static_cast<int>(kMaxSimulatedPulses)) +
                         " pulses, one source each",
                     Input::kM);
}

std::string DesignNetlist(const DesignRow& row, const CircuitOptions& options) {
  if (auto refusal = SimulationRefusal(row)) throw std::move(*refusal);
  return SpiceNetlist(CircuitFor(row, options));
}

std::optional<SimulatedFigures> FiguresFromRun(const NgspiceRun& run) {
  const auto get = [&run](const char* name, double& value) {
    const auto found = run.values.find(name);
    if (found == run.values.end() || !std::isfinite(found->second)) return false;
    value = found->second;
    return true;
  };
  SimulatedFigures f{};
  if (!(get("q_sim", f.q) && get("vdc", f.Eo) && get("ilmin", f.IL_min) &&
        get("ilmax", f.IL_peak) && get("ilrms", f.IL_rms) && get("icrms", f.IC_rms) &&
        get("vcon", f.VC_power_on) && get("ilon", f.IL_power_on)))
    return std::nullopt;
  // The reverse voltage of the steady state: the run's switch-on steps the
  // source into the leakage and the netlist's stray capacitance, which rings
  // for a few microseconds in a way the design's network, without that
  // capacitance, does not.
  SimulatedFigures::Source s{};
  if (get("isec_rms", s.I_secondary_rms) && get("id_avg", s.ID_avg) && get("id_rms", s.ID_rms) &&
      get("id_peak", s.ID_peak) && get("idon", s.ID_power_on) && get("vrev", s.V_reverse))
    f.source = s;
  return f;
}

std::optional<SourceFigures> SourceFiguresFromRun(const NgspiceRun& run) {
  const auto get = [&run](const char* name) -> std::optional<double> {
    const auto found = run.values.find(name);
    if (found == run.values.end() || !std::isfinite(found->second)) return std::nullopt;
    return found->second;
  };
  SourceFigures f;
  f.id_avg = get("id_avg");
  f.id_rms = get("id_rms");
  f.id_peak = get("id_peak");
  f.vrev = get("vrev");
  f.isec_rms = get("isec_rms");
  f.idon = get("idon");
  f.vrevon = get("vrevon");
  if (!(f.id_avg || f.id_rms || f.id_peak || f.vrev || f.isec_rms || f.idon || f.vrevon))
    return std::nullopt;
  f.vdc = get("vdc");
  return f;
}

Verification VerifyDesign(DesignRow& row, const CircuitOptions& circuit,
                          const NgspiceOptions& options) {
  Verification v;
  std::string netlist;
  try {
    netlist = DesignNetlist(row, circuit);
  } catch (const DesignError& error) {
    v.run.failure = NgspiceFailure::kFailed;
    v.run.reason = error.what();
    return v;
  }
  v.run = RunNgspice(netlist, options);
  if (v.run.failure != NgspiceFailure::kNone) return v;
  const std::optional<SimulatedFigures> figures = FiguresFromRun(v.run);
  if (!figures) {
    v.run.failure = NgspiceFailure::kNoResults;
    v.run.reason = "ngspice did not print every measurement";
    return v;
  }
  // A source was simulated: its figures are part of the comparison.
  if (row.source && !figures->source) {
    v.run.failure = NgspiceFailure::kNoResults;
    v.run.reason = "ngspice did not print every measurement of the source";
    return v;
  }
  row.simulated = figures;
  v.source = SourceFiguresFromRun(v.run);
  v.verdict = JudgeSimulation(row);
  return v;
}

}  // namespace quembrel::design
