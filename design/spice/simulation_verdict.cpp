#include "design/spice/simulation_verdict.h"

#include <cmath>
#include <string_view>

#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

// A tolerance as people write it: "3 %", not "3.0 %".
std::string Percent(double fraction, char separator) {
  return ShortestText(std::round(fraction * 1e4) / 100, separator) + " %";
}

}  // namespace

SimulationVerdict JudgeSimulation(const DesignRow& row, char separator) {
  SimulationVerdict v;
  if (!row.simulated) return v;
  const SimulatedFigures& f = *row.simulated;
  v.continuous = f.IL_min >= -kContinuityTolerance * row.design.In;
  // Standard parts smooth more than asked, and the circuit is built of them.
  const double q = row.parts ? row.parts->q : row.design.q;
  v.smooths = f.q >= (1 - kSmoothingTolerance) * q;
  if (!v.continuous)
    v.contradictions.push_back(
        "the choke current falls below zero, so conduction is not continuous");
  if (!v.smooths)
    v.contradictions.push_back(
        "q is more than " + Percent(kSmoothingTolerance, separator) +
        (row.parts ? " below that of the standard parts" : " below the asked value"));
  for (const SimulatedBeside& beside : DesignBesideSimulated(row, separator)) {
    // q and the lowest current have their own rules above; the lowest
    // current's design figure is zero but for rounding.
    if (beside.key == "q_sim" || beside.key == "IL_min_sim") continue;
    if (!(std::abs(beside.relative) > kFigureTolerance)) continue;
    const std::string_view key(beside.key);
    v.differing.push_back(std::string(key.substr(0, key.size() - 4)) + " (" + beside.difference +
                          ")");
  }
  std::string& s = v.sentence = "Simulated in ngspice: ";
  if (!v.contradictions.empty()) {
    for (std::size_t i = 0; i < v.contradictions.size(); ++i)
      s.append(i == 0 ? "" : "; ").append(v.contradictions[i]);
  } else if (v.differing.empty()) {
    s += "it agrees with the design";
  } else {
    s += "it meets the design, but ";
    s += v.differing.size() == 1 ? "this differs" : "these differ";
    s += " by more than " + Percent(kFigureTolerance, separator) + ": ";
    for (std::size_t i = 0; i < v.differing.size(); ++i)
      s.append(i == 0 ? "" : ", ").append(v.differing[i]);
  }
  s += '.';
  return v;
}

}  // namespace quembrel::design
