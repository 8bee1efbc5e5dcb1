/*
 * Writes the circuit top to bottom as netlist text: sources and diodes, choke, capacitor, optional
 * damping branch, load, then the analysis and its measurements. The parts meet at the nodes "in"
 * and "out", and the measurements refer to L1, VIC and the f-nodes by name, so a renamed element
 * must be renamed there as well.
 */
#include "design/spice_netlist.h"

#include "design/engineering_notation.h"
#include "design/rectifier.h"

namespace quembrel::design {
namespace {

std::string Number(double value) { return ShortestText(value); }

}  // namespace

std::string SpiceNetlist(const SpiceCircuit& c) {
  const int m = static_cast<int>(c.m);
  const double crest = CrestRatio(c.m) * c.Eo;
  const double period = 1 / c.fc;
  // With the default counts at 100 Hz, the run stops at 0.4 s, is measured from 0.3 s, and has a
  // step of 25 us.
  const double stop = c.periods * period;
  const double from = (c.periods - c.measured_periods) * period;
  const double step = period / 400;
  std::string n;
  // ngspice takes a netlist's first line as its title, so nothing may be written before this one.
  n += "* Quembrel: L-section filter behind an ideal " + std::to_string(m) + "-pulse rectifier\n";
  if (!c.title.empty()) n += c.title;
  n += ".model DIDEAL D(IS=1e-9 N=0.05 RS=1e-4)\n";
  if (m == 1) {
    n += "V1 p1 0 SIN(0 " + Number(crest) + " " + Number(c.fc) + " 0 0 90)\n";
    n += "D1 p1 in DIDEAL\n";
    n += "DF 0 in DIDEAL\n";
  } else {
    const double supply = c.fc / m;
    // The phase angle puts the crest of source k at k / fc, one ripple period after the one
    // before. For m = 3 the angles are 90, -30 and -150 degrees.
    for (int k = 0; k < m; ++k) {
      const std::string phase = "p" + std::to_string(k + 1);
      n += "V" + std::to_string(k + 1) + " " + phase + " 0 SIN(0 " + Number(crest) + " " +
           Number(supply) + " 0 0 " + Number(90 - 360.0 * k / m) + ")\n";
      n += "D" + std::to_string(k + 1) + " " + phase + " in DIDEAL\n";
    }
  }
  // A winding resistance needs a node of its own, lr, between choke and output; without one the
  // choke ends at out directly.
  const bool rl = c.choke_resistance > 0;
  n += "L1 in " + std::string(rl ? "lr" : "out") + " " + Number(c.L) + " IC=" + Number(c.start_i) +
       "\n";
  if (rl) n += "RL lr out " + Number(c.choke_resistance) + "\n";
  // A 0 V source serves as an ammeter for icrms. It sits in the main capacitor's branch only, so
  // the damping branch's current is not counted.
  n += "VIC out cap 0\n";
  if (c.esr > 0) {
    n += "RESR cap esr " + Number(c.esr) + "\n";
    n += "C1 esr 0 " + Number(c.C) + " IC=" + Number(c.start_u) + "\n";
  } else {
    n += "C1 cap 0 " + Number(c.C) + " IC=" + Number(c.start_u) + "\n";
  }
  if (c.Rd && c.Cd) {
    n += "RD out damp " + Number(*c.Rd) + "\n";
    n += "CD damp 0 " + Number(*c.Cd) + " IC=" + Number(c.start_u) + "\n";
  }
  n += "RN out 0 " + Number(c.Rn) + "\n";
  // The fundamental at the input and output, as cosine and sine integrals.
  const std::string w = Number(2 * 3.141592653589793 * c.fc);
  // Over whole periods the direct part integrates to zero. The integrals are left unscaled, since
  // the same factor applies at input and output and cancels in their ratio.
  n += "BCI fci 0 V=v(in)*cos(" + w + "*time)\n";
  n += "BSI fsi 0 V=v(in)*sin(" + w + "*time)\n";
  n += "BCO fco 0 V=v(out)*cos(" + w + "*time)\n";
  n += "BSO fso 0 V=v(out)*sin(" + w + "*time)\n";
  // UIC starts the run from the IC= values instead of a computed operating point; the last number
  // caps the internal time step.
  n += ".tran " + Number(step) + " " + Number(stop) + " 0 " + Number(step) + " UIC\n";
  const std::string window = " FROM=" + Number(from) + " TO=" + Number(stop) + "\n";
  n += ".meas tran vdc AVG v(out)" + window;
  n += ".meas tran ilmin MIN i(L1)" + window;
  n += ".meas tran ilmax MAX i(L1)" + window;
  n += ".meas tran ilrms RMS i(L1)" + window;
  n += ".meas tran icrms RMS i(VIC)" + window;
  n += ".meas tran ci INTEG v(fci)" + window;
  n += ".meas tran si INTEG v(fsi)" + window;
  n += ".meas tran co INTEG v(fco)" + window;
  n += ".meas tran so INTEG v(fso)" + window;
  n += ".end\n";
  return n;
}

}  // namespace quembrel::design
