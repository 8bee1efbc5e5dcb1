// The physically consistent design of the L-section LC filter, in SI units.
//
// With ω = 2π·fc, the angular frequency of the ripple's fundamental, and the
// rectifier's voltage modelled as in rectifier.h (Eo plus the harmonics of an
// ideal m-pulse rectifier, scaled to the given Em1):
//   Rn = Eo / In     ohm
//   L1               henry: the critical inductance of the filter as built,
//                    the smallest at which the choke current, the load's In
//                    plus each harmonic through jkωL + Rn ∥ 1/(jkωC), stays
//                    continuous (its lowest point is zero)
//   C1               farad: gives the asked q exactly with the load,
//                    q = |1 + jωL1·(1/Rn + jωC1)|
//   Ff = 1 / (2π · √(L1 · C1))   hertz
// L1 and C1 depend on each other and are solved together (filter_network.h).
//
//   m 2, fc 100 Hz, Em1 8 V, Eo 12 V, q 20, In 2 A
//     -> Rn 6 Ohm, L1 6.632 mH, C1 8.016 mF, Ff 21.83 Hz
//
// Computed in double: these values carry no promise of digit-exactness,
// unlike the window's command.
#pragma once

#include <optional>

#include "design/model/design_error.h"
#include "design/model/input.h"

namespace quembrel::design {

// The first rule an input breaks, checked in input order, or none:
//   m       a finite whole number of at least 1 ("m must be a whole number of at least 1")
//           and at most kHighestM ("m must be at most 10000: ..."): the figures
//           keep eight digits up to it and lose them fast above (1e6: the
//           fourth)
//   others  finite ("fc must be a finite number") and greater than 0
//           ("fc must be greater than 0")
//   q       besides, greater than 1 ("q must be greater than 1: a filter with
//           q ≤ 1 does not smooth")
std::optional<DesignError> CheckInput(Input input, double value);
inline constexpr double kHighestM = 10000;

// fc and Em1 of an ideal m-pulse rectifier on a supply of mains_hz: fc =
// m·mains_hz and Em1 = 2·Eo/(m² − 1) (π·Eo/2 for m = 1), from the inputs' m
// and Eo. Leaves the inputs alone while m or Eo breaks its rule.
void SetIdealRectifier(DesignInputs& inputs, double mains_hz);

// The choke's series resistance and the capacitor's ESR, ohm: in the network
// the design is solved for (filter_network.h), so that L1 keeps the choke
// current continuous and C1 gives q with them. The load stays Rn = Eo/In:
// Eo is the rectifier's DC, and the load gets Eo·Rn/(Rn + R_choke) of it.
struct FilterLosses {
  double choke_resistance = 0, esr = 0;
};

struct Design {
  double omega;  // 2π·fc, rad/s
  double Rn, L1, C1, Ff;
  double m;    // the rectifier's pulse count
  double Eo;   // V
  double In;   // A
  double Em1;  // V
  double q;    // the asked smoothing
  FilterLosses losses{};
};

// Throws DesignError for the first input that breaks its rule, when no
// inductance keeps conduction continuous, or when a result is not a finite
// number greater than 0 (fc = 1e-300, say).
Design ComputeDesign(const DesignInputs& inputs, FilterLosses losses = {});

}  // namespace quembrel::design
