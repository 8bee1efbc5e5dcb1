// The real source behind the filter: the mains, a transformer's secondary
// phases and the rectifier's diodes.
//
//   kind        pulses  phase windings  diodes  in the current's path
//   half-wave   1       1               1 + 1   1 (the second freewheels across the filter's input)
//   centre-tap  2       2 (each half)   2       1
//   bridge      2       1               4       2 in series
//   star3       3       3               3       1
//   bridge6     6       3 (star)        6       2 in series
//
// Each phase winding is an EMF (a sine at the mains frequency) in series with
// its resistance and leakage inductance, referred to the secondary; each diode
// is a constant drop in series with a resistance. Phase voltages are
// phase-to-neutral: each half of a centre-tapped winding, the whole winding
// of a single-phase bridge.
#pragma once

#include <optional>
#include <string_view>

namespace quembrel::design {

enum class RectifierKind { kHalfWave, kCentreTap, kBridge, kStar3, kBridge6 };

// "half-wave", "centre-tap", "bridge", "star3", "bridge6".
std::string_view RectifierKindName(RectifierKind kind);
// The kind a name stands for (the names above, case-insensitive).
std::optional<RectifierKind> RectifierKindByName(std::string_view name);

int PulseCount(RectifierKind kind);     // m: 1, 2, 2, 3, 6
int PhaseWindings(RectifierKind kind);  // 1, 2, 1, 3, 3
int DiodeCount(RectifierKind kind);     // 2, 2, 4, 3, 6 (half-wave's freewheeling diode counted)
int DiodesInPath(RectifierKind kind);   // 1, 1, 2, 1, 2
int WindingsInPath(
    RectifierKind kind);  // 1, 1, 1, 1, 2: phase windings in series while one path conducts

struct SourceParameters {
  RectifierKind kind = RectifierKind::kBridge;
  double mains_hz = 50;
  double winding_resistance = 0;  // ohm, per secondary phase
  double leakage_inductance = 0;  // henry, per secondary phase
  double diode_drop = 0;          // V, each diode
  double diode_resistance = 0;    // ohm, each diode
};

}  // namespace quembrel::design
