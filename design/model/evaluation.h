// The evaluation of one design that every program uses: the design itself
// (si_design.h), its standard parts when a series is named, and the ratings
// of the parts built.
#pragma once

#include <optional>

#include "design/model/e_series.h"
#include "design/model/filter_ratings.h"
#include "design/model/si_design.h"
#include "design/model/source_design.h"

namespace quembrel::design {

// How a design is asked for besides its six inputs.
struct DesignOptions {
  std::optional<ESeries> series;
  double damping_target_dB = kDefaultDampingPeakDb;
  // False leaves the ratings out (all zero): for a chart of L1, C1 and Ff,
  // which must redraw as one types.
  bool ratings = true;
  // An ideal rectifier on this supply gives fc and Em1 (SetIdealRectifier),
  // at every point of a sweep too.
  std::optional<double> mains_hz;
  // The real source: Eo is then the DC wanted at the load, and the design
  // states the transformer and diodes (source_design.h). M is its pulse
  // count or NaN; fc and Em1 follow from it.
  std::optional<SourceParameters> source;
  // Ohm: the choke's series resistance and the capacitor's ESR, part of the
  // design behind the ideal rectifier (si_design.h's FilterLosses); with a
  // source the choke's is in the source's network.
  double choke_resistance = 0;
  double esr = 0;
};

// fc and Em1 as an ideal rectifier on the mains gave them.
struct SupplyInputs {
  double mains_hz, fc, Em1;
};

// What ngspice measured for the row's circuit (verification.h).
struct SimulatedFigures {
  double q, Eo, IL_min, IL_peak, IL_rms, IC_rms, VC_power_on, IL_power_on;
  // Behind a real source: phase 1's winding, diode 1 in the steady state,
  // and the highest diode current and reverse voltage of the whole run.
  struct Source {
    double I_secondary_rms, ID_avg, ID_rms, ID_peak, ID_power_on, V_reverse;
  };
  std::optional<Source> source = std::nullopt;
};

// Everything one row shows.
struct DesignRow {
  Design design;
  std::optional<StandardParts> parts;
  FilterRatings ratings;  // of the parts, or of L1 and C1
  std::optional<SourceRatings> source;
  std::optional<SimulatedFigures> simulated;
  std::optional<SupplyInputs> supply = std::nullopt;  // with DesignOptions::mains_hz
};

// The one evaluation every program uses: the design, its parts and their
// ratings. Throws DesignError as ComputeDesign does.
DesignRow EvaluateDesign(const DesignInputs& inputs, const DesignOptions& options);

}  // namespace quembrel::design
