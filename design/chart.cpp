/*
 * Turns curves over a shared x into pixel shapes, one panel per curve, stacked from the top.
 * LayoutChart drives it: MakeAxis picks a linear or logarithmic scale and its ticks from the data,
 * LayoutChart then writes the pixel range into the axis, and only from there can Map place grid
 * lines, points, markers and labels. Each curve is cut into runs before its title is placed,
 * because PanelTitle tests those runs to find a free corner.
 */
#include "design/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "design/engineering_notation.h"

namespace quembrel::design {
namespace {

constexpr double kMarginLeft = 78;
constexpr double kMarginRight = 36;  // room for half of the last x label
constexpr double kMarginTop = 34;
constexpr double kMarginBottom = 46;
constexpr double kPanelGap = 20;
constexpr double kMinSize = 200;
constexpr double kTitleSize = 14;
constexpr double kLabelSize = 11;
constexpr double kMinLabelGapX = 56;
constexpr double kMinLabelGapY = 16;

constexpr ChartColor kBlack{0, 0, 0};
constexpr ChartColor kFrame{96, 96, 96};
constexpr ChartColor kGrid{214, 214, 214};
constexpr ChartColor kMinorGrid{238, 238, 238};
constexpr std::array<ChartColor, 3> kCurveColors = {ChartColor{31, 90, 180}, ChartColor{214, 96, 0},
                                                    ChartColor{0, 140, 60}};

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

// False also when no value is finite: MakeAxis then goes to SetLinear, which handles an empty
// range, and not to SetLogarithmic.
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
  // Splits raw into a power of ten and a fraction: 0.04 is 0.01 times 4, and 4 lies between 3 and
  // 7, so the step is 0.05.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / power;
  if (fraction < 1.5) return power;
  if (fraction < 3) return 2 * power;
  if (fraction < 7) return 5 * power;
  return 10 * power;
}

// Widens the range outwards to whole multiples of the step, so the end ticks sit on the axis ends.
// For 3..47 the raw step 8.8 becomes 10, first is 0 and last is 5: the axis runs 0..50.
void SetLinear(ChartAxis& axis, Range range) {
  if (range.empty()) range = {0, 1};
  // A range within rounding of one value (a curve that is flat but for its
  // last bits) is one value: steps of its width would number beyond 2^53, and
  // counting ticks by them would never end.
  if (range.max - range.min <= std::max(std::abs(range.min), std::abs(range.max)) * 1e-9) {
    // A flat range gets a tenth of its value on either side, so 5 becomes 4.5..5.5; at zero a
    // tenth would be no width at all, hence the fixed 1.
    const double centre = range.min + (range.max - range.min) / 2;
    const double pad = centre == 0 ? 1 : std::abs(centre) * 0.1;
    range = {centre - pad, centre + pad};
  }
  double step = NiceStep((range.max - range.min) / 5);
  // For an extremely small width the power of ten in NiceStep underflows to 0; the width itself
  // then replaces the step, to avoid dividing by 0 below.
  if (!std::isfinite(step) || step <= 0) step = range.max - range.min;
  const double first = std::floor(range.min / step);
  const double last = std::ceil(range.max / step);
  axis.logarithmic = false;
  axis.min = first * step;
  axis.max = last * step;
  for (double k = first; k <= last; ++k) {
    double tick = k * step;
    if (std::abs(tick) < step * 1e-9) tick = 0;
    axis.ticks.push_back(tick);
  }
}

// Needs a non-empty range above 0, which MakeAxis ensures. Unlike SetLinear it keeps the data's
// own ends and picks only ticks that lie between them.
void SetLogarithmic(ChartAxis& axis, Range range) {
  // A single value would leave Map dividing by 0: 5 becomes 2.5..10, with 5 in the middle of the
  // axis.
  if (range.min == range.max) range = {range.min / 2, range.max * 2};
  axis.logarithmic = true;
  axis.min = range.min;
  axis.max = range.max;
  const int low = static_cast<int>(std::floor(std::log10(range.min)));
  const int high = static_cast<int>(std::ceil(std::log10(range.max)));
  const int decades = high - low;
  // Rounds decades / 8 up to thin the labelled powers of ten: with 8 decades each one qualifies,
  // with 9 to 16 every second one, counted from low.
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
      // Up to three decades, 2 and 5 are labelled too. For 20..3000 the labels are 20, 50, 100,
      // 200, 500, 1000 and 2000; the other multiples become minor ticks.
      const bool labelled = (d == 1 && (e - low) % every == 0) || (fine && (d == 2 || d == 5));
      (labelled ? axis.ticks : axis.minor_ticks).push_back(v);
    }
  }
  if (axis.ticks.size() < 2) {
    // Less than a decade around no 1, 2 or 5: label the ends instead.
    axis.ticks = {range.min, range.max};
  }
  // Powers of ten that the thinning left unlabelled are minor ticks as well, so beyond 8 decades
  // they lose their grid lines here.
  if (decades > 4) axis.minor_ticks.clear();
}

// The linear flag overrules the rest, and prefer_logarithmic counts only if the finite values are
// above 0: one point at 0 makes the axis linear. Without the preference, 1..10 stays linear and
// 1..11 becomes logarithmic.
ChartAxis MakeAxis(const std::vector<double>& values, bool prefer_logarithmic, bool linear) {
  ChartAxis axis;
  const bool positive = !linear && AllFiniteArePositive(values);
  const Range range = FiniteRange(values, positive);
  const bool wide = !range.empty() && range.max > 10 * range.min;
  if (positive && (prefer_logarithmic || wide))
    SetLogarithmic(axis, range);
  else
    SetLinear(axis, range);
  return axis;
}

std::string WithUnit(const std::string& name, const std::string& unit) {
  return unit.empty() ? name : name + " (" + unit + ")";
}

// Labels the ticks that keep at least min_gap pixels to the last one labelled.
void AddTickLabels(ChartScene& scene, const ChartAxis& axis, const std::string& unit,
                   bool prefixed_unit, bool horizontal, double across, double min_gap) {
  double last = -std::numeric_limits<double>::infinity();
  for (const double tick : axis.ticks) {
    const double at = axis.Map(tick);
    // Uses abs because on a y axis pixels fall as ticks rise. With a gap of 16 and ticks at 300,
    // 290 and 280, 290 is skipped and 280 is labelled, being 20 away from 300.
    if (std::abs(at - last) < min_gap) continue;
    last = at;
    if (horizontal)
      scene.texts.push_back({{at, across},
                             TickLabel(tick, unit, prefixed_unit),
                             TextAnchor::kMiddle,
                             kLabelSize,
                             kBlack,
                             false});
    else
      scene.texts.push_back({{across, at + kLabelSize * 0.35},
                             TickLabel(tick, unit, prefixed_unit),
                             TextAnchor::kEnd,
                             kLabelSize,
                             kBlack,
                             false});
  }
}

// The box a text is likely to cover. Its width is estimated, for the SVG
// viewer picks its own sans-serif face: 0.62 em per character is what bold
// faces of that kind take at most on average.
struct TextBox {
  double left, top, right, bottom;
};

// The point at.y is the baseline, so the box reaches further above it than below, plus 2 pixels
// all round. Six characters of size 13 come to about 48 pixels; UTF-8 continuation bytes are not
// counted.
TextBox EstimatedBox(const ChartText& text) {
  std::size_t characters = 0;
  for (const char c : text.text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  const double width = 0.62 * text.size * static_cast<double>(characters);
  const double left = text.anchor == TextAnchor::kStart ? text.at.x
                      : text.anchor == TextAnchor::kEnd ? text.at.x - width
                                                        : text.at.x - width / 2;
  return {left - 2, text.at.y - 0.8 * text.size - 2, left + width + 2,
          text.at.y + 0.25 * text.size + 2};
}

// Whether the segment from a to b meets the box (Liang–Barsky clipping).
bool SegmentMeets(ChartPoint a, ChartPoint b, const TextBox& box) {
  // For each edge, p is the movement outwards across it and q the distance left at a. From (-5, 5)
  // to (15, 5) against a box 0..10 both ways, the left edge gives enter = 5/20 and the right one
  // leave = 15/20, so they meet.
  const double dx = b.x - a.x, dy = b.y - a.y;
  const std::array<double, 4> p = {-dx, dx, -dy, dy};
  const std::array<double, 4> q = {a.x - box.left, box.right - a.x, a.y - box.top,
                                   box.bottom - a.y};
  double enter = 0, leave = 1;
  for (std::size_t k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0)
      enter = std::max(enter, t);
    else
      leave = std::min(leave, t);
    if (enter > leave) return false;
  }
  return true;
}

std::size_t Crossings(const TextBox& box, std::span<const ChartPolyline> runs) {
  std::size_t count = 0;
  for (const ChartPolyline& run : runs) {
    // A run of one point has no segment for the loop below; as a segment of zero length it is
    // tested for lying inside the box.
    if (run.points.size() == 1) count += SegmentMeets(run.points[0], run.points[0], box);
    for (std::size_t k = 1; k < run.points.size(); ++k)
      count += SegmentMeets(run.points[k - 1], run.points[k], box);
  }
  return count;
}

// A panel's title in the first corner of its frame (top left, top right,
// bottom left, bottom right) that its curve leaves free, or else in the
// corner the curve crosses least, so that the curve does not hide it.
ChartText PanelTitle(std::string text, ChartColor color, const ChartRect& frame,
                     std::span<const ChartPolyline> runs) {
  const double size = kTitleSize - 1;
  const double left = frame.x + 8, right = frame.x + frame.width - 8;
  const double top = frame.y + kTitleSize + 2, bottom = frame.y + frame.height - 6;
  const std::array<std::pair<ChartPoint, TextAnchor>, 4> corners = {
      std::pair{ChartPoint{left, top}, TextAnchor::kStart},
      std::pair{ChartPoint{right, top}, TextAnchor::kEnd},
      std::pair{ChartPoint{left, bottom}, TextAnchor::kStart},
      std::pair{ChartPoint{right, bottom}, TextAnchor::kEnd}};
  ChartText title{corners[0].first, std::move(text), corners[0].second, size, color, true};
  std::size_t fewest = std::numeric_limits<std::size_t>::max();
  ChartPoint best_at = title.at;
  TextAnchor best_anchor = title.anchor;
  for (const auto& [at, anchor] : corners) {
    title.at = at;
    title.anchor = anchor;
    const std::size_t crossings = Crossings(EstimatedBox(title), runs);
    if (crossings < fewest) {
      fewest = crossings;
      best_at = at;
      best_anchor = anchor;
    }
    if (crossings == 0) break;
  }
  // By now title holds the last corner tried, which need not be the best one.
  title.at = best_at;
  title.anchor = best_anchor;
  return title;
}

}  // namespace

// Interpolates the value or its logarithm: on 1..1000 over pixels 78..378, 10 lies a third of the
// way, at 178. Values outside min..max are not clamped and land outside the pixel range.
double ChartAxis::Map(double value) const {
  double t = 0;
  if (logarithmic)
    t = (std::log10(value) - std::log10(min)) / (std::log10(max) - std::log10(min));
  else
    t = (value - min) / (max - min);
  return pixel_min + t * (pixel_max - pixel_min);
}

// Ask this before Map wherever a value may be NaN, infinite or not above 0: Map itself does not
// check.
bool ChartAxis::Shows(double value) const {
  return std::isfinite(value) && (!logarithmic || value > 0);
}

ChartColor CurveColor(std::size_t index) { return kCurveColors[index % kCurveColors.size()]; }

std::string TickLabel(double value, const std::string& unit, bool prefixed_unit) {
  // A prefix without a unit ("500 m") reads as metres: bare numbers then.
  // Bare numbers keep up to 6 digits, so 40000 is not 4e+04.
  std::string text = prefixed_unit && !unit.empty() ? FormatEngineering(value, unit, 3)
                                                    : FormatSignificant(value, 6);
  // Drop the zeros that end the mantissa, and its point if nothing is left.
  const std::size_t end = text.find_first_of("e ");
  // The mantissa ends at the exponent's "e" or at the space before a unit. "1.50e+06" is cut to
  // "1.5" and gets "e+06" back; "10.0 mH" loses its point too and becomes "10 mH".
  const std::size_t mantissa_end = end == std::string::npos ? text.size() : end;
  const std::size_t point = text.find('.');
  if (point == std::string::npos || point > mantissa_end) return text;
  std::size_t cut = mantissa_end;
  while (cut > point + 1 && text[cut - 1] == '0') --cut;
  if (cut == point + 1) --cut;
  return text.substr(0, cut) + text.substr(mantissa_end);
}

ChartScene LayoutChart(const ChartData& data, double width, double height) {
  ChartScene scene;
  scene.width = std::max(width, kMinSize);
  scene.height = std::max(height, kMinSize);

  // At least 1, so that a chart without curves does not divide by 0 below.
  const std::size_t count = std::max<std::size_t>(data.curves.size(), 1);
  const double left = kMarginLeft;
  const double right = scene.width - kMarginRight;
  const double top = kMarginTop;
  const double bottom = scene.height - kMarginBottom;
  // At height 600 with three curves this is (554 - 34 - 40) / 3 = 160: the panels start at 34, 214
  // and 394, and the last ends at 554.
  const double panel_height =
      (bottom - top - kPanelGap * static_cast<double>(count - 1)) / static_cast<double>(count);

  scene.x = MakeAxis(data.x, data.x_logarithmic, data.linear);
  scene.x.pixel_min = left;
  scene.x.pixel_max = right;

  scene.texts.push_back({{scene.width / 2, kTitleSize + 6},
                         data.title,
                         TextAnchor::kMiddle,
                         kTitleSize,
                         kBlack,
                         true});

  for (std::size_t i = 0; i < data.curves.size(); ++i) {
    const ChartCurve& curve = data.curves[i];
    ChartPanel panel;
    panel.curve = i;
    const double panel_top = top + static_cast<double>(i) * (panel_height + kPanelGap);
    panel.frame = {left, panel_top, right - left, panel_height, kFrame};
    panel.y = MakeAxis(curve.values, false, data.linear);
    panel.y.pixel_min = panel_top + panel_height;
    panel.y.pixel_max = panel_top;

    // Grid lines across the panel at every tick, the minor ones first so
    // that the labelled ones are drawn over them.
    const auto across = [&](const std::vector<double>& ticks, ChartColor color) {
      for (const double tick : ticks) {
        const double y = panel.y.Map(tick);
        scene.grid.push_back({{left, y}, {right, y}, color, 1});
      }
    };
    const auto down = [&](const std::vector<double>& ticks, ChartColor color) {
      for (const double tick : ticks) {
        const double x = scene.x.Map(tick);
        scene.grid.push_back({{x, panel_top}, {x, panel_top + panel_height}, color, 1});
      }
    };
    across(panel.y.minor_ticks, kMinorGrid);
    down(scene.x.minor_ticks, kMinorGrid);
    across(panel.y.ticks, kGrid);
    down(scene.x.ticks, kGrid);
    scene.frames.push_back(panel.frame);

    // One polyline per unbroken run of points.
    const std::size_t first_run = scene.curves.size();
    ChartPolyline run{i, {}, CurveColor(i), 2};
    const std::size_t n = std::min(curve.values.size(), data.x.size());
    for (std::size_t k = 0; k < n; ++k) {
      const double x = data.x[k];
      const double y = curve.values[k];
      if (scene.x.Shows(x) && panel.y.Shows(y)) {
        run.points.push_back({scene.x.Map(x), panel.y.Map(y)});
        continue;
      }
      // Copies the run, so after clear() it is reused with the same index, colour and width. The
      // test avoids empty polylines where several gaps follow each other.
      if (!run.points.empty()) scene.curves.push_back(run);
      run.points.clear();
    }
    if (!run.points.empty()) scene.curves.push_back(run);

    // The mark took no part in choosing the axes, so it may be a value they cannot show, such as 0
    // on a logarithmic one.
    if (data.mark_x && i < data.mark_y.size() && scene.x.Shows(*data.mark_x) &&
        panel.y.Shows(data.mark_y[i]))
      scene.markers.push_back(
          {{scene.x.Map(*data.mark_x), panel.y.Map(data.mark_y[i])}, 4.5, CurveColor(i)});

    // Starting at first_run limits the test to this curve's runs. The span is made after they are
    // all added, since push_back can move the elements.
    scene.texts.push_back(
        PanelTitle(WithUnit(curve.name, curve.unit), CurveColor(i), panel.frame,
                   std::span<const ChartPolyline>(scene.curves).subspan(first_run)));
    AddTickLabels(scene, panel.y, curve.unit, curve.prefixed_unit, false, left - 6, kMinLabelGapY);
    scene.panels.push_back(std::move(panel));
  }

  AddTickLabels(scene, scene.x, data.x_unit, true, true, bottom + kLabelSize + 6, kMinLabelGapX);
  scene.texts.push_back({{(left + right) / 2, scene.height - 8},
                         WithUnit(data.x_name, data.x_unit),
                         TextAnchor::kMiddle,
                         kTitleSize - 1,
                         kBlack,
                         true});
  return scene;
}

}  // namespace quembrel::design
