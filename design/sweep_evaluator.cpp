/*
 * Evaluates the points one after another on the calling thread, handing visit either a row or an
 * error, never both, and each pointer only for the length of that call.
 */
#include "design/sweep_evaluator.h"

namespace quembrel::design {

void EvaluateSweep(const DesignInputs& inputs, const Sweep& sweep, const DesignOptions& options,
                   const std::function<void(const SweepPoint&)>& visit) {
  DesignInputs point = inputs;
  for (std::uint32_t i = 0; i < sweep.count; ++i) {
    const double value = sweep.Point(i);
    At(point, sweep.input) = value;
    try {
      const DesignRow row = EvaluateDesign(point, options);
      visit({i, value, &row, nullptr});
    } catch (const DesignError& error) {
      visit({i, value, nullptr, &error});
    }
  }
}

}  // namespace quembrel::design
