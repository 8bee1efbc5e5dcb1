/*
 * Turns a list of values into an axis with a range and ticks, and ticks into placed label texts.
 * ScaleAxis chooses the scale, gathers the range of the values that scale can show, and hands it
 * to one of two setters that fill in the ends and the ticks. The pixel ends keep their defaults of
 * 0 and 1, so a caller has to set them before Map or TickTexts gives positions in pixels.
 */
#include "design/chart/chart_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

constexpr ChartColor kLabelColor{0, 0, 0};

// Starts inverted, so that the first value taken in sets both ends and a range that took in none
// is recognisably empty.
struct Range {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  bool empty() const { return !(min <= max); }
};

Range FiniteRange(const std::vector<double>& values, bool positive_only) {
  Range range;
  for (const double v : values) {
    if (!std::isfinite(v) || (positive_only && !(v > 0))) continue;
    range.min = std::min(range.min, v);
    range.max = std::max(range.max, v);
  }
  return range;
}

// False without a finite value, which sends an empty list to SetLinear: that has a fallback for an
// empty range, SetLogarithmic has none.
bool AllFiniteArePositive(const std::vector<double>& values) {
  bool any = false;
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    if (!(v > 0)) return false;
    any = true;
  }
  return any;
}

// 1, 2 or 5 times a power of ten, near raw.
double NiceStep(double raw) {
  // A raw step of 360 gives power 100 and fraction 3.6, hence 500; one of 0.94 gives 0.1 and 9.4,
  // hence 1.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / power;
  if (fraction < 1.5) return power;
  if (fraction < 3) return 2 * power;
  if (fraction < 7) return 5 * power;
  return 10 * power;
}

void SetLinear(ChartAxis& axis, Range range) {
  if (range.empty()) range = {0, 1};
  // A range within rounding of one value (a curve that is flat but for its
  // last bits) is one value: steps of its width would number beyond 2^53, and
  // counting ticks by them would never end.
  if (range.max - range.min <= std::max(std::abs(range.min), std::abs(range.max)) * 1e-9) {
    const double centre = range.min + (range.max - range.min) / 2;
    // Zero has no tenth to widen by, so it gets -1 .. 1. A flat 50 becomes 45 .. 55, whose step of
    // 2 then widens the axis to 44 .. 56.
    const double pad = centre == 0 ? 1 : std::abs(centre) * 0.1;
    range = {centre - pad, centre + pad};
  }
  double step = NiceStep((range.max - range.min) / 5);
  // When a fifth of the range is so small that it rounds to 0, NiceStep returns 0; the whole range
  // then serves as the step, since the divisions below need one above 0.
  if (!std::isfinite(step) || step <= 0) step = range.max - range.min;
  // Rounding outwards to whole steps makes the axis cover the data and begin and end on a tick:
  // {2.3, 7} with step 1 becomes 2 .. 7.
  const double first = std::floor(range.min / step);
  const double last = std::ceil(range.max / step);
  axis.logarithmic = false;
  axis.min = first * step;
  axis.max = last * step;
  for (double k = first; k <= last; ++k) {
    // Multiplying afresh for each tick keeps rounding errors from adding up along the axis.
    double tick = k * step;
    if (std::abs(tick) < step * 1e-9) tick = 0;
    axis.ticks.push_back(tick);
  }
}

// The range must hold a value and lie above 0, as ScaleAxis ensures; the logarithms below depend
// on it.
void SetLogarithmic(ChartAxis& axis, Range range) {
  // A single value would make Map divide by zero, so 10 becomes 5 .. 20.
  if (range.min == range.max) range = {range.min / 2, range.max * 2};
  axis.logarithmic = true;
  axis.min = range.min;
  axis.max = range.max;
  const int low = static_cast<int>(std::floor(std::log10(range.min)));
  const int high = static_cast<int>(std::ceil(std::log10(range.max)));
  const int decades = high - low;
  // Decades over 8, rounded up: 8 decades label every power, 9 every second one.
  const int every = std::max(1, (decades + 7) / 8);
  const bool fine = decades <= 3;
  // The relative tolerance keeps a tick that should fall on an end of the range but misses it in
  // the last bits.
  const auto inside = [&](double v) {
    return v >= range.min * (1 - 1e-12) && v <= range.max * (1 + 1e-12);
  };
  for (int e = low; e <= high; ++e) {
    const double power = std::pow(10.0, e);
    for (int d = 1; d <= 9; ++d) {
      const double v = d * power;
      if (!inside(v)) continue;
      // For 20 .. 3000, low is 1 and high is 4, so 20, 50, 100, 200, 500, 1000 and 2000 are
      // labelled and 30, 40 or 3000 are minor.
      const bool labelled = (d == 1 && (e - low) % every == 0) || (fine && (d == 2 || d == 5));
      (labelled ? axis.ticks : axis.minor_ticks).push_back(v);
    }
  }
  if (axis.ticks.size() < 2) {
    // Less than a decade around no 1, 2 or 5: label the ends instead.
    axis.ticks = {range.min, range.max};
  }
  if (decades > 4) axis.minor_ticks.clear();
}

}  // namespace

ChartAxis ScaleAxis(const std::vector<double>& values, bool prefer_logarithmic, bool linear) {
  ChartAxis axis;
  const bool positive = !linear && AllFiniteArePositive(values);
  const Range range = FiniteRange(values, positive);
  // Strictly more than a decade: 1 .. 10 stays linear, 1 .. 11 does not. The test means nothing
  // for values at or below 0, so it counts only together with positive.
  const bool wide = !range.empty() && range.max > 10 * range.min;
  if (positive && (prefer_logarithmic || wide))
    SetLogarithmic(axis, range);
  else
    SetLinear(axis, range);
  return axis;
}

// Interpolates by value, or by exponent on a logarithmic axis, where 10 lands halfway along 1 ..
// 100. Values beyond min and max are not clamped but land outside the pixel ends; ask Shows first,
// as a logarithm needs a value above 0.
double ChartAxis::Map(double value) const {
  double t = 0;
  if (logarithmic)
    t = (std::log10(value) - std::log10(min)) / (std::log10(max) - std::log10(min));
  else
    t = (value - min) / (max - min);
  return pixel_min + t * (pixel_max - pixel_min);
}

bool ChartAxis::Shows(double value) const {
  return std::isfinite(value) && (!logarithmic || value > 0);
}

std::string TickLabel(double value, const std::string& unit, bool prefixed_unit) {
  // A prefix without a unit ("500 m") reads as metres: bare numbers then.
  // Bare numbers keep up to 6 digits, so 40000 is not 4e+04.
  std::string text = prefixed_unit && !unit.empty() ? FormatEngineering(value, unit, 3)
                                                    : FormatSignificant(value, 6);
  // Drop the zeros that end the mantissa, and its point if nothing is left.
  const std::size_t end = text.find_first_of("e ");
  // The mantissa ends at an exponent or at the space before the unit. Without a point inside it,
  // its zeros count and must stay, as in "100 mH".
  const std::size_t mantissa_end = end == std::string::npos ? text.size() : end;
  const std::size_t point = text.find('.');
  if (point == std::string::npos || point > mantissa_end) return text;
  std::size_t cut = mantissa_end;
  while (cut > point + 1 && text[cut - 1] == '0') --cut;
  // "2.50 kHz" is cut after the 5; "10.0 mH" loses its zero and then the point too.
  if (cut == point + 1) --cut;
  return text.substr(0, cut) + text.substr(mantissa_end);
}

std::vector<ChartText> TickTexts(const ChartAxis& axis, const std::string& unit, bool prefixed_unit,
                                 TickSide side, double across, double min_gap) {
  std::vector<ChartText> texts;
  double last = -std::numeric_limits<double>::infinity();
  for (const double tick : axis.ticks) {
    const double at = axis.Map(tick);
    // The gap is measured from the last label placed, not the last tick: with min_gap 30, ticks at
    // 0, 20 and 40 get labels at 0 and 40. Starting from minus infinity lets the first tick
    // through.
    if (std::abs(at - last) < min_gap) continue;
    last = at;
    // Beside a vertical axis the baseline sits about a third of the text size below the tick, so
    // that the digits are centred on it.
    if (side == TickSide::kBelow)
      texts.push_back({{at, across},
                       TickLabel(tick, unit, prefixed_unit),
                       TextAnchor::kMiddle,
                       kTickLabelSize,
                       kLabelColor,
                       false});
    else
      texts.push_back({{across, at + kTickLabelSize * 0.35},
                       TickLabel(tick, unit, prefixed_unit),
                       TextAnchor::kEnd,
                       kTickLabelSize,
                       kLabelColor,
                       false});
  }
  return texts;
}

}  // namespace quembrel::design
