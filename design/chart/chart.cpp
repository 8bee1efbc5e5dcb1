/*
 * Turns curves, marks and levels into pixel positions held in one ChartScene, which a renderer can
 * then draw without doing any scaling. LayoutChart scales the x axis first, since each panel maps
 * through it, then builds the panels from top to bottom and writes the x labels last. Within a
 * panel the order is fixed: the y axis, the grid, the curves, then tick labels, because the title
 * takes its unit from the labels and its place from the finished curves. The helpers append to the
 * shared scene, so the order of calls is also the order within each of its lists.
 */
#include "design/chart/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "design/chart/chart_title.h"

namespace quembrel::design {
namespace {

// Margins are taken off the scene's size in pixels. At the smallest size of 200 × 200 they leave
// 200 − 78 − 36 = 86 pixels across and 200 − 34 − 46 = 120 down for the panels and their gaps.
constexpr double kMarginLeft = 78;
constexpr double kMarginRight = 36;  // room for half of the last x label
constexpr double kMarginTop = 34;
constexpr double kMarginBottom = 46;
constexpr double kPanelGap = 20;
constexpr double kMinSize = 200;
constexpr double kMinLabelGapX = 56;
constexpr double kMinLabelGapY = 16;
constexpr double kCurveWidth = 2;
// A dot reads as a point of a curve twice as wide as its line.
constexpr double kDotRadius = 3;
// Larger than kDotRadius, so a mark still shows when it lies on a dot of its curve.
constexpr double kMarkRadius = 4.5;

constexpr ChartColor kBlack{0, 0, 0};
constexpr ChartColor kFrame{96, 96, 96};
constexpr ChartColor kGrid{214, 214, 214};
constexpr ChartColor kMinorGrid{238, 238, 238};
constexpr ChartColor kLevelColor{110, 110, 110};
constexpr ChartColor kNoteColor{110, 110, 110};
constexpr std::array<ChartColor, 3> kCurveColors = {ChartColor{31, 90, 180}, ChartColor{214, 96, 0},
                                                    ChartColor{0, 140, 60}};

void AppendTexts(ChartScene& scene, std::vector<ChartText> texts) {
  for (ChartText& text : texts) scene.texts.push_back(std::move(text));
}

std::string WithUnit(const std::string& name, const std::string& unit) {
  return unit.empty() ? name : name + " (" + unit + ")";
}

// The unit an axis's labels read in: their prefixed unit when they share one
// ("mH" for 2 mH, 5 mH, 10 mH; zero has no prefix of its own), else unit.
std::string LabelUnit(const std::vector<ChartText>& labels, const std::string& unit,
                      bool prefixed_unit) {
  if (!prefixed_unit || unit.empty()) return unit;
  std::string shared;
  for (const ChartText& label : labels) {
    // The first space parts the number from its unit. A label without one names no unit, so the
    // title must fall back to the base unit.
    const std::size_t space = label.text.find(' ');
    if (space == std::string::npos) return unit;
    const std::string number = label.text.substr(0, space);
    if (number == "0" || number == "-0") continue;
    const std::string used = label.text.substr(space + 1);
    // Mixed prefixes cannot share a title: "500 uH" then "1 mH" returns "H", while "0 H", "2 mH",
    // "5 mH" returns "mH".
    if (!shared.empty() && used != shared) return unit;
    shared = used;
  }
  // Still empty when there were no labels or all of them were zero.
  return shared.empty() ? unit : shared;
}

// What an axis's title says of a curve: its name, less the offset its
// labels are read from, and the unit they read in.
std::string AxisTitle(const ChartCurve& curve, const ChartAxis& axis,
                      const std::vector<ChartText>& labels) {
  std::string name = curve.name;
  const std::string offset = AxisOffsetLabel(axis, curve.unit, curve.prefixed_unit);
  if (!offset.empty()) name += " \u2212 " + offset;
  return WithUnit(name, LabelUnit(labels, curve.unit, curve.prefixed_unit));
}

bool AnyFinite(const std::vector<double>& values) {
  return std::any_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

ChartText Note(std::string text, double x, double y) {
  return {{x, y}, std::move(text), TextAnchor::kMiddle, kChartTitleSize - 1, kNoteColor, false};
}

// The curves' points as polylines: one per unbroken run, a dot for a run of
// one, dots for whole-number x.
void AddRuns(ChartScene& scene, const ChartData& data, std::size_t index, const ChartAxis& y) {
  const ChartCurve& curve = data.curves[index];
  const double dots = data.x_whole ? kDotRadius : 0;
  ChartPolyline run{index, {}, CurveColor(index), kCurveWidth, dots};
  const auto end_run = [&] {
    // A line needs two points, so a lone one would be invisible without a dot. The values 1, NaN,
    // 3, 4 give a dot for the first and then a line through the last two.
    if (run.points.size() == 1) run.dot_radius = kDotRadius;
    // The run is copied, not moved, because it is used again for the next stretch. Skipping empty
    // runs keeps several gaps in a row from adding empty polylines.
    if (!run.points.empty()) scene.curves.push_back(run);
    run.points.clear();
    run.dot_radius = dots;
  };
  // Lists of unequal length are read up to the shorter one; HasPoint uses the same limit, so both
  // look at the same pairs.
  const std::size_t n = std::min(curve.values.size(), data.x.size());
  for (std::size_t k = 0; k < n; ++k) {
    const double x = data.x[k];
    const double v = curve.values[k];
    if (scene.x.Shows(x) && y.Shows(v)) {
      run.points.push_back({scene.x.Map(x), y.Map(v)});
      continue;
    }
    // Dots need no run to end: a gap between them is no break.
    if (!data.x_whole) end_run();
  }
  // The last run has no gap after it to close it, so it is stored here.
  end_run();
}

}  // namespace

// Colours repeat after the third curve: index 3 gets the colour of index 0.
ChartColor CurveColor(std::size_t index) { return kCurveColors[index % kCurveColors.size()]; }

bool HasPoint(const ChartData& data) {
  for (const ChartCurve& curve : data.curves) {
    const std::size_t n = std::min(curve.values.size(), data.x.size());
    for (std::size_t k = 0; k < n; ++k)
      if (std::isfinite(data.x[k]) && std::isfinite(curve.values[k])) return true;
  }
  return false;
}

ChartScene LayoutChart(const ChartData& data, double width, double height) {
  ChartScene scene;
  scene.width = std::max(width, kMinSize);
  scene.height = std::max(height, kMinSize);

  scene.texts.push_back({{scene.width / 2, kChartTitleSize + 6},
                         data.title,
                         TextAnchor::kMiddle,
                         kChartTitleSize,
                         kBlack,
                         true});
  // No axes made up for values that are not there: why, in their place.
  if (!HasPoint(data)) {
    const std::string why = data.no_point_reason.empty()
                                ? std::string("No point has a value to draw")
                                : "No point has a value to draw: " + data.no_point_reason;
    scene.texts.push_back(Note(why, scene.width / 2, scene.height / 2));
    // The panels stay empty and the x axis keeps its default range, so a caller must not expect a
    // panel for each curve.
    return scene;
  }

  const std::size_t count = data.one_axis ? 1 : std::max<std::size_t>(data.curves.size(), 1);
  const double left = kMarginLeft;
  const double right = scene.width - kMarginRight;
  const double top = kMarginTop;
  const double bottom = scene.height - kMarginBottom;
  // For a height of 400 and three curves, top is 34 and bottom 354, so each panel gets (320 −
  // 2·20) / 3 ≈ 93.3 pixels. Since count is at least 1, count − 1 cannot wrap around.
  const double panel_height =
      (bottom - top - kPanelGap * static_cast<double>(count - 1)) / static_cast<double>(count);

  scene.x = ScaleAxis(data.x, data.x_logarithmic, data.linear, data.x_whole);
  scene.x.pixel_min = left;
  scene.x.pixel_max = right;

  for (std::size_t p = 0; p < count && p < data.curves.size(); ++p) {
    // The curves this panel shows, and the values its axis must reach.
    std::vector<std::size_t> shown;
    if (data.one_axis)
      for (std::size_t i = 0; i < data.curves.size(); ++i) shown.push_back(i);
    else
      shown.push_back(p);
    std::vector<double> values;
    for (const std::size_t i : shown)
      values.insert(values.end(), data.curves[i].values.begin(), data.curves[i].values.end());
    // Must be asked before the levels are added: a level alone would otherwise count as data, and
    // the panel would get tick labels instead of its note.
    const bool has_values = AnyFinite(values);
    for (const ChartLevel& level : data.levels)
      if (std::find(shown.begin(), shown.end(), level.curve) != shown.end())
        values.push_back(level.y);

    ChartPanel panel;
    // Never empty here, as the loop runs only while p is a valid curve index.
    panel.curve = shown.front();
    const double panel_top = top + static_cast<double>(p) * (panel_height + kPanelGap);
    panel.frame = {left, panel_top, right - left, panel_height, kFrame};
    panel.y = ScaleAxis(values, false, data.linear);
    // Pixels grow downwards, so the smallest value lands on the panel's lower edge.
    panel.y.pixel_min = panel_top + panel_height;
    panel.y.pixel_max = panel_top;
    // On a shared axis this curve's unit and prefix setting label the ticks for all the curves, so
    // they should be in the same unit.
    const ChartCurve& first = data.curves[panel.curve];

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
    // Without values only the x grid is drawn, as horizontal lines would suggest a scale that has
    // no labels.
    if (has_values) {
      across(panel.y.minor_ticks, kMinorGrid);
      across(panel.y.ticks, kGrid);
    }
    down(scene.x.minor_ticks, kMinorGrid);
    down(scene.x.ticks, kGrid);

    // Levels follow the tick lines in the grid list, so they are drawn over them but under the
    // curves.
    for (const ChartLevel& level : data.levels) {
      if (std::find(shown.begin(), shown.end(), level.curve) == shown.end() ||
          !panel.y.Shows(level.y))
        continue;
      const double y = panel.y.Map(level.y);
      scene.grid.push_back({{left, y}, {right, y}, kLevelColor, 1.5});
      scene.texts.push_back(
          {{right - 6, y - 4}, level.label, TextAnchor::kEnd, 12, kLevelColor, true});
    }

    // Remembers where this panel's polylines begin, so that its title avoids only its own curves
    // and not those of the panels above.
    const std::size_t first_run = scene.curves.size();
    for (const std::size_t i : shown) AddRuns(scene, data, i, panel.y);
    for (const ChartMark& mark : data.marks)
      if (std::find(shown.begin(), shown.end(), mark.curve) != shown.end() &&
          scene.x.Shows(mark.x) && panel.y.Shows(mark.y))
        scene.markers.push_back({mark.curve,
                                 {scene.x.Map(mark.x), panel.y.Map(mark.y)},
                                 kMarkRadius,
                                 CurveColor(mark.curve)});

    // Stays empty for a panel without values, and its title then names the base unit.
    std::vector<ChartText> labels;
    if (has_values)
      labels = TickTexts(panel.y, first.unit, first.prefixed_unit, TickSide::kLeft, left - 6,
                         kMinLabelGapY);
    else
      scene.texts.push_back(
          Note("no point has a value", (left + right) / 2, panel_top + panel_height / 2));
    std::vector<TitleLine> lines;
    for (const std::size_t i : shown)
      lines.push_back({AxisTitle(data.curves[i], panel.y, labels), CurveColor(i)});
    AppendTexts(scene,
                PanelTitles(std::move(lines), panel.frame,
                            std::span<const ChartPolyline>(scene.curves).subspan(first_run)));
    // Moved only now, after AxisTitle has read them.
    AppendTexts(scene, std::move(labels));
    scene.panels.push_back(std::move(panel));
  }

  std::vector<ChartText> x_labels = TickTexts(scene.x, data.x_unit, true, TickSide::kBelow,
                                              bottom + kTickLabelSize + 6, kMinLabelGapX);
  // A stand-alone curve without values lets the x axis use the same title rules. Its prefix
  // setting must match the one given to TickTexts, or the title could name a different unit from
  // the labels.
  const ChartCurve x_curve{data.x_name, data.x_unit, {}, true};
  const std::string x_title = AxisTitle(x_curve, scene.x, x_labels);
  AppendTexts(scene, std::move(x_labels));
  scene.texts.push_back({{(left + right) / 2, scene.height - 8},
                         x_title,
                         TextAnchor::kMiddle,
                         kChartTitleSize - 1,
                         kBlack,
                         true});
  return scene;
}

}  // namespace quembrel::design
