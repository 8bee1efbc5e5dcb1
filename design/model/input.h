// The six inputs of a design, in the window's order, and their names.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quembrel::design {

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

}  // namespace quembrel::design
