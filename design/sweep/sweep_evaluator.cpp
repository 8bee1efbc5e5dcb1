#include "design/sweep/sweep_evaluator.h"

#include <algorithm>
#include <optional>

#include "design/sweep/ordered_parallel.h"

namespace quembrel::design {
namespace {

// Below this, starting threads costs more than the points.
constexpr std::uint32_t kParallelFrom = 64;
constexpr std::size_t kBlockSize = 1024;

struct PointOutcome {
  double value = 0;
  std::optional<DesignRow> row;
  std::optional<DesignError> error;
};

}  // namespace

void EvaluateSweep(const DesignInputs& inputs, const Sweep& sweep, const DesignOptions& options,
                   const std::function<void(const SweepPoint&)>& visit) {
  // EvaluateDesign keeps nothing between calls but a per-thread memo, so the
  // points may be computed on any thread; visit sees them here, in order.
  OrderedBlocks<std::uint32_t, PointOutcome> blocks(
      [&inputs, &sweep, &options](const std::uint32_t& index, PointOutcome& outcome) {
        DesignInputs point = inputs;
        outcome.value = sweep.Point(index);
        At(point, sweep.input) = outcome.value;
        outcome.row.reset();
        outcome.error.reset();
        try {
          outcome.row = EvaluateDesign(point, options);
        } catch (const DesignError& error) {
          outcome.error = error;
        }
      },
      [&visit](const std::uint32_t& index, PointOutcome& outcome) {
        visit({index, outcome.value, outcome.row ? &*outcome.row : nullptr,
               outcome.error ? &*outcome.error : nullptr});
      },
      std::min<std::size_t>(sweep.count, kBlockSize),
      sweep.count < kParallelFrom ? 0 : ParallelWorkerCount());
  for (std::uint32_t i = 0; i < sweep.count; ++i) blocks.Add() = i;
  blocks.Finish();
}

}  // namespace quembrel::design
