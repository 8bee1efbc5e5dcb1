// The damping branch's power-on figures when the choke's resistance r or the
// ESR e is in the filter: three states, the choke current i, the
// capacitor's voltage u and Cd's ud (normalised as damped_network.h), with
// the output node w = (e·i + u + e·ud/rd)/D, D = 1 + e + e/rd:
//   x·di/dθ      = v − r·i − w
//   b·du/dθ      = (i − u − (u − ud)/rd)/D     (C's current, through e)
//   rd·bd·dud/dθ = w − ud
// Its steady state is closed over one period piece by piece (each piece's
// particular solution and e^(Aτ) by scaling and squaring of its Taylor
// series); switched on at θ0 it is the steady state less e^(A(θ−θ0))
// applied to the steady state at θ0, sampled on a fine grid while the choke
// conducts, the peaks refined through the parabola of their samples. The
// lossless network's closed forms (damped_network.h) stand in without losses.
#pragma once

#include "design/model/filter_network.h"
#include "design/model/rectifier.h"

namespace quembrel::design {

// Normalised as DampedFigures: the choke's highest current and the
// capacitor's highest voltage after switching on (the steady state's peaks
// when higher), Cd's highest voltage (at least the crest), and Rd's energy
// beyond its steady dissipation, each at its worst switch-on instant: a grid
// of 12 instants a period, the best refined by golden sections to 1e-3 of
// the period (the figure is flat there).
struct LossyDampedFigures {
  double i_power_on, u_power_on, ud_max, e_rd_power_on;
  double i_theta, u_theta;  // the worst instants of the first two, θ0
};
LossyDampedFigures RateLossyDampedPowerOn(const RectifierWaveform& waveform, double x, double b,
                                          DampingBranch damping, NetworkLosses losses);

}  // namespace quembrel::design
