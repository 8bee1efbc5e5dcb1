/*
 * Builds the drawable scene of a chart: one panel per curve, stacked over a shared x axis.
 * LayoutChart has ScaleAxis scale an axis, sets its pixel range, and only then maps grid lines,
 * points and markers through it. Tick labels are made before the title they belong to, because
 * LabelUnit reads the title's unit out of them; PanelTitle also needs the curve's finished runs.
 */
#include "design/chart/chart.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "design/chart/chart_title.h"

namespace quembrel::design {
namespace {

constexpr double kMarginLeft = 78;
constexpr double kMarginRight = 36;  // room for half of the last x label
constexpr double kMarginTop = 34;
constexpr double kMarginBottom = 46;
constexpr double kPanelGap = 20;
constexpr double kMinSize = 200;
constexpr double kMinLabelGapX = 56;
constexpr double kMinLabelGapY = 16;

constexpr ChartColor kBlack{0, 0, 0};
constexpr ChartColor kFrame{96, 96, 96};
constexpr ChartColor kGrid{214, 214, 214};
constexpr ChartColor kMinorGrid{238, 238, 238};
constexpr std::array<ChartColor, 3> kCurveColors = {ChartColor{31, 90, 180}, ChartColor{214, 96, 0},
                                                    ChartColor{0, 140, 60}};

// Takes the texts by value and moves each one on, so a caller that is done with its vector passes
// it with std::move.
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
  // The unit is what follows a label's first space. "0 H", "2 mH", "4 mH" skips the zero and gives
  // "mH"; "500 uH", "1 mH" disagree, so the plain unit is returned, as it is when only zeros are
  // found.
  std::string shared;
  for (const ChartText& label : labels) {
    const std::size_t space = label.text.find(' ');
    if (space == std::string::npos) return unit;
    if (label.text.compare(0, space, "0") == 0) continue;
    const std::string used = label.text.substr(space + 1);
    if (!shared.empty() && used != shared) return unit;
    shared = used;
  }
  return shared.empty() ? unit : shared;
}

}  // namespace

// Wraps around: index 3 has the colour of index 0 again.
ChartColor CurveColor(std::size_t index) { return kCurveColors[index % kCurveColors.size()]; }

ChartScene LayoutChart(const ChartData& data, double width, double height) {
  ChartScene scene;
  scene.width = std::max(width, kMinSize);
  scene.height = std::max(height, kMinSize);

  const std::size_t count = std::max<std::size_t>(data.curves.size(), 1);
  const double left = kMarginLeft;
  const double right = scene.width - kMarginRight;
  const double top = kMarginTop;
  const double bottom = scene.height - kMarginBottom;
  // At height 600 with two curves this is (554 - 34 - 20) / 2 = 250: the panels start at 34 and
  // 304, and the second ends at 554.
  const double panel_height =
      (bottom - top - kPanelGap * static_cast<double>(count - 1)) / static_cast<double>(count);

  scene.x = ScaleAxis(data.x, data.x_logarithmic, data.linear);
  scene.x.pixel_min = left;
  scene.x.pixel_max = right;

  scene.texts.push_back({{scene.width / 2, kChartTitleSize + 6},
                         data.title,
                         TextAnchor::kMiddle,
                         kChartTitleSize,
                         kBlack,
                         true});

  for (std::size_t i = 0; i < data.curves.size(); ++i) {
    const ChartCurve& curve = data.curves[i];
    ChartPanel panel;
    panel.curve = i;
    const double panel_top = top + static_cast<double>(i) * (panel_height + kPanelGap);
    panel.frame = {left, panel_top, right - left, panel_height, kFrame};
    panel.y = ScaleAxis(curve.values, false, data.linear);
    // Pixel y grows downwards, so the smallest value belongs at the panel's lower edge. Both ends
    // must be set before the first panel.y.Map below.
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

    // One polyline per unbroken run of points.
    const std::size_t first_run = scene.curves.size();
    ChartPolyline run{i, {}, CurveColor(i), 2};
    // Entries beyond the shorter of the two lists have no partner and are left out.
    const std::size_t n = std::min(curve.values.size(), data.x.size());
    for (std::size_t k = 0; k < n; ++k) {
      const double x = data.x[k];
      const double y = curve.values[k];
      if (scene.x.Shows(x) && panel.y.Shows(y)) {
        run.points.push_back({scene.x.Map(x), panel.y.Map(y)});
        continue;
      }
      // Copies the run, so clear() leaves its curve index, colour and width for the next one; the
      // test keeps neighbouring gaps from adding empty polylines.
      if (!run.points.empty()) scene.curves.push_back(run);
      run.points.clear();
    }
    if (!run.points.empty()) scene.curves.push_back(run);

    // The mark is given apart from the curve's values, so it needs its own test against both axes,
    // and mark_y may hold fewer entries than there are curves.
    if (data.mark_x && i < data.mark_y.size() && scene.x.Shows(*data.mark_x) &&
        panel.y.Shows(data.mark_y[i]))
      scene.markers.push_back(
          {{scene.x.Map(*data.mark_x), panel.y.Map(data.mark_y[i])}, 4.5, CurveColor(i)});

    std::vector<ChartText> labels = TickTexts(panel.y, curve.unit, curve.prefixed_unit,
                                              TickSide::kLeft, left - 6, kMinLabelGapY);
    // Passes only this curve's runs, from first_run on. LabelUnit still reads labels here, so they
    // may be moved into the scene only afterwards.
    scene.texts.push_back(PanelTitle(
        WithUnit(curve.name, LabelUnit(labels, curve.unit, curve.prefixed_unit)), CurveColor(i),
        panel.frame, std::span<const ChartPolyline>(scene.curves).subspan(first_run)));
    AppendTexts(scene, std::move(labels));
    scene.panels.push_back(std::move(panel));
  }

  std::vector<ChartText> x_labels = TickTexts(scene.x, data.x_unit, true, TickSide::kBelow,
                                              bottom + kTickLabelSize + 6, kMinLabelGapX);
  // Has to come before the next call, which moves the labels away.
  const std::string x_unit = LabelUnit(x_labels, data.x_unit, true);
  AppendTexts(scene, std::move(x_labels));
  scene.texts.push_back({{(left + right) / 2, scene.height - 8},
                         WithUnit(data.x_name, x_unit),
                         TextAnchor::kMiddle,
                         kChartTitleSize - 1,
                         kBlack,
                         true});
  return scene;
}

}  // namespace quembrel::design
