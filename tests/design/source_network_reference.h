// A slow, independent solve of the source's steady state to hold the fast
// one to: each piece carried by the Taylor series of its 6×6 augmented
// matrix exponential, Newton's method on the boundaries with a Jacobian by
// differences, and every figure from `samples` samples per piece (the
// extremes from the parabola through the lowest or highest sample and its
// neighbours, the integrals by Simpson's rule). With a few hundred samples
// its figures are good to about 1e-9.
#pragma once

#include <optional>

#include "design/model/source_network.h"

namespace quembrel::design {

std::optional<SourceSteadyState> ReferenceSteadyState(const SourceCircuit& circuit, int samples);

// The EMF whose reference steady state gives eo at the load, by the secant.
std::optional<double> ReferenceEmfFor(SourceCircuit circuit, double eo, int samples);

}  // namespace quembrel::design
