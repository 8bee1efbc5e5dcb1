// The design behind a real source (source.h): Eo is the DC wanted at the load
// at In, and the design states what the source must be.
//
// For a choke L and capacitor C the secondary's EMF is the one whose exact
// steady state (source_network.h) gives Eo at the load. L1 is the smallest
// choke at which that steady state's choke current stays continuous at In;
// where the leakage inductance alone keeps it continuous, L1 is 0. C1 gives
// the asked q in that same steady state, q measured as the netlist measures
// it: the ideal rectifier's ripple fundamental for the EMF over the output's
// (SourceSmoothing). The closed form with the leakage in series with the
// choke, q = |1 + jω(L1 + Ls)·(1/Rn + jωC1)| (Ls = PathLeakage), starts the
// search and is off by up to a fifth where the commutation is long. L1 and
// C1 are solved together, since C moves the critical choke a little.
//   Ff = 1 / (2π·√((L1 + Ls)·C1))
//
//   bridge on 50 Hz, diodes 0.8 V, Eo 12 V, q 20, In 2 A
//     -> V_secondary_rms about 10.6 V, ID_avg 1 A
#pragma once

#include <optional>

#include "design/model/filter_ratings.h"
#include "design/model/input.h"
#include "design/model/si_design.h"
#include "design/model/source.h"
#include "design/model/source_network.h"
#include "design/model/source_power_on.h"

namespace quembrel::design {

// The damping branch across C behind the source, from the steady state
// without it (source_design.cpp tells how): q with the branch, C's and Cd's
// ripple currents and Rd's dissipation.
struct SourceDamped {
  double q, IC_rms, ICd_rms, P_Rd;
};

// What the source must be and what its diodes must stand, for the parts built.
struct SourceRatings {
  SourceParameters parameters;
  double V;                        // the secondary phase's peak EMF that gives Eo at In, V
  double V_secondary_rms;          // no-load RMS of one secondary phase winding, V
  double I_secondary_rms;          // A
  double S_transformer;            // phase windings × V × I, VA
  double ID_avg, ID_rms, ID_peak;  // A, the most loaded diode
  double V_reverse;                // the highest reverse voltage on one diode, V
  double overlap_deg;              // the commutation overlap, degrees of the supply
  double Eo_no_load;               // the output without load: the EMF's crest less the drops, V
  bool leakage_suffices;           // the leakage alone keeps conduction continuous: L1 = 0
  SourceSteadyState steady;
  // The steady state's q for these parts, on the design's Em1; with a
  // damping branch, the branch's figures.
  double q;
  std::optional<SourceDamped> damped;
  // Switched on into discharged parts at each figure's worst instant, with
  // the damping branch when one is proposed (source_power_on.h): the choke's
  // highest current (at least IL_peak), the diodes' surge current (at least
  // ID_peak), the capacitor's highest voltage with the load (at least Eo)
  // and without it (at least Eo_no_load).
  double IL_power_on, ID_power_on, VC_power_on, VC_power_on_no_load;
  SourcePowerOn power_on;  // as solved, with the worst instants
};

// q of a solved network as ngspice measures it behind windings: the ideal
// rectifier's ripple fundamental for the network's EMF over the output's.
double SourceSmoothing(const SourceNetwork& network, RectifierKind kind);

// q of the parts L and C behind the source, measured on the design's Em1 as
// the netlist measures it (the EMF found again for Eo at In).
double SourceSmoothingFor(const Design& design, const SourceParameters& source, double L, double C,
                          double choke_resistance, double esr = 0);

// The design for inputs m (NaN or the kind's pulse count), Eo, q and In; fc
// and Em1 follow from the source (Em1: the ideal rectifier's for the EMF
// found). Throws DesignError as ComputeDesign does, and when no EMF gives Eo
// or no choke keeps conduction continuous.
Design ComputeSourceDesign(const DesignInputs& inputs, const SourceParameters& source,
                           double choke_resistance = 0, double esr = 0);

// The source's figures for the parts L and C; the secondary's EMF is found
// again so that they give Eo at In. filter gives the damping branch and
// VC_load_removed, which V_reverse counts with the power-on voltages. Throws
// DesignError when no steady state with continuous conduction follows.
SourceRatings RateSource(const Design& design, const SourceParameters& source, double L, double C,
                         double choke_resistance, double esr, const FilterRatings& filter);

}  // namespace quembrel::design
