#include "design/chart/chart_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

constexpr ChartColor kLabelColor{0, 0, 0};
// The digits a double always holds: no label needs more.
constexpr int kMostDigits = 15;
// Whole numbers within this many of each other get a minor tick each.
constexpr double kMostWholeMinorTicks = 200;

struct Range {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  bool empty() const { return !(min <= max); }
  double width() const { return max - min; }
  double centre() const { return min / 2 + max / 2; }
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

// A range within rounding of one value: a curve flat but for its last bits,
// whose steps would number beyond 2^53.
bool Flat(Range range) {
  return range.max - range.min <= std::max(std::abs(range.min), std::abs(range.max)) * 1e-9;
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

// The whole multiples of step from low to high, a hair's rounding included.
std::vector<double> StepTicks(double low, double high, double step) {
  std::vector<double> ticks;
  const double first = std::ceil(low / step - 1e-9), last = std::floor(high / step + 1e-9);
  if (!(last - first < 1000)) return ticks;
  for (double k = first; k <= last; ++k) {
    const double tick = k * step;
    ticks.push_back(std::abs(tick) < step * 1e-9 ? 0 : tick);
  }
  return ticks;
}

double SetLinear(ChartAxis& axis, Range range) {
  if (range.empty()) range = {0, 1};
  double step = NiceStep(range.width() / 5);
  if (!std::isfinite(step) || step <= 0) step = range.width();
  axis.logarithmic = false;
  axis.min = std::floor(range.min / step) * step;
  axis.max = std::ceil(range.max / step) * step;
  axis.ticks = StepTicks(axis.min, axis.max, step);
  return step;
}

// A flat curve in the middle of a narrow range of its own.
double SetFlat(ChartAxis& axis, Range range) {
  const double centre = range.centre();
  const double pad = centre == 0 ? 1 : std::abs(centre) * 0.01;
  axis.logarithmic = false;
  axis.min = centre - pad;
  axis.max = centre + pad;
  const double step = NiceStep(2 * pad / 5);
  axis.ticks = StepTicks(axis.min, axis.max, step);
  return step;
}

// Whole numbers, each its own column: half a unit of room at either end, so
// that the first and the last are not drawn on the frame.
double SetWhole(ChartAxis& axis, Range range) {
  axis.logarithmic = false;
  axis.min = range.min - 0.5;
  axis.max = range.max + 0.5;
  const double span = range.max - range.min;
  const double step = span < 10 ? 1 : std::max(1.0, NiceStep(span / 10));
  axis.ticks = StepTicks(axis.min, axis.max, step);
  if (step > 1 && span <= kMostWholeMinorTicks)
    for (const double v : StepTicks(axis.min, axis.max, 1))
      if (std::fmod(v, step) != 0) axis.minor_ticks.push_back(v);
  return step;
}

// Returns the step of the ticks when they are evenly spaced, else 0.
double SetLogarithmic(ChartAxis& axis, Range range) {
  axis.logarithmic = true;
  axis.min = range.min;
  axis.max = range.max;
  const int low = static_cast<int>(std::floor(std::log10(range.min)));
  const int high = static_cast<int>(std::ceil(std::log10(range.max)));
  const int decades = high - low;
  const int every = std::max(1, (decades + 7) / 8);
  const bool fine = decades <= 3;
  const auto inside = [&](double v) {
    return v >= range.min * (1 - 1e-12) && v <= range.max * (1 + 1e-12);
  };
  for (int e = low; e <= high; ++e) {
    const double power = std::pow(10.0, e);
    for (int d = 1; d <= 9; ++d) {
      const double v = d * power;
      if (!inside(v)) continue;
      const bool labelled = (d == 1 && (e - low) % every == 0) || (fine && (d == 2 || d == 5));
      (labelled ? axis.ticks : axis.minor_ticks).push_back(v);
    }
  }
  if (decades > 4) axis.minor_ticks.clear();
  if (axis.ticks.size() >= 2) return 0;
  // Less than a decade around no 1, 2 or 5: round steps, which so narrow a
  // range barely bends; or, with not two of those, its ends.
  const double step = NiceStep(range.width() / 5);
  std::vector<double> steps = StepTicks(range.min, range.max, step);
  axis.minor_ticks.clear();
  if (steps.size() >= 2) {
    axis.ticks = std::move(steps);
    return step;
  }
  axis.ticks = {range.min, range.max};
  return 0;
}

int Decade(double value) { return static_cast<int>(std::floor(std::log10(value) + 1e-9)); }

// The significant digits that write each tick less offset exactly, for
// ticks that are whole multiples of step.
int DigitsFor(const std::vector<double>& ticks, double step, double offset) {
  int digits = 1;
  const int last = Decade(step);
  for (const double tick : ticks) {
    const double v = std::abs(tick - offset);
    if (v < step * 1e-6) continue;
    digits = std::max(digits, Decade(v) - last + 1);
  }
  return digits;
}

double Offset(const ChartAxis& axis, double tick) {
  if (!axis.label_offset) return tick;
  const double v = tick - *axis.label_offset;
  // What is left of a tick at the offset is the subtraction's rounding.
  return std::abs(v) <= std::abs(*axis.label_offset) * 1e-12 ? 0 : v;
}

bool LabelsDistinct(const ChartAxis& axis) {
  std::string last;
  for (std::size_t k = 0; k < axis.ticks.size(); ++k) {
    std::string text = FormatSignificant(Offset(axis, axis.ticks[k]), axis.label_digits);
    if (k > 0 && text == last) return false;
    last = std::move(text);
  }
  return true;
}

// Digits enough to tell the ticks apart, and the offset where they would be
// too many to read.
void ChooseLabels(ChartAxis& axis, double step) {
  if (step > 0 && std::isfinite(step)) {
    int digits = DigitsFor(axis.ticks, step, 0);
    if (digits > kMaxTickDigits) {
      const double width = axis.max - axis.min;
      const int unit_decade = Decade(width) + 1;
      const double unit = std::pow(10.0, unit_decade);
      const double base = std::round((axis.min + width / 2) / unit) * unit;
      if (base != 0 && std::isfinite(base)) {
        axis.label_offset = base;
        axis.offset_digits = std::clamp(Decade(std::abs(base)) - unit_decade + 1, 1, kMostDigits);
        digits = DigitsFor(axis.ticks, step, base);
      }
    }
    axis.label_digits = std::clamp(digits, 3, kMostDigits);
  }
  while (axis.label_digits < kMostDigits && !LabelsDistinct(axis)) ++axis.label_digits;
}

}  // namespace

ChartAxis ScaleAxis(const std::vector<double>& values, bool prefer_logarithmic, bool linear,
                    bool whole) {
  ChartAxis axis;
  const bool positive = !linear && !whole && AllFiniteArePositive(values);
  const Range range = FiniteRange(values, positive);
  double step = 0;
  if (range.empty())
    step = SetLinear(axis, range);
  else if (whole)
    step = SetWhole(axis, range);
  else if (Flat(range))
    step = SetFlat(axis, range);
  else if (positive && (prefer_logarithmic || range.max > 10 * range.min))
    step = SetLogarithmic(axis, range);
  else
    step = SetLinear(axis, range);
  ChooseLabels(axis, step);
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

std::string TickLabel(double value, const std::string& unit, bool prefixed_unit, int digits) {
  // A prefix without a unit ("500 m") reads as metres: bare numbers then.
  // Bare numbers keep up to 6 digits, so 40000 is not 4e+04.
  std::string text = prefixed_unit && !unit.empty() ? FormatEngineering(value, unit, digits)
                                                    : FormatSignificant(value, std::max(digits, 6));
  // Drop the zeros that end the mantissa, and its point if nothing is left.
  const std::size_t end = text.find_first_of("e ");
  const std::size_t mantissa_end = end == std::string::npos ? text.size() : end;
  const std::size_t point = text.find('.');
  if (point == std::string::npos || point > mantissa_end) return text;
  std::size_t cut = mantissa_end;
  while (cut > point + 1 && text[cut - 1] == '0') --cut;
  if (cut == point + 1) --cut;
  return text.substr(0, cut) + text.substr(mantissa_end);
}

std::string AxisTickLabel(const ChartAxis& axis, double tick, const std::string& unit,
                          bool prefixed_unit) {
  const double value = Offset(axis, tick);
  std::string text = TickLabel(value, unit, prefixed_unit, axis.label_digits);
  return axis.label_offset && value > 0 ? "+" + text : text;
}

std::string AxisOffsetLabel(const ChartAxis& axis, const std::string& unit, bool prefixed_unit) {
  if (!axis.label_offset) return {};
  return TickLabel(*axis.label_offset, unit, prefixed_unit, axis.offset_digits);
}

std::vector<ChartText> TickTexts(const ChartAxis& axis, const std::string& unit, bool prefixed_unit,
                                 TickSide side, double across, double min_gap) {
  std::vector<ChartText> texts;
  double last = -std::numeric_limits<double>::infinity();
  for (const double tick : axis.ticks) {
    const double at = axis.Map(tick);
    if (std::abs(at - last) < min_gap) continue;
    last = at;
    std::string label = AxisTickLabel(axis, tick, unit, prefixed_unit);
    if (side == TickSide::kBelow)
      texts.push_back({{at, across},
                       std::move(label),
                       TextAnchor::kMiddle,
                       kTickLabelSize,
                       kLabelColor,
                       false});
    else
      texts.push_back({{across, at + kTickLabelSize * 0.35},
                       std::move(label),
                       TextAnchor::kEnd,
                       kTickLabelSize,
                       kLabelColor,
                       false});
  }
  return texts;
}

}  // namespace quembrel::design
