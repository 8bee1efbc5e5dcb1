/*
 * Writes the circuit and its measuring commands as one ngspice netlist: sources and diodes, the
 * filter with its optional parts, helper sources for the fundamental, then a control block. That
 * block runs the steady state first and, when a power-on time is given, a second transient from
 * discharged parts. The names given to the measurements are the ones under which the run's values
 * are later found.
 */
#include "design/spice/spice_netlist.h"

#include <algorithm>
#include <numbers>

#include "design/model/rectifier.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

// SPICE expects a decimal point, so no separator chosen by the user is passed on here.
std::string Number(double value) { return ShortestText(value); }

}  // namespace

std::string SpiceNetlist(const SpiceCircuit& c) {
  const int m = static_cast<int>(c.m);
  const double crest = CrestRatio(c.m) * c.Eo;
  const double period = 1 / c.fc;
  const double stop = c.periods * period;
  // Measuring covers only the last measured_periods, up to the end of the run.
  const double from = (c.periods - c.measured_periods) * period;
  const double step = period / 400;
  std::string n;
  n += "* Quembrel: L-section filter behind an ideal " + std::to_string(m) + "-pulse rectifier\n";
  n += c.title;
  n += "* near-ideal diodes: a forward drop of a few millivolts\n";
  n += ".model DIDEAL D(IS=1e-9 N=0.05 RS=1e-4)\n";
  if (m == 1) {
    n += "V1 p1 0 SIN(0 " + Number(crest) + " " + Number(c.fc) + " 0 0 90)\n";
    n += "D1 p1 in DIDEAL\n";
    n += "* freewheeling diode: the half-wave voltage with a choke input\n";
    n += "DF 0 in DIDEAL\n";
  } else {
    // Each phase runs at fc / m and lags the one before by 360 / m degrees, so a crest arrives
    // every ripple period. For m = 2 and fc = 100 Hz that is two 50 Hz sources at 90 and -90
    // degrees.
    const double supply = c.fc / m;
    for (int k = 0; k < m; ++k) {
      const std::string phase = "p" + std::to_string(k + 1);
      n += "V" + std::to_string(k + 1) + " " + phase + " 0 SIN(0 " + Number(crest) + " " +
           Number(supply) + " 0 0 " + Number(90 - 360.0 * k / m) + ")\n";
      n += "D" + std::to_string(k + 1) + " " + phase + " in DIDEAL\n";
    }
  }
  // The extra node lr exists only with a resistance; otherwise the choke connects straight to out,
  // which avoids a zero-ohm resistor.
  const bool rl = c.choke_resistance > 0;
  n += "L1 in " + std::string(rl ? "lr" : "out") + " " + Number(c.L) + " IC=" + Number(c.start_i) +
       "\n";
  if (rl) n += "RL lr out " + Number(c.choke_resistance) + "\n";
  n += "* VIC measures the capacitor's current\n";
  // A source of 0 V changes nothing in the circuit but gives ngspice a branch current to measure.
  n += "VIC out cap 0\n";
  if (c.esr > 0) {
    n += "RESR cap esr " + Number(c.esr) + "\n";
    n += "C1 esr 0 " + Number(c.C) + " IC=" + Number(c.start_u) + "\n";
  } else {
    n += "C1 cap 0 " + Number(c.C) + " IC=" + Number(c.start_u) + "\n";
  }
  // The branch needs both values; one alone leaves it out.
  const bool damped = c.Rd && c.Cd;
  if (damped) {
    n += "RD out damp " + Number(*c.Rd) + "\n";
    n += "CD damp 0 " + Number(*c.Cd) + " IC=" + Number(c.start_u) + "\n";
  }
  n += "RN out 0 " + Number(c.Rn) + "\n";
  n += "* the fundamental at the input and output, as cosine and sine integrals\n";
  const std::string w = Number(2 * std::numbers::pi * c.fc);
  n += "BCI fci 0 V=v(in)*cos(" + w + "*time)\n";
  n += "BSI fsi 0 V=v(in)*sin(" + w + "*time)\n";
  n += "BCO fco 0 V=v(out)*cos(" + w + "*time)\n";
  n += "BSO fso 0 V=v(out)*sin(" + w + "*time)\n";
  n += ".control\n";
  n += "* steady state, from the design's periodic state\n";
  // The last number caps the internal time step, and uic starts from the IC= values instead of a
  // computed operating point.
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
  // The ratio of input to output amplitude. The integrals' common scale factor cancels, so none is
  // applied; over whole ripple periods the direct part integrates to zero.
  n += "let q_sim = sqrt(ci*ci + si*si) / sqrt(co*co + so*so)\n";
  n += "print q_sim\n";
  // Has to come before the second tran, after which v(out) and i(L1) mean the power-on run.
  if (!c.steady_data.empty()) n += "wrdata " + c.steady_data + " v(out) i(L1)\n";
  if (c.power_on_seconds > 0) {
    // Gives at least 4000 steps: at fc = 100 Hz, 0.1 s takes 25 µs steps, while 1 s is held to 50
    // µs by the period.
    const double on_step = std::min(period / 200, c.power_on_seconds / 4000);
    n += "* power-on: discharged parts, switched on at the supply's crest\n";
    n += "alter L1 ic=0\n";
    n += "alter C1 ic=0\n";
    // CD exists only in a damped circuit, so altering it otherwise would name an unknown part.
    if (damped) n += "alter CD ic=0\n";
    n += "tran " + Number(on_step) + " " + Number(c.power_on_seconds) + " 0 " + Number(on_step) +
         " uic\n";
    n += "meas tran vcon max v(out)\n";
    n += "meas tran ilon max i(L1)\n";
    if (!c.power_on_data.empty()) n += "wrdata " + c.power_on_data + " v(out) i(L1)\n";
  }
  // Without it, batch mode reports a run with nothing to print as a failure.
  n += "quit 0\n";
  n += ".endc\n";
  n += ".end\n";
  return n;
}

}  // namespace quembrel::design
