/*
 * Turns a row's simulated figures into a verdict and its wording. JudgeSimulation first tests
 * continuity and smoothing, which can contradict the design, then collects every figure beyond its
 * tolerance, and last builds the sentence and the failure text from both lists. A q that is too
 * low can appear in both.
 */
#include "design/spice/simulation_verdict.h"

#include <string_view>

namespace quembrel::design {
namespace {

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string s;
  for (std::size_t i = 0; i < parts.size(); ++i) s.append(i == 0 ? "" : between).append(parts[i]);
  return s;
}

// "2 figures differ from the design beyond their tolerance: ..."
std::string Differing(const std::vector<std::string>& differing, bool from_the_design) {
  const bool one = differing.size() == 1;
  std::string s = std::to_string(differing.size()) + (one ? " figure differs" : " figures differ");
  if (from_the_design) s += " from the design";
  s += one ? " beyond its tolerance: " : " beyond their tolerance: ";
  return s + Joined(differing, ", ");
}

}  // namespace

SimulationVerdict JudgeSimulation(const DesignRow& row, char separator) {
  SimulationVerdict v;
  // Without simulated figures both flags stay false, so Contradicts() holds while sentence and
  // failure are empty.
  if (!row.simulated) return v;
  const SimulatedFigures& f = *row.simulated;
  // For In = 10 A the lowest current may reach -0.1 A.
  v.continuous = f.IL_min >= -kContinuityTolerance * row.design.In;
  // Standard parts smooth more than asked, and the circuit is built of them.
  const double q = row.parts ? row.parts->q : row.design.q;
  // At 3 %, a q of 50 passes down to 48.5.
  v.smooths = f.q >= (1 - kSmoothingTolerance) * q;
  if (!v.continuous)
    v.contradictions.push_back(
        "the choke current falls below zero, so conduction is not continuous");
  const std::vector<SimulatedBeside> besides = DesignBesideSimulated(row, separator);
  // q_sim comes first; its tolerance is the smoothing's.
  if (!v.smooths)
    v.contradictions.push_back(
        "q is more than " + besides.front().tolerance +
        (row.parts ? " below that of the standard parts" : " below the asked value"));
  for (const SimulatedBeside& beside : besides) {
    if (beside.within) continue;
    const std::string_view key(beside.key);
    // Cuts the four characters of "_sim", so "q_sim" becomes "q"; each key must end in it.
    std::string named(key.substr(0, key.size() - 4));
    if (beside.difference.empty())
      named += " (no design figure to compare)";
    else
      named += " " + beside.difference + " (tolerance " + beside.tolerance + ")";
    v.differing.push_back(std::move(named));
  }
  std::string body;
  if (!v.contradictions.empty()) {
    body = Joined(v.contradictions, "; ");
    if (!v.differing.empty()) body += "; " + Differing(v.differing, true);
    v.failure = "the simulation contradicts the design: " + body;
  } else if (!v.differing.empty()) {
    body = Differing(v.differing, true);
    // The prefix already names the design, so the list is worded without it.
    v.failure = "the simulation differs from the design: " + Differing(v.differing, false);
  } else {
    // failure stays empty here, which tells a front end that the simulation agrees.
    body = "it agrees with the design";
  }
  v.sentence = "Simulated in ngspice: " + body + ".";
  return v;
}

}  // namespace quembrel::design
