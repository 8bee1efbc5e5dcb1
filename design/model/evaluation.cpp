#include "design/model/evaluation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/model/filter_network.h"

namespace quembrel::design {

namespace {

// With a source, the choke's path holds the leakage too, and the steady
// state's and power-on figures are the source's exact ones.
DesignRow EvaluateWithSource(const DesignInputs& inputs, const DesignOptions& options) {
  const SourceParameters& source = *options.source;
  DesignRow row{ComputeSourceDesign(inputs, source, options.choke_resistance, options.esr),
                std::nullopt,
                {},
                std::nullopt,
                std::nullopt};
  const double leakage = PathLeakage(source);
  double L = row.design.L1, C = row.design.C1;
  if (options.series) {
    row.parts = PickStandardParts(row.design, *options.series);
    if (row.design.L1 == 0) row.parts->L = 0;
    L = row.parts->L;
    C = row.parts->C;
    row.parts->Ff = 1 / (2 * std::numbers::pi * std::sqrt((L + leakage) * C));
  }
  if (!options.ratings) {
    if (row.parts)
      row.parts->q =
          SourceSmoothingFor(row.design, source, L, C, options.choke_resistance, options.esr);
    return row;
  }
  FilterRatings& r = row.ratings;
  r = RateFilter(row.design, L + leakage, C, options.damping_target_dB, options.series);
  r.L = L;
  const SourceRatings s =
      RateSource(row.design, source, L, C, options.choke_resistance, options.esr, r);
  r.IL_min = s.steady.IL_min;
  r.IL_peak = s.steady.IL_peak;
  r.IL_rms = s.steady.IL_rms;
  if (row.parts) row.parts->q = s.q;
  r.IC_rms = s.steady.IC_rms;
  if (r.damping) {
    r.IC_rms = s.damped->IC_rms;
    r.damping->q = s.damped->q;
    r.damping->ICd_rms = s.damped->ICd_rms;
    r.damping->P_Rd = s.damped->P_Rd;
  }
  r.W_L = L * r.IL_peak * r.IL_peak / 2;
  r.continuous = true;
  r.Eo_no_load = s.Eo_no_load;
  r.P_bleeder = BleederPower(r.R_bleeder, r.Eo_no_load);
  // Switched on, the source's resistance and leakage damp the swing; the
  // load removed in steady state is still the lossless network's.
  r.IL_power_on = s.IL_power_on;
  r.VC_power_on = s.VC_power_on;
  r.VC_power_on_no_load = s.VC_power_on_no_load;
  // The source's switch-on already holds the damping branch when one is
  // proposed: the branch's power-on figures are the same circuit's.
  if (r.damping) {
    r.damping->IL_power_on = s.IL_power_on;
    r.damping->VC_power_on = s.VC_power_on;
  }
  r.VC_max = std::max({r.VC_power_on, r.VC_power_on_no_load, r.VC_load_removed, r.Eo_no_load});
  r.VC_rated = RatedVoltage(r.VC_max);
  row.source = s;
  return row;
}

}  // namespace

DesignRow EvaluateDesign(const DesignInputs& inputs, const DesignOptions& options) {
  if (options.source) return EvaluateWithSource(inputs, options);
  DesignInputs given = inputs;
  if (options.mains_hz) SetIdealRectifier(given, *options.mains_hz);
  DesignRow row{ComputeDesign(given, {options.choke_resistance, options.esr}),
                std::nullopt,
                {},
                std::nullopt,
                std::nullopt};
  if (options.mains_hz)
    row.supply = SupplyInputs{*options.mains_hz, At(given, Input::kFc), At(given, Input::kEm1)};
  double L = row.design.L1, C = row.design.C1;
  if (options.series) {
    row.parts = PickStandardParts(row.design, *options.series);
    L = row.parts->L;
    C = row.parts->C;
  }
  if (options.ratings)
    row.ratings = RateFilter(row.design, L, C, options.damping_target_dB, options.series);
  return row;
}

}  // namespace quembrel::design
