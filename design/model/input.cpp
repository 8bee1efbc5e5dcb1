/*
 * Maps each input to its name and unit through two tables indexed by the enum's value, and finds
 * an input from a name by scanning the first.
 */
#include "design/model/input.h"

namespace quembrel::design {
namespace {

// Both tables follow the order of Input; reordering one side alone would mislabel values.
constexpr std::array<std::string_view, kInputCount> kNames = {"m", "fc", "Em1", "Eo", "q", "In"};
constexpr std::array<std::string_view, kInputCount> kUnits = {"", "Hz", "V", "V", "", "A"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, whatever the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string_view InputName(Input input) { return kNames[static_cast<std::size_t>(input)]; }
std::string_view InputUnit(Input input) { return kUnits[static_cast<std::size_t>(input)]; }

std::optional<Input> InputByName(std::string_view name) {
  for (std::size_t i = 0; i < kInputCount; ++i)
    if (SameIgnoringCase(name, kNames[i])) return static_cast<Input>(i);
  return std::nullopt;
}

}  // namespace quembrel::design
