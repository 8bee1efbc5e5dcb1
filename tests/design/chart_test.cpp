#include "design/chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "design/svg_writer.h"

namespace quembrel::design {
namespace {

ChartData Sample(std::vector<double> x, std::vector<double> y) {
  ChartData data;
  data.title = "t";
  data.x_name = "q";
  data.x = std::move(x);
  data.curves.push_back({"L1", "H", std::move(y)});
  return data;
}

TEST(Chart, LinearAxisCoversTheDataWithRoundTicks) {
  const ChartScene scene = LayoutChart(Sample({0, 1, 2, 3}, {2, 3, 4, 7}), 800, 600);
  const ChartAxis& y = scene.panels.at(0).y;
  EXPECT_FALSE(y.logarithmic);
  EXPECT_LE(y.min, 2);
  EXPECT_GE(y.max, 7);
  EXPECT_GE(y.ticks.size(), 3u);
  for (const double tick : y.ticks) EXPECT_EQ(std::fmod(tick, 1.0), 0.0) << tick;
  // Bigger values are drawn higher up.
  EXPECT_LT(y.Map(7), y.Map(2));
}

TEST(Chart, AxesSpanningMoreThanADecadeAreLogarithmic) {
  const ChartScene scene = LayoutChart(Sample({1, 10, 100}, {1e-3, 2e-3, 5e-2}), 800, 600);
  EXPECT_TRUE(scene.x.logarithmic);
  EXPECT_TRUE(scene.panels[0].y.logarithmic);
  // Equal ratios are equal distances.
  EXPECT_NEAR(scene.x.Map(10) - scene.x.Map(1), scene.x.Map(100) - scene.x.Map(10), 1e-9);
  EXPECT_NE(std::find(scene.panels[0].y.ticks.begin(), scene.panels[0].y.ticks.end(), 1e-2),
            scene.panels[0].y.ticks.end());
}

TEST(Chart, AWaveformKeepsLinearAxesOverDecades) {
  ChartData data = Sample({1, 10, 100}, {1e-3, 2e-3, 5e-2});
  data.linear = true;
  const ChartScene scene = LayoutChart(data, 800, 600);
  EXPECT_FALSE(scene.x.logarithmic);
  EXPECT_FALSE(scene.panels[0].y.logarithmic);
  EXPECT_NEAR(scene.x.Map(10) - scene.x.Map(1), (scene.x.Map(100) - scene.x.Map(10)) / 10, 1e-9);
}

TEST(Chart, CurvesPassThroughTheMappedPointsAndBreakAtGaps) {
  const ChartScene scene = LayoutChart(Sample({1, 2, 3, 4, 5}, {1, 2, NAN, 4, 5}), 640, 480);
  ASSERT_EQ(scene.curves.size(), 2u);  // broken at the NaN
  const ChartAxis& y = scene.panels[0].y;
  const ChartPolyline& second = scene.curves[1];
  ASSERT_EQ(second.points.size(), 2u);
  EXPECT_DOUBLE_EQ(second.points[0].x, scene.x.Map(4));
  EXPECT_DOUBLE_EQ(second.points[0].y, y.Map(4));
  // Inside the panel's frame.
  const ChartRect& frame = scene.panels[0].frame;
  for (const ChartPolyline& line : scene.curves)
    for (const ChartPoint& p : line.points) {
      EXPECT_GE(p.x, frame.x - 1e-9);
      EXPECT_LE(p.x, frame.x + frame.width + 1e-9);
      EXPECT_GE(p.y, frame.y - 1e-9);
      EXPECT_LE(p.y, frame.y + frame.height + 1e-9);
    }
}

TEST(Chart, MarksTheDesignOnEachCurve) {
  ChartData data = Sample({1, 2, 3}, {1, 2, 3});
  data.curves.push_back({"C1", "F", {3, 2, 1}});
  data.mark_x = 2.5;
  data.mark_y = {2.5, 1.5};
  const ChartScene scene = LayoutChart(data, 640, 480);
  ASSERT_EQ(scene.markers.size(), 2u);
  EXPECT_DOUBLE_EQ(scene.markers[1].center.y, scene.panels[1].y.Map(1.5));
  EXPECT_GT(scene.panels[1].frame.y, scene.panels[0].frame.y);
}

// Top left unless the curve runs there; then the next corner it leaves free.
TEST(Chart, PanelTitlesSitInACornerTheCurveLeavesFree) {
  struct Case {
    const char* shape;
    std::vector<double> y;
    TextAnchor anchor;
    bool at_top;
  };
  const Case cases[] = {{"rising", {1, 2, 3, 4}, TextAnchor::kStart, true},
                        {"falling", {4, 3, 2, 1}, TextAnchor::kEnd, true},
                        {"high at both ends", {4, 1, 1, 4}, TextAnchor::kStart, false}};
  for (const Case& c : cases) {
    const ChartScene scene = LayoutChart(Sample({1, 2, 3, 4}, c.y), 640, 480);
    const auto title = std::find_if(scene.texts.begin(), scene.texts.end(),
                                    [](const ChartText& t) { return t.text == "L1 (H)"; });
    ASSERT_NE(title, scene.texts.end()) << c.shape;
    const ChartRect& frame = scene.panels[0].frame;
    EXPECT_EQ(title->anchor, c.anchor) << c.shape;
    EXPECT_EQ(title->at.y < frame.y + frame.height / 2, c.at_top) << c.shape;
    EXPECT_GT(title->at.x, frame.x);
    EXPECT_LT(title->at.x, frame.x + frame.width);
  }
}

TEST(Chart, TickLabels) {
  EXPECT_EQ(TickLabel(0.01, "H"), "10 mH");
  EXPECT_EQ(TickLabel(2500, "Hz"), "2.5 kHz");
  EXPECT_EQ(TickLabel(0, "F"), "0 F");
  EXPECT_EQ(TickLabel(25, ""), "25");
  EXPECT_EQ(TickLabel(0.5, ""), "0.5");
  EXPECT_EQ(TickLabel(40000, "uH", false), "40000");
  EXPECT_EQ(TickLabel(0.1 + 0.2, "uF", false), "0.3");  // a step's rounding noise
  EXPECT_EQ(TickLabel(1.5e6, "uH", false), "1.5e+06");
  EXPECT_EQ(TickLabel(0.05, "uF", false), "0.05");
}

TEST(Chart, SvgEscapesTextAndNamesCurves) {
  ChartData data = Sample({1, 2}, {1, 2});
  data.title = "a < b & \"c\" \xE4";
  const std::string svg = ChartSvg(LayoutChart(data, 400, 300));
  EXPECT_NE(svg.find("a &lt; b &amp; &quot;c&quot; &#228;"), std::string::npos);
  EXPECT_NE(svg.find("<polyline class=\"curve\" data-curve=\"0\""), std::string::npos);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
}

}  // namespace
}  // namespace quembrel::design
