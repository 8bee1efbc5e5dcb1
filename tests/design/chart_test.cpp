#include "design/chart/chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "design/chart/chart_axis.h"
#include "design/chart/chart_title.h"
#include "design/chart/svg_writer.h"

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
  data.marks = {{0, 2.5, 2.5}, {1, 2.5, 1.5}};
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

// A panel's title names the unit its tick labels read in, and so does the
// x axis's.
TEST(Chart, TitlesNameTheUnitOfTheirTickLabels) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
    std::string x_unit;
    bool prefixed_unit;
    std::string panel_title, x_title;
  };
  const Case cases[] = {
      {"millihenries beside mH ticks",
       {25, 400},
       {2e-3, 5e-3, 2e-2},
       "Hz",
       true,
       "L1 (mH)",
       "fc (Hz)"},
      {"a linear axis from 0: zero has no prefix",
       {1e3, 2e3, 3e3},
       {0, 4e-3, 8e-3},
       "Hz",
       true,
       "L1 (mH)",
       "fc (kHz)"},
      {"uH and mH ticks: the unit itself",
       {25, 400},
       {5e-4, 2e-3},
       "Hz",
       true,
       "L1 (H)",
       "fc (Hz)"},
      {"bare numbers keep the unit they are in", {1, 2}, {-3, 9}, "", false, "L1 (H)", "fc"},
  };
  for (const Case& c : cases) {
    ChartData data = Sample(c.x, c.y);
    data.x_name = "fc";
    data.x_unit = c.x_unit;
    data.curves[0].prefixed_unit = c.prefixed_unit;
    const ChartScene scene = LayoutChart(data, 800, 600);
    const auto has = [&scene](const std::string& text) {
      return std::any_of(scene.texts.begin(), scene.texts.end(),
                         [&text](const ChartText& t) { return t.text == text; });
    };
    EXPECT_TRUE(has(c.panel_title)) << c.what;
    EXPECT_TRUE(has(c.x_title)) << c.what;
    // And the SVG of quembrel-calc --plot says the same.
    EXPECT_NE(ChartSvg(scene).find(">" + c.panel_title + "<"), std::string::npos) << c.what;
  }
}

TEST(ChartAxis, ScalesAndTicksFollowTheValues) {
  struct Case {
    const char* what;
    std::vector<double> values;
    bool prefer_logarithmic;
    bool logarithmic;
    std::vector<double> ticks;
    std::vector<double> minor_ticks;
  };
  const Case cases[] = {
      {"linear in round steps", {2, 3, 4, 7}, false, false, {2, 3, 4, 5, 6, 7}, {}},
      {"wide but not all positive", {-1, 100}, false, false, {-20, 0, 20, 40, 60, 80, 100}, {}},
      {"two decades: 1, 2 and 5",
       {1e-3, 5e-2},
       false,
       true,
       {1e-3, 2e-3, 5e-3, 1e-2, 2e-2, 5e-2},
       {3e-3, 4e-3, 6e-3, 7e-3, 8e-3, 9e-3, 3e-2, 4e-2}},
      {"a logarithmic sweep within a decade", {2, 5}, true, true, {2, 5}, {3, 4}},
      {"no 1, 2 or 5 inside: the ends", {3, 4}, true, true, {3, 4}, {3, 4}},
      {"nine decades: every other power, no minor ticks",
       {1, 1e9},
       false,
       true,
       {1, 1e2, 1e4, 1e6, 1e8},
       {}},
  };
  for (const Case& c : cases) {
    const ChartAxis axis = ScaleAxis(c.values, c.prefer_logarithmic);
    EXPECT_EQ(axis.logarithmic, c.logarithmic) << c.what;
    ASSERT_EQ(axis.ticks.size(), c.ticks.size()) << c.what;
    for (std::size_t k = 0; k < c.ticks.size(); ++k)
      EXPECT_DOUBLE_EQ(axis.ticks[k], c.ticks[k]) << c.what << " tick " << k;
    ASSERT_EQ(axis.minor_ticks.size(), c.minor_ticks.size()) << c.what;
    for (std::size_t k = 0; k < c.minor_ticks.size(); ++k)
      EXPECT_DOUBLE_EQ(axis.minor_ticks[k], c.minor_ticks[k]) << c.what << " minor " << k;
    EXPECT_LE(axis.min, *std::min_element(c.values.begin(), c.values.end())) << c.what;
    EXPECT_GE(axis.max, *std::max_element(c.values.begin(), c.values.end())) << c.what;
  }
}

TEST(ChartAxis, AFlatRangeGetsAFewTicksAroundItsValue) {
  for (const double value : {5.0, 0.0, -3e-7, 1e300}) {
    const ChartAxis axis = ScaleAxis({value, value}, false);
    EXPECT_FALSE(axis.logarithmic) << value;
    EXPECT_LT(axis.min, value) << value;
    EXPECT_GT(axis.max, value) << value;
    EXPECT_GE(axis.ticks.size(), 2u) << value;
    EXPECT_LE(axis.ticks.size(), 12u) << value;
  }
}

// Ticks 10 pixels apart with a 16-pixel gap: every other one is labelled.
TEST(ChartAxis, TickTextsSkipTicksTooCloseToTheLastLabel) {
  ChartAxis axis;
  axis.min = 0;
  axis.max = 5;
  axis.pixel_min = 100;
  axis.pixel_max = 150;
  axis.ticks = {0, 1, 2, 3, 4, 5};
  const std::vector<ChartText> below = TickTexts(axis, "Hz", true, TickSide::kBelow, 300, 16);
  ASSERT_EQ(below.size(), 3u);
  EXPECT_EQ(below[1].text, "2 Hz");
  EXPECT_DOUBLE_EQ(below[1].at.x, 120);
  EXPECT_DOUBLE_EQ(below[1].at.y, 300);
  EXPECT_EQ(below[1].anchor, TextAnchor::kMiddle);

  axis.pixel_min = 150;  // upwards, as a panel's y axis
  axis.pixel_max = 100;
  const std::vector<ChartText> left = TickTexts(axis, "uH", false, TickSide::kLeft, 72, 16);
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[2].text, "4");
  EXPECT_DOUBLE_EQ(left[2].at.x, 72);
  EXPECT_GT(left[2].at.y, axis.Map(4));  // the baseline sits a little below the tick
  EXPECT_EQ(left[2].anchor, TextAnchor::kEnd);
}

// A 200 × 100 frame, and runs drawn through chosen title corners.
TEST(ChartTitle, TakesTheFirstFreeCornerElseTheLeastCrossed) {
  const ChartRect frame{0, 0, 200, 100, {0, 0, 0}};
  const auto line = [](double x1, double x2, double y) {
    return ChartPolyline{0, {{x1, y}, {x2, y}}, {0, 0, 0}, 2};
  };
  struct Case {
    const char* what;
    std::vector<ChartPolyline> runs;
    ChartPoint at;
    TextAnchor anchor;
  };
  const Case cases[] = {
      {"no curve", {}, {8, 16}, TextAnchor::kStart},
      {"across the top left", {line(0, 100, 12)}, {192, 16}, TextAnchor::kEnd},
      {"across both top corners", {line(0, 200, 12)}, {8, 94}, TextAnchor::kStart},
      {"everywhere, the bottom left least",
       {line(0, 200, 10), line(0, 200, 14), line(0, 100, 90), line(120, 200, 88),
        line(120, 200, 92)},
       {8, 94},
       TextAnchor::kStart},
  };
  for (const Case& c : cases) {
    const ChartText title = PanelTitle("L1 (H)", {1, 2, 3}, frame, c.runs);
    EXPECT_EQ(title.text, "L1 (H)") << c.what;
    EXPECT_DOUBLE_EQ(title.at.x, c.at.x) << c.what;
    EXPECT_DOUBLE_EQ(title.at.y, c.at.y) << c.what;
    EXPECT_EQ(title.anchor, c.anchor) << c.what;
    EXPECT_TRUE(title.bold) << c.what;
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
