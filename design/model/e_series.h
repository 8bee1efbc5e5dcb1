// The standard series of preferred values (IEC 60063), and picking parts from
// them.
//
// The tables are the published values, not a formula: E24 holds 2.7, 3.0,
// 3.3, 3.6, 3.9, 4.3, 4.7 and 8.2 where the rounded geometric series 10^(i/24)
// would give 2.6, 2.9, 3.2, 3.5, 3.8, 4.2, 4.6 and 8.3; E192 holds 9.20 where
// the series gives 9.19.
//
//   NextStandardValue(6.366e-3, E12) -> 6.8e-3
//   NextStandardValue(8.356e-3, E12) -> 10e-3  (8.2e-3 is below)
//   NextStandardValue(4.7e-6,   E12) -> 4.7e-6 (a value on the series is its own part)
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "design/model/si_design.h"

namespace quembrel::design {

enum class ESeries { kE6, kE12, kE24, kE48, kE96, kE192 };

// "E6" ... "E192", case-insensitive.
std::optional<ESeries> ESeriesByName(std::string_view name);
std::string_view ESeriesName(ESeries series);
// The significant digits of the series' values: 2 up to E24, 3 from E48 on.
int SignificantDigits(ESeries series);
// One decade of the series as whole numbers of SignificantDigits digits, in
// rising order: E12 -> 10, 12, 15, ... 82; E96 -> 100, 102, 105, ... 976.
std::span<const std::uint16_t> ESeriesMantissas(ESeries series);

// The smallest value of the series at or above value (> 0 and finite). A
// series value that lies below value by no more than a relative 1e-9 counts as
// at it, so that a design computed to sit on a standard value picks that value
// and not the next one up because of rounding in the last bits of a double.
double NextStandardValue(double value, ESeries series);

// The value of the series nearest value (> 0 and finite), by ratio: for a
// resistor, which may lie either side.
//   NearestStandardValue(0.9968, E12) -> 1.0;  NearestStandardValue(0.4367, E12) -> 0.47
double NearestStandardValue(double value, ESeries series);

// The choke to build is this much above L1: at L1 itself the current just
// touches zero at In, so a choke at its lower tolerance, or any resistance in
// the source, the choke or the capacitor, breaks continuity. With 20 % more
// the lowest point stays near In/6 above zero.
inline constexpr double kChokeMargin = 1.2;

// kChokeMargin·L1; 0 where L1 is 0 (the source's leakage suffices).
double RecommendedChoke(const Design& design);

// What standard parts at or above the recommended choke and C1 give.
struct StandardParts {
  double L, C;  // henry, farad
  double q;     // |1 + jωL·(1/Rn + jωC)|, the load included
  double Ff;    // 1 / (2π·√(L·C)), hertz
};

StandardParts PickStandardParts(const Design& design, ESeries series);

}  // namespace quembrel::design
