#include "design/spice/spice_netlist.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "design/model/rectifier.h"
#include "design/model/source_network.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

using std::numbers::pi;

// SPICE expects a decimal point, so no separator chosen by the user is passed on here.
std::string Number(double value) { return ShortestText(value); }

// The thermal voltage ngspice's diode uses at its default 27 °C.
constexpr double kThermalVoltage = 0.025865;

// An s this close to 1 is the ideal rectifier's.
constexpr double kIdealScale = 1e-3;

// The near-ideal diode, small against the circuit's own impedances.
std::string DiodeModel(const SpiceCircuit& c) {
  const double z = c.L > 0 && c.C > 0 ? std::sqrt(c.L / c.C) : c.Rn;
  const double rs = 1e-4 * std::min(c.Rn, z);
  const double n = std::min(0.05, 4e-5 * c.Eo / kThermalVoltage);
  return ".model DIDEAL D(IS=1e-9 N=" + Number(n) + " RS=" + Number(rs) + ")\n";
}

void IdealRectifier(const SpiceCircuit& c, std::string& n) {
  const int m = static_cast<int>(c.m);
  const double crest = CrestRatio(c.m) * c.Eo;
  if (m == 1) {
    n += "V1 p1 0 SIN(0 " + Number(crest) + " " + Number(c.fc) + " 0 0 90)\n";
    n += "D1 p1 in DIDEAL\n";
    n += "* freewheeling diode: the half-wave voltage with a choke input\n";
    n += "DF 0 in DIDEAL\n";
    return;
  }
  const double supply = c.fc / m;
  for (int k = 0; k < m; ++k) {
    const std::string phase = "p" + std::to_string(k + 1);
    n += "V" + std::to_string(k + 1) + " " + phase + " 0 SIN(0 " + Number(crest) + " " +
         Number(supply) + " 0 0 " + Number(90 - 360.0 * k / m) + ")\n";
    n += "D" + std::to_string(k + 1) + " " + phase + " in DIDEAL\n";
  }
}

// Eo + s·(ideal − Eo): the ideal output is the highest phase cosine (for
// m = 1 the positive half of one), scaled around Eo.
void ScaledRectifier(const SpiceCircuit& c, double s, std::string& n) {
  const int m = static_cast<int>(c.m);
  const double crest = CrestRatio(c.m) * c.Eo;
  const std::string w = Number(2 * pi * c.fc / m);
  std::string highest = m == 1 ? "0" : "cos(" + w + "*time)";
  for (int k = m == 1 ? 0 : 1; k < m; ++k)
    highest = "max(" + highest + ", cos(" + w + "*time-" + Number(2 * pi * k / m) + "))";
  n += "* the design's rectifier voltage, s = " + Number(s) + "\n";
  n += "BR src 0 V=" + Number(c.Eo) + "+" + Number(s) + "*(" + Number(crest) + "*" + highest + "-" +
       Number(c.Eo) + ")\n";
  n += "D1 src in DIDEAL\n";
}

struct RealRectifier {
  std::vector<std::string> inductors;  // the leakage inductances, for the power-on run
  // Each winding's source and the phase of its sine, degrees: the power-on
  // run turns them to its switch-on instant.
  std::vector<std::pair<std::string, double>> sources;
  // Each diode's current (its drop's ammeter) and reverse voltage.
  std::vector<std::string> currents, reverse;
};

// Each phase winding, each diode a near-ideal one in series with its drop
// (VFk, also the ammeter of its current) and resistance.
RealRectifier WriteRealRectifier(const SpiceCircuit& c, double start_i, std::string& n) {
  const SpiceSource& source = *c.source;
  const SourceParameters& p = source.parameters;
  RealRectifier real;
  const auto winding = [&](int k, const std::string& plus, const std::string& minus,
                           double phase_degrees, double current) {
    const std::string id = std::to_string(k);
    const bool r = p.winding_resistance > 0, l = p.leakage_inductance > 0;
    // No zero-volt source in series: ngspice stalls on one at a commutation.
    const std::string leakage = l ? "x" + id : plus;
    const std::string emf = r ? "w" + id : leakage;
    n += "VS" + id + " " + emf + " " + minus + " SIN(0 " + Number(source.V) + " " +
         Number(p.mains_hz) + " 0 0 " + Number(phase_degrees) + ")\n";
    real.sources.emplace_back("VS" + id, phase_degrees);
    if (r) n += "RW" + id + " " + emf + " " + leakage + " " + Number(p.winding_resistance) + "\n";
    if (l) {
      n += "LW" + id + " " + leakage + " " + plus + " " + Number(p.leakage_inductance) +
           " IC=" + Number(current) + "\n";
      real.inductors.push_back("LW" + id);
    }
  };
  const auto diode = [&](const std::string& id, const std::string& anode,
                         const std::string& cathode) {
    n += "D" + id + " " + anode + " d" + id + " DIDEAL\n";
    real.currents.push_back("i(VF" + id + ")");
    const auto node = [](const std::string& name) { return name == "0" ? "0" : "v(" + name + ")"; };
    real.reverse.push_back(node(cathode) + "-" + node(anode));
    const std::string end = p.diode_resistance > 0 ? "r" + id : cathode;
    n += "VF" + id + " d" + id + " " + end + " " + Number(p.diode_drop) + "\n";
    if (p.diode_resistance > 0)
      n += "RF" + id + " r" + id + " " + cathode + " " + Number(p.diode_resistance) + "\n";
  };
  switch (p.kind) {
    case RectifierKind::kHalfWave:
      winding(1, "p1", "0", 90, start_i);
      diode("1", "p1", "in");
      n += "* freewheeling diode: the half-wave voltage with a choke input\n";
      diode("F", "0", "in");
      break;
    case RectifierKind::kCentreTap:
      winding(1, "p1", "0", 90, start_i);
      winding(2, "p2", "0", -90, 0);
      diode("1", "p1", "in");
      diode("2", "p2", "in");
      break;
    case RectifierKind::kBridge:
      winding(1, "p1", "p2", 90, start_i);
      diode("1", "p1", "in");
      diode("2", "p2", "in");
      diode("3", "0", "p1");
      diode("4", "0", "p2");
      break;
    case RectifierKind::kStar3:
      for (int k = 0; k < 3; ++k) {
        const std::string phase = "p" + std::to_string(k + 1);
        winding(k + 1, phase, "0", 90 - 120 * k, k == 0 ? start_i : 0);
        diode(std::to_string(k + 1), phase, "in");
      }
      break;
    case RectifierKind::kBridge6:
      // A floating star point stalls ngspice at the commutations: 1 MOhm
      // holds it. At the crest of phase 1 the other two are equally low and
      // share the return current.
      n += "RNN nn 0 1e6\n";
      for (int k = 0; k < 3; ++k) {
        const std::string phase = "p" + std::to_string(k + 1);
        winding(k + 1, phase, "nn", 90 - 120 * k, k == 0 ? start_i : -start_i / 2);
        diode(std::to_string(k + 1), phase, "in");
        diode(std::to_string(k + 4), "0", phase);
      }
      break;
  }
  return real;
}

}  // namespace

double RippleFrequency(const SpiceCircuit& c) {
  return c.source ? PulseCount(c.source->parameters.kind) * c.source->parameters.mains_hz : c.fc;
}

double SourceScale(const SpiceCircuit& c) { return c.Em1 ? *c.Em1 / IdealEm1(c.m, c.Eo) : 1; }

std::string SpiceNetlist(const SpiceCircuit& c) {
  const bool real = c.source.has_value();
  const int m = real ? PulseCount(c.source->parameters.kind) : static_cast<int>(c.m);
  const double fc = RippleFrequency(c);
  const double s = SourceScale(c);
  const bool scaled = !real && std::abs(s - 1) > kIdealScale;
  const double period = 1 / fc;
  const double stop = c.periods * period;
  const double from = (c.periods - c.measured_periods) * period;
  const double step = period / 400;
  std::string n;
  if (real)
    n += "* Quembrel: L-section filter behind a " +
         std::string(RectifierKindName(c.source->parameters.kind)) + " rectifier\n";
  else
    n += "* Quembrel: L-section filter behind " +
         std::string(scaled ? "the design's " : "an ideal ") + std::to_string(m) +
         "-pulse rectifier\n";
  n += c.title;
  n += "* near-ideal diodes: resistance 1e-4 of min(Rn, sqrt(L/C)), drop about 1e-3 of Eo\n";
  n += DiodeModel(c);
  RealRectifier rectifier;
  if (real)
    rectifier = WriteRealRectifier(c, c.start_i, n);
  else if (scaled)
    ScaledRectifier(c, s, n);
  else
    IdealRectifier(c, n);
  const bool rl = c.choke_resistance > 0;
  // Where the source's leakage alone keeps the current continuous there is
  // no choke: a millionth of the leakage stands for it, so that its current
  // is still measured and ngspice has no inductor of zero henry.
  const double choke =
      c.L > 0 || !c.source ? c.L : 1e-6 * PathLeakage(c.source->parameters) + 1e-12;
  n += "L1 in " + std::string(rl ? "lr" : "out") + " " + Number(choke) +
       " IC=" + Number(c.start_i) + "\n";
  if (rl) n += "RL lr out " + Number(c.choke_resistance) + "\n";
  n += "* VIC measures the capacitor's current\n";
  n += "VIC out cap 0\n";
  if (c.esr > 0) {
    n += "RESR cap esr " + Number(c.esr) + "\n";
    n += "C1 esr 0 " + Number(c.C) + " IC=" + Number(c.start_u) + "\n";
  } else {
    n += "C1 cap 0 " + Number(c.C) + " IC=" + Number(c.start_u) + "\n";
  }
  const bool damped = c.Rd && c.Cd;
  if (damped) {
    n += "RD out damp " + Number(*c.Rd) + "\n";
    n += "CD damp 0 " + Number(*c.Cd) + " IC=" + Number(c.start_u) + "\n";
  }
  n += "RN out 0 " + Number(c.Rn) + "\n";
  n += "* the fundamental at the input and output, as cosine and sine integrals\n";
  const std::string w = Number(2 * pi * fc);
  n += "BCI fci 0 V=v(in)*cos(" + w + "*time)\n";
  n += "BSI fsi 0 V=v(in)*sin(" + w + "*time)\n";
  n += "BCO fco 0 V=v(out)*cos(" + w + "*time)\n";
  n += "BSO fso 0 V=v(out)*sin(" + w + "*time)\n";
  if (real) {
    // A near-ideal diode that stops the choke's last current within one time
    // step throws the input node, which holds no charge, to kilovolts: a
    // small capacitance there keeps it, and a resistance across the choke
    // damps the two critically, so that the node goes over to C's voltage
    // without overshoot when the diodes stop.
    if (c.L > 0) {
      const double cs = 1e-6 * c.C;
      n += "* the input's stray capacitance, critically damped across the choke\n";
      n += "CSN in 0 " + Number(cs) + "\n";
      n += "RSN in out " + Number(0.5 * std::sqrt(c.L / cs)) + "\n";
    }
    // A bridge's windings float while its diodes block: without a path to
    // ground for every node, and with the default tolerances, ngspice stalls
    // at the commutations ("Timestep too small"). 1 GOhm is far above every
    // impedance of the circuit.
    n += ".options method=gear rshunt=1e9 chgtol=1e-16 abstol=1e-9\n";
  } else {
    n += ".options method=gear\n";
  }
  n += ".control\n";
  n += "* steady state, from the design's periodic state\n";
  n += "tran " + Number(step) + " " + Number(stop) + " 0 " + Number(step) + " uic\n";
  const std::string window = " from=" + Number(from) + " to=" + Number(stop) + "\n";
  n += "meas tran vdc avg v(out)" + window;
  n += "meas tran ilmin min i(L1)" + window;
  n += "meas tran ilmax max i(L1)" + window;
  n += "meas tran ilrms rms i(L1)" + window;
  n += "meas tran icrms rms i(VIC)" + window;
  n += "meas tran ci integ v(fci)" + window;
  n += "meas tran si integ v(fsi)" + window;
  n += "meas tran co integ v(fco)" + window;
  n += "meas tran so integ v(fso)" + window;
  if (real && c.Em1) {
    // Behind windings the filter's input node lies after the leakage, which
    // the design counts in L: q is the ideal EMF's ripple over the output's.
    n += "let q_sim = " + Number(*c.Em1) + " * " + Number(stop - from) +
         " / (2 * sqrt(co*co + so*so))\n";
  } else {
    n += "let q_sim = sqrt(ci*ci + si*si) / sqrt(co*co + so*so)\n";
  }
  n += "print q_sim\n";
  if (real) {
    n += "* diode 1, from p1 to the filter's input, and phase 1's winding\n";
    n += "meas tran id_avg avg i(VF1)" + window;
    n += "meas tran id_rms rms i(VF1)" + window;
    n += "meas tran id_peak max i(VF1)" + window;
    n += "let reverse = v(in) - v(p1)\n";
    n += "meas tran vrev max reverse" + window;
    n += "meas tran isec_rms rms i(VS1)" + window;
  }
  if (!c.steady_data.empty()) n += "wrdata " + c.steady_data + " v(out) i(L1)\n";
  if (c.power_on_seconds > 0) {
    const double on_step = std::min(period / 200, c.power_on_seconds / 4000);
    if (real && c.power_on_degrees != 0) {
      n += "* power-on: discharged parts, switched on " + Number(c.power_on_degrees) +
           " degrees of the mains after the crest\n";
      for (const auto& [name, phase] : rectifier.sources)
        n += "alter @" + name + "[sin] = [ 0 " + Number(c.source->V) + " " +
             Number(c.source->parameters.mains_hz) + " 0 0 " + Number(phase + c.power_on_degrees) +
             " ]\n";
    } else {
      n += "* power-on: discharged parts, switched on at the supply's crest\n";
    }
    n += "alter L1 ic=0\n";
    n += "alter C1 ic=0\n";
    if (damped) n += "alter CD ic=0\n";
    for (const std::string& inductor : rectifier.inductors) n += "alter " + inductor + " ic=0\n";
    n += "tran " + Number(on_step) + " " + Number(c.power_on_seconds) + " 0 " + Number(on_step) +
         " uic\n";
    n += "meas tran vcon max v(out)\n";
    n += "meas tran ilon max i(L1)\n";
    if (real) {
      // The highest current and reverse voltage of any diode.
      std::string current = rectifier.currents.front(),
                  reverse = "(" + rectifier.reverse.front() + ")";
      for (std::size_t k = 1; k < rectifier.currents.size(); ++k) {
        current = "max(" + current + ", " + rectifier.currents[k] + ")";
        reverse = "max(" + reverse + ", " + rectifier.reverse[k] + ")";
      }
      n += "let diode_on = " + current + "\n";
      n += "let reverse_on = " + reverse + "\n";
      n += "meas tran idon max diode_on\n";
      n += "meas tran vrevon max reverse_on\n";
    }
    if (!c.power_on_data.empty()) n += "wrdata " + c.power_on_data + " v(out) i(L1)\n";
  }
  // Without it, batch mode reports a run with nothing to print as a failure.
  n += "quit 0\n";
  n += ".endc\n";
  n += ".end\n";
  return n;
}

}  // namespace quembrel::design
