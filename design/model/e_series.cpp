/*
 * Turns a computed component value into one that can be bought: each series is stored as one
 * decade of whole-number mantissas, and a value is found by scaling those mantissas by powers of
 * ten until one reaches the target. NextStandardValue does that search, and both
 * NearestStandardValue and PickStandardParts are built on it. PickStandardParts then works out the
 * smoothing and resonance which the rounded parts give, so its figures differ from the design's
 * own. The functions share only constant tables and keep no state between calls.
 */
#include "design/model/e_series.h"

#include "design/model/filter_network.h"

#include <array>
#include <cmath>
#include <numbers>

namespace quembrel::design {
namespace {

// Every table must stay in rising order, because NextStandardValue returns the first entry that is
// high enough. Its entries must also have as many digits as SignificantDigits reports, since the
// starting decade is worked out from that count.
constexpr std::array<std::uint16_t, 6> kE6 = {10, 15, 22, 33, 47, 68};
constexpr std::array<std::uint16_t, 12> kE12 = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr std::array<std::uint16_t, 24> kE24 = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                                33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr std::array<std::uint16_t, 48> kE48 = {
    100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205,
    215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
    464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};
constexpr std::array<std::uint16_t, 96> kE96 = {
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
    147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
    464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
constexpr std::array<std::uint16_t, 192> kE192 = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123,
    124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152,
    154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189,
    191, 193, 196, 198, 200, 203, 205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234,
    237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277, 280, 284, 287, 291,
    294, 298, 301, 305, 309, 312, 316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361,
    365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448,
    453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673, 681, 690,
    698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

// Indexed by the numeric value of ESeries, in both directions, so the order here must match the
// enum's.
constexpr std::array<std::string_view, 6> kNames = {"E6", "E12", "E24", "E48", "E96", "E192"};

constexpr double kTolerance = 1e-9;

// mantissa·10^exponent, dividing for negative exponents so that 68·10^-4 is
// the double nearest 0.0068 and not 68 times an inexact 1e-4.
double Scaled(std::uint16_t mantissa, int exponent) {
  const double power = std::pow(10.0, std::abs(exponent));
  return exponent < 0 ? mantissa / power : mantissa * power;
}

}  // namespace

std::optional<ESeries> ESeriesByName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    const std::string_view known = kNames[i];
    // Equal lengths keep "E1" from matching "E12", and make name[0] valid below, as an empty name
    // never gets that far.
    if (name.size() != known.size()) continue;
    bool same = (name[0] == 'E' || name[0] == 'e');
    for (std::size_t k = 1; same && k < name.size(); ++k) same = name[k] == known[k];
    if (same) return static_cast<ESeries>(i);
  }
  return std::nullopt;
}

std::string_view ESeriesName(ESeries series) { return kNames[static_cast<std::size_t>(series)]; }

// Relies on the enum running from the coarsest series to the finest.
int SignificantDigits(ESeries series) { return series <= ESeries::kE24 ? 2 : 3; }

std::span<const std::uint16_t> ESeriesMantissas(ESeries series) {
  switch (series) {
    case ESeries::kE6:
      return kE6;
    case ESeries::kE12:
      return kE12;
    case ESeries::kE24:
      return kE24;
    case ESeries::kE48:
      return kE48;
    case ESeries::kE96:
      return kE96;
    case ESeries::kE192:
      break;
  }
  return kE192;
}

// Walks the decades upwards and each decade's mantissas in rising order, so the first candidate
// that passes is the smallest. For 6.366e-3 in E12 the logarithm floors to -3 and the exponent
// starts at -5: 10e-5 to 82e-5 all fall short, then at -4 the search stops at 68e-4 = 6.8e-3. A
// value of 0 has no finite logarithm to start from, so callers must keep it out.
double NextStandardValue(double value, ESeries series) {
  const std::span<const std::uint16_t> mantissas = ESeriesMantissas(series);
  const double floor_value = value * (1 - kTolerance);
  // Mantissas run from 10^(d-1) to below 10^d: start one decade low so that
  // an inexact logarithm cannot skip the right decade.
  const int digits = SignificantDigits(series);
  int exponent = static_cast<int>(std::floor(std::log10(value))) - (digits - 1) - 1;
  for (;; ++exponent) {
    for (const std::uint16_t mantissa : mantissas) {
      const double candidate = Scaled(mantissa, exponent);
      if (candidate >= floor_value) return candidate;
    }
  }
}

double NearestStandardValue(double value, ESeries series) {
  const double above = NextStandardValue(value, series);
  // The tolerance can return a series value a hair below the one asked for; that already is the
  // nearest.
  if (above <= value) return above;
  // The series' value below: the next at or above a little under it.
  const std::span<const std::uint16_t> mantissas = ESeriesMantissas(series);
  // The average ratio between neighbours. Starting two such steps down clears even the widest gap,
  // such as 10 to 15 in E6, so the first value found lies below the target.
  const double step = std::pow(10.0, 1.0 / static_cast<double>(mantissas.size()));
  double below = NextStandardValue(value / (step * step), series);
  // The factor 1 + 1e-6 must exceed kTolerance, or the search would return the same value for
  // ever, and stay well under the gap between neighbours, or it would skip one. For 0.4367 in E12
  // it climbs from 0.33 to 0.39 and stops at 0.47.
  for (double next = NextStandardValue(below * (1 + 1e-6), series); next < value;
       next = NextStandardValue(next * (1 + 1e-6), series))
    below = next;
  // Compares ratios, not differences: 0.4367 / 0.39 = 1.120 against 0.47 / 0.4367 = 1.076 picks
  // 0.47. A tie goes to the lower value.
  return value / below <= above / value ? below : above;
}

double RecommendedChoke(const Design& design) { return kChokeMargin * design.L1; }

StandardParts PickStandardParts(const Design& design, ESeries series) {
  StandardParts parts{};
  // An L1 of 0 bypasses the search, which needs a positive value. Otherwise the margin comes
  // before the rounding: 5.305 mH becomes 6.366 mH, then 6.8 mH in E12.
  parts.L = design.L1 > 0 ? NextStandardValue(RecommendedChoke(design), series) : 0;
  parts.C = NextStandardValue(design.C1, series);
  // Smoothing works in quantities relative to the load, hence ωL/Rn, ωRnC and both resistances
  // over Rn.
  parts.q = Smoothing(design.omega * parts.L / design.Rn, design.omega * design.Rn * parts.C,
                      {design.losses.choke_resistance / design.Rn, design.losses.esr / design.Rn});
  // With L at 0 this divides by zero and gives infinity; EvaluateWithSource overwrites it with a
  // figure that includes the source's leakage.
  parts.Ff = 1 / (2 * std::numbers::pi * std::sqrt(parts.L * parts.C));
  return parts;
}

}  // namespace quembrel::design
