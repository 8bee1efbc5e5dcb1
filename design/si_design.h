// The physically consistent design of the L-section LC filter, in SI units.
//
// With ω = 2π·fc, the angular frequency of the ripple's fundamental:
//   Rn = Eo / In                    ohm
//   L1 = (Em1 / Eo) · Rn / ω        henry: the critical inductance, at which the
//                                   ripple current's amplitude Em1/(ω·L1)
//                                   equals the load's direct current Eo/Rn
//   C1 = (q + 1) / (ω² · L1)        farad, from q + 1 = ω²·L1·C1
//   Ff = 1 / (2π · √(L1 · C1))      hertz; equals fc / √(q + 1)
//
//   m 2, fc 100 Hz, Em1 8 V, Eo 12 V, q 20, In 2 A
//     -> Rn 6 Ohm, L1 6.366 mH, C1 8.356 mF, Ff 21.82 Hz
//
// The phase count enters through fc and Em1, which describe the rectifier at
// hand; m itself is only checked. Computed in double: these values carry no
// promise of digit-exactness, unlike the window's command.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quembrel::design {

// The six inputs in the window's order.
enum class Input : std::size_t { kM, kFc, kEm1, kEo, kQ, kIn };
inline constexpr std::size_t kInputCount = 6;

// "m", "fc", "Em1", "Eo", "q", "In": the names used in messages and headers.
std::string_view InputName(Input input);
// "", "Hz", "V", "V", "", "A".
std::string_view InputUnit(Input input);
// The input a case-insensitive name ("fc", "EM1", "in") stands for.
std::optional<Input> InputByName(std::string_view name);

using DesignInputs = std::array<double, kInputCount>;  // indexed by Input

inline double& At(DesignInputs& inputs, Input input) {
  return inputs[static_cast<std::size_t>(input)];
}
inline double At(const DesignInputs& inputs, Input input) {
  return inputs[static_cast<std::size_t>(input)];
}

// An input with no physical meaning, or a design beyond the range of double.
// what() names the input and the rule: "q must be greater than 0".
class DesignError : public std::runtime_error {
 public:
  DesignError(std::optional<Input> input, const std::string& message)
      : std::runtime_error(message), input_(input) {}
  // The offending input, or none when the inputs are fine but a result is not.
  std::optional<Input> input() const { return input_; }

 private:
  std::optional<Input> input_;
};

// The first rule an input breaks, checked in input order, or none:
//   m       a finite whole number of at least 1 ("m must be a whole number of at least 1")
//   others  finite ("fc must be a finite number") and greater than 0
//           ("fc must be greater than 0")
std::optional<DesignError> CheckInput(Input input, double value);

// Reads six input texts with the program's own number conversion
// (StrToFloat, the current decimal separator). Throws the conversion's
// EConvertError for a text it rejects; a value beyond double becomes infinite
// and is caught by CheckInput.
DesignInputs ReadDesignInputs(const std::array<std::string_view, kInputCount>& texts);

struct Design {
  double omega;  // 2π·fc, rad/s
  double Rn, L1, C1, Ff;
};

// Throws DesignError for the first input that breaks its rule, or when a
// result is not a finite number greater than 0 (fc = 1e-300, say).
Design ComputeDesign(const DesignInputs& inputs);

}  // namespace quembrel::design
