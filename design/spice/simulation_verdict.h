// How a simulation in ngspice is judged against the design, for every front
// end: which figures agree, within which tolerance, and the one sentence
// that says so.
//
// The simulation contradicts the design when conduction is not continuous
// (the lowest choke current below −1 % of In: the design's L1 sits exactly on
// the edge, where the diodes' reverse current alone dips below zero) or when
// the simulated q is more than 3 % below the asked q (the q of the standard
// parts when they are chosen: the circuit is built of them). Besides, each simulated
// figure whose design counterpart is not zero differs when it is more than
// 5 % away from it: the design still holds then, but the sentence names it.
//
//   "Simulated in ngspice: it agrees with the design."
//   "Simulated in ngspice: q is more than 3 % below the asked value."
//   "Simulated in ngspice: q is more than 3 % below that of the standard parts."
//   "Simulated in ngspice: it meets the design, but these differ by more than 5 %: IL_power_on
//    (+15 %), VC_power_on (-17 %)."
#pragma once

#include <string>
#include <vector>

#include "design/table/design_table.h"

namespace quembrel::design {

inline constexpr double kContinuityTolerance = 0.01;  // of In
inline constexpr double kSmoothingTolerance = 0.03;   // of q, below it
inline constexpr double kFigureTolerance = 0.05;      // of each figure, either way

struct SimulationVerdict {
  bool continuous = false, smooths = false;
  // What the simulation contradicts, each a phrase: "q is more than 3 % below
  // the asked value".
  std::vector<std::string> contradictions;
  // The figures beyond kFigureTolerance: "IL_power_on (+15 %)".
  std::vector<std::string> differing;
  std::string sentence;
  bool Contradicts() const { return !continuous || !smooths; }
};

// row.simulated holds what ngspice measured. separator is that of the
// percentages in the sentence.
SimulationVerdict JudgeSimulation(const DesignRow& row, char separator = '.');

}  // namespace quembrel::design
