// How a simulation in ngspice is judged against the design, for every front
// end: which figures agree, within which tolerance, and the one sentence
// that says so.
//
// The simulation contradicts the design when conduction is not continuous
// (the lowest choke current below −1 % of In: the design's L1 sits exactly on
// the edge, where the diodes' reverse current alone dips below zero) or when
// the simulated q is more than 3 % below the asked q (the q of the standard
// parts when they are chosen: the circuit is built of them). Besides, each
// simulated figure is set beside the design's for the same circuit and
// differs when it is beyond its tolerance (design_table.h: q 3 %, Eo 2 %,
// currents 10 %, power-on 15 %; IL_min as a share of In). It agrees only
// when nothing contradicts the design and no figure differs.
//
//   "Simulated in ngspice: it agrees with the design."
//   "Simulated in ngspice: q is more than 3 % below the asked value; 1 figure
//    differs from the design beyond its tolerance: q -5.0 % (tolerance 3 %)."
//   "Simulated in ngspice: 2 figures differ from the design beyond their
//    tolerance: VC_power_on -17 % (tolerance 15 %), IL_power_on +16 %
//    (tolerance 15 %)."
#pragma once

#include <string>
#include <vector>

#include "design/table/design_table.h"

namespace quembrel::design {

inline constexpr double kContinuityTolerance = 0.01;                 // of In, below zero
inline constexpr double kSmoothingTolerance = kSimulatedQTolerance;  // of q, below it

struct SimulationVerdict {
  bool continuous = false, smooths = false;
  // What the simulation contradicts, each a phrase: "q is more than 3 % below
  // the asked value".
  std::vector<std::string> contradictions;
  // The figures beyond their tolerance, in the table's order, each named
  // without "_sim" with its difference and tolerance:
  // "IL_power_on +16 % (tolerance 15 %)", "IL_min +12 % of In (tolerance 10 % of In)".
  std::vector<std::string> differing;
  std::string sentence;
  // Why a front end that fails on a verdict fails, empty when it agrees:
  // "the simulation contradicts the design: ..." or "the simulation differs
  // from the design: 2 figures differ beyond their tolerance: ...".
  std::string failure;
  bool Contradicts() const { return !continuous || !smooths; }
  bool Agrees() const { return !Contradicts() && differing.empty(); }
};

// row.simulated holds what ngspice measured. separator is that of the
// percentages in the sentence.
SimulationVerdict JudgeSimulation(const DesignRow& row, char separator = '.');

}  // namespace quembrel::design
