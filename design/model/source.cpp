/*
 * Answers each question about a rectifier kind from one constant table indexed by the enum's
 * value, and finds a kind by searching the same table for its name.
 */
#include "design/model/source.h"

#include <array>
#include <cstddef>

namespace quembrel::design {
namespace {

struct KindFacts {
  std::string_view name;
  int pulses, windings, diodes, in_path;
};

// Rows must stay in RectifierKind's order, since Facts indexes by the enum's value without a
// bounds check: kStar3 is 3, the fourth row.
constexpr std::array<KindFacts, 5> kKinds = {{
    {"half-wave", 1, 1, 2, 1},
    {"centre-tap", 2, 2, 2, 1},
    {"bridge", 2, 1, 4, 2},
    {"star3", 3, 3, 3, 1},
    {"bridge6", 6, 3, 6, 2},
}};

const KindFacts& Facts(RectifierKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

}  // namespace

std::string_view RectifierKindName(RectifierKind kind) { return Facts(kind).name; }

std::optional<RectifierKind> RectifierKindByName(std::string_view name) {
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    const std::string_view known = kKinds[k].name;
    // Equal lengths keep known[i] in range below and rule out prefixes, so "bridge" never matches
    // "bridge6".
    if (known.size() != name.size()) continue;
    bool same = true;
    // Only the input is lowered, so a table name with a capital would never match.
    for (std::size_t i = 0; i < name.size() && same; ++i) same = Lower(name[i]) == known[i];
    if (same) return static_cast<RectifierKind>(k);
  }
  return std::nullopt;
}

int PulseCount(RectifierKind kind) { return Facts(kind).pulses; }
int PhaseWindings(RectifierKind kind) { return Facts(kind).windings; }
int DiodeCount(RectifierKind kind) { return Facts(kind).diodes; }
int DiodesInPath(RectifierKind kind) { return Facts(kind).in_path; }
int WindingsInPath(RectifierKind kind) { return kind == RectifierKind::kBridge6 ? 2 : 1; }

}  // namespace quembrel::design
