#include "design/model/si_design.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "design/model/filter_network.h"
#include "design/model/rectifier.h"

namespace quembrel::design {
namespace {

void CheckResult(std::string_view name, double value) {
  if (!std::isfinite(value) || !(value > 0))
    throw DesignError(std::nullopt,
                      std::string(name) + " is beyond the range of numbers for these inputs");
}

}  // namespace

std::optional<DesignError> CheckInput(Input input, double value) {
  const auto problem = [input](std::string_view rule) {
    return DesignError(input, std::string(InputName(input)) + std::string(rule));
  };
  if (input == Input::kM) {
    if (!std::isfinite(value) || value < 1 || value != std::floor(value))
      return problem(" must be a whole number of at least 1");
    // Above it the ripple, a cap of cos(θ/m), differs from its crest by less
    // than a double resolves to eight digits: the figures lose theirs.
    if (value > kHighestM)
      return problem(
          " must be at most 10000: above it the rectifier's waveform is beyond the "
          "digits of the arithmetic");
    return std::nullopt;
  }
  if (!std::isfinite(value)) return problem(" must be a finite number");
  if (!(value > 0)) return problem(" must be greater than 0");
  if (input == Input::kQ && !(value > 1))
    return problem(" must be greater than 1: a filter with q \u2264 1 does not smooth");
  return std::nullopt;
}

void SetIdealRectifier(DesignInputs& inputs, double mains_hz) {
  const double m = At(inputs, Input::kM), eo = At(inputs, Input::kEo);
  if (CheckInput(Input::kM, m) || CheckInput(Input::kEo, eo)) return;
  At(inputs, Input::kFc) = m * mains_hz;
  At(inputs, Input::kEm1) = IdealEm1(m, eo);
}

namespace {

// x = ωL1/Rn, solved once for each m, Em1/Eo and q: a sweep over fc or In
// (or Eo with Em1 in proportion) asks the same at every point, and the chart
// of a design redraws as one types.
std::optional<double> NormalisedX(double m, double em1_over_eo, double q, NetworkLosses losses) {
  thread_local struct {
    double m = 0, em1_over_eo = 0, q = 0;
    NetworkLosses losses;
    std::optional<double> x;
  } last;
  if (last.m != m || last.em1_over_eo != em1_over_eo || last.q != q || last.losses.r != losses.r ||
      last.losses.e != losses.e)
    last = {m, em1_over_eo, q, losses, CriticalX(MakeRectifierWaveform(m, em1_over_eo), q, losses)};
  return last.x;
}

}  // namespace

Design ComputeDesign(const DesignInputs& inputs, FilterLosses losses) {
  for (std::size_t i = 0; i < kInputCount; ++i)
    if (auto problem = CheckInput(static_cast<Input>(i), inputs[i])) throw *problem;

  const double fc = At(inputs, Input::kFc);
  const double em1 = At(inputs, Input::kEm1);
  const double eo = At(inputs, Input::kEo);
  const double q = At(inputs, Input::kQ);
  const double in = At(inputs, Input::kIn);

  Design d{};
  d.m = At(inputs, Input::kM);
  d.Eo = eo;
  d.In = in;
  d.Em1 = em1;
  d.q = q;
  d.omega = 2 * std::numbers::pi * fc;
  d.Rn = eo / in;
  d.losses = losses;
  const NetworkLosses normalised{losses.choke_resistance / d.Rn, losses.esr / d.Rn};
  const double em1_over_eo = em1 / eo;
  if (!std::isfinite(em1_over_eo) || !(em1_over_eo > 0))
    throw DesignError(std::nullopt, "Em1/Eo is beyond the range of numbers for these inputs");
  // The normalised design, x = ωL1/Rn and y = ω²L1C1, depends on m, Em1/Eo
  // and q only.
  // The choke's resistance and the load divide the ripple by 1 + R/Rn already.
  if (!(q > 1 + normalised.r))
    throw DesignError(std::nullopt,
                      "the choke's resistance alone smooths by more than q (1 + R/Rn): no choke or "
                      "capacitor is needed for these inputs");
  const std::optional<double> critical = NormalisedX(d.m, em1_over_eo, q, normalised);
  if (critical && *critical == 0 && normalised.Any())
    throw DesignError(std::nullopt,
                      "the choke's resistance alone keeps the current continuous for these "
                      "inputs: a resistor and a capacitor filter, no choke");
  if ((!critical || !(*critical > 0)) && normalised.Any()) {
    // The ESR is the cause where the choke conducts continuously just above
    // the least x that reaches q.
    const double x_least = LeastSmoothingX(q, normalised) * (1 + 1e-6);
    const std::optional<double> b_least = SmoothingCapacitance(x_least, q, normalised);
    const double least = x_least * d.Rn / d.omega;
    if (b_least &&
        SteadyState(MakeRectifierWaveform(d.m, em1_over_eo), x_least, *b_least, normalised)
                .LowestCurrent()
                .value >= 0) {
      // Near that choke the capacitor grows without bound: no least choke.
      std::array<char, 32> text{};
      const auto end = std::to_chars(text.data(), text.data() + text.size(), least,
                                     std::chars_format::general, 4)
                           .ptr;
      throw DesignError(std::nullopt,
                        "the capacitor's ESR caps the smoothing: q needs a choke above " +
                            std::string(text.data(), end) +
                            " H, and a capacitor ever larger near it; lower q or the ESR");
    }
    throw DesignError(std::nullopt,
                      "no inductance keeps the choke current continuous with the choke's "
                      "resistance and the capacitor's ESR for these inputs: raise q or lower Em1");
  }
  if (!critical || !(*critical > 0))
    throw DesignError(std::nullopt,
                      "no inductance keeps the choke current continuous for these inputs: raise q "
                      "or lower Em1");
  const double x = *critical;
  d.L1 = x * d.Rn / d.omega;
  if (normalised.Any()) {
    d.C1 = SmoothingCapacitance(x, q, normalised).value_or(0) / (d.omega * d.Rn);
  } else {
    const double y = 1 + std::sqrt(q * q - x * x);
    d.C1 = y / (d.omega * d.omega * d.L1);
  }
  d.Ff = 1 / (2 * std::numbers::pi * std::sqrt(d.L1 * d.C1));
  CheckResult("Rn", d.Rn);
  CheckResult("L1", d.L1);
  CheckResult("C1", d.C1);
  CheckResult("Ff", d.Ff);
  return d;
}

}  // namespace quembrel::design
