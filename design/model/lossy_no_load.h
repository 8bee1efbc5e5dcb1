// The network without its load when the choke's resistance or the ESR is in
// it: the choke current flows through both into C, so that
//   x·di/dθ = v − (r + e)·i − u,   b·du/dθ = i,
// a series RLC that the losses damp. Driven from a state, the choke current
// falls back to zero, the rectifier stops and C holds its charge, highest
// then (u rises while i flows); it conducts again where the rectifier's
// voltage rises above it, and a charge still below the crest after that
// pulse creeps up to the crest. Solved exactly, step by step: each step the
// particular solution of its cosine piece plus the network's own response.
// Without losses filter_network.h's closed forms of the undamped network
// stand in for these (NoLoadPeak, WorstPowerOnNoLoad, WorstLoadRemoved).
#pragma once

#include "design/model/filter_network.h"

namespace quembrel::design {

// The highest capacitor voltage over Eo from θ0 and start; at least the crest.
// steady.Losses().Any().
double LossyNoLoadPeak(const SteadyState& steady, double theta0, NetworkState start);

// Switched on without load into discharged parts, and the load removed in
// steady state, each at its worst instant of a period: a grid of 12 instants,
// the best refined by golden sections to 1e-4 of the period.
WorstNoLoad LossyWorstPowerOnNoLoad(const SteadyState& steady);
WorstNoLoad LossyWorstLoadRemoved(const SteadyState& steady);

}  // namespace quembrel::design
