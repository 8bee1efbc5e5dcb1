#include "design/model/evaluation.h"

namespace quembrel::design {

DesignRow EvaluateDesign(const DesignInputs& inputs, const DesignOptions& options) {
  DesignInputs given = inputs;
  if (options.mains_hz) SetIdealRectifier(given, *options.mains_hz);
  DesignRow row{ComputeDesign(given), std::nullopt, {}, std::nullopt};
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
