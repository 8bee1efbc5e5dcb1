/*
 * Checks the path from data to picture: LayoutChart turns a ChartData into a scene of axes,
 * panels, curves, markers and texts in pixels, and ChartSvg writes that scene out. Expected
 * positions are mostly computed by mapping data values through the scene's own axes, so the tests
 * do not depend on exact margins. The scaling of an axis, the wording and spacing of its tick
 * labels and the placing of a panel's title are also tested on their own with small tables of
 * cases.
 */
#include "design/chart/chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "design/chart/chart_axis.h"
#include "design/chart/chart_title.h"
#include "design/chart/svg_writer.h"
#include "design/text/design_number.h"

namespace quembrel::design {
namespace {

// One curve whose panel is titled "L1 (H)", the text several tests search for. Tests that need a
// second panel or other names change the result before laying it out.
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
  // The data runs from 2 to 7, so a round step here is a whole number, and fmod by 1 leaves
  // nothing for such a tick.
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
  // The search uses exact equality, so the tick must be the same double as the literal 1e-2, not a
  // product that is off by a bit.
  EXPECT_NE(std::find(scene.panels[0].y.ticks.begin(), scene.panels[0].y.ticks.end(), 1e-2),
            scene.panels[0].y.ticks.end());
}

TEST(Chart, AWaveformKeepsLinearAxesOverDecades) {
  ChartData data = Sample({1, 10, 100}, {1e-3, 2e-3, 5e-2});
  data.linear = true;
  const ChartScene scene = LayoutChart(data, 800, 600);
  EXPECT_FALSE(scene.x.logarithmic);
  EXPECT_FALSE(scene.panels[0].y.logarithmic);
  // From 1 to 10 is 9 units and from 10 to 100 is 90, so on a linear axis the first distance is a
  // tenth of the second.
  EXPECT_NEAR(scene.x.Map(10) - scene.x.Map(1), (scene.x.Map(100) - scene.x.Map(10)) / 10, 1e-9);
}

TEST(Chart, CurvesPassThroughTheMappedPointsAndBreakAtGaps) {
  const ChartScene scene = LayoutChart(Sample({1, 2, 3, 4, 5}, {1, 2, NAN, 4, 5}), 640, 480);
  // The gap at x = 3 leaves two runs of two points, x = 1, 2 and x = 4, 5; no line bridges it.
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
      // The small tolerance allows for rounding in the mapping where a point lies on the frame's
      // edge.
      EXPECT_GE(p.x, frame.x - 1e-9);
      EXPECT_LE(p.x, frame.x + frame.width + 1e-9);
      EXPECT_GE(p.y, frame.y - 1e-9);
      EXPECT_LE(p.y, frame.y + frame.height + 1e-9);
    }
}

TEST(Chart, MarksTheDesignOnEachCurve) {
  ChartData data = Sample({1, 2, 3}, {1, 2, 3});
  data.curves.push_back({"C1", "F", {3, 2, 1}});
  // A mark is a curve's index, then x and y. At x = 2.5 the second curve falls from 2 to 1, so 1.5
  // lies on it, and the marker's height must come from that curve's own panel.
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
  // A rising curve leaves the top left free; a falling one starts there and pushes the title to
  // the right. A curve high at both ends blocks both top corners, so the title goes to the bottom
  // left.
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
    // Pixel y grows downwards, so a title in the upper half has the smaller value.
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
  // A prefix goes into the title when the ticks agree on it. Those from 2e-3 to 2e-2 H all read in
  // mH, while 5e-4 and 2e-3 lie on either side of 1e-3 and would mix uH and mH. A zero has no say,
  // so 0, 4e-3 and 8e-3 still give mH.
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
  // Between 1e-3 and 5e-2 the labelled ticks are 1, 2 and 5 times a power of ten, and the other
  // multiples become minor ticks. From 3 to 4 there is no such value, so the ticks step by 0.2
  // although the axis stays logarithmic. A range reaching below zero has no logarithm and stays
  // linear, widened to whole steps: -1 to 100 starts at -20.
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
      {"no 1, 2 or 5 inside: round steps", {3, 4}, true, true, {3, 3.2, 3.4, 3.6, 3.8, 4}, {}},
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
    // The sizes are asserted, not just expected, because the loop below indexes both lists.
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

// Flat, or flat but for the last bits of a value computed per point: the
// value in the middle of a narrow range of its own, with ticks to read it by.
TEST(ChartAxis, AFlatRangeGetsASmallSymmetricRangeAroundItsValue) {
  for (const double value : {5.0, 0.0, -3e-7, 21.828, 1e300}) {
    // The factor moves the value by a few units in its last place, as rounding noise would. For
    // zero the product is zero again, so that case simply runs twice.
    for (const double other : {value, value * (1 + 4e-16)}) {
      // A logarithmic axis is asked for, yet a flat range must come out linear.
      const ChartAxis axis = ScaleAxis({value, other}, true);
      const std::string what = std::to_string(value) + (other == value ? "" : " with noise");
      EXPECT_FALSE(axis.logarithmic) << what;
      // The tolerance is relative, so for the value 0 it is 0 too, and the two ends must be exact
      // opposites.
      EXPECT_NEAR(axis.min / 2 + axis.max / 2, value, std::abs(value) * 1e-12) << what;
      EXPECT_LT(axis.min, value) << what;
      EXPECT_GT(axis.max, value) << what;
      // The range may be about 2 percent of the value wide, with a little slack: at most 0.105 for
      // 5. Zero has no magnitude to scale by, so its range may be up to 2 wide.
      EXPECT_LE(axis.max - axis.min, value == 0 ? 2 : std::abs(value) * 0.021) << what;
      EXPECT_GE(axis.ticks.size(), 3u) << what;
      EXPECT_LE(axis.ticks.size(), 12u) << what;
      for (std::size_t k = 1; k < axis.ticks.size(); ++k)
        EXPECT_NE(AxisTickLabel(axis, axis.ticks[k], "V", true),
                  AxisTickLabel(axis, axis.ticks[k - 1], "V", true))
            << what;
    }
  }
}

// Narrow ranges of values a chart meets: every label different from the
// others, short enough to read, and reading back as its own tick (the offset
// added back where the axis shows one).
TEST(ChartAxis, TickLabelsTellNarrowRangesApart) {
  struct Case {
    const char* what;
    std::vector<double> values;
    bool prefer_logarithmic;
    std::string unit;
    bool prefixed_unit;
    std::string offset;  // the offset's label; empty for none
  };
  // An offset is taken out when full labels would grow too long. 40000.1 to 40000.9 can still be
  // written whole, but 40000.001 to 40000.004 needs eight digits, so 40000 moves into the offset's
  // label and the ticks show the remainder.
  const Case cases[] = {
      {"Ff over m = 1 .. 12", {21.82805, 21.82946}, false, "Hz", true, ""},
      {"Vout at q = 1e6", {12 - 8e-6, 12 + 8e-6}, false, "V", true, "12 V"},
      {"a choke current a few ppm wide", {2.000001, 2.0000043}, false, "A", true, "2 A"},
      {"a logarithmic sweep of q from 19.99 to 20.01", {19.99, 20.01}, true, "", true, ""},
      {"below zero", {-5.0004, -5.0001}, false, "V", true, ""},
      {"the window's bare numbers", {40000.1, 40000.9}, false, "uH", false, ""},
      {"bare numbers beyond six digits", {40000.001, 40000.004}, false, "uH", false, "40000"},
  };
  for (const Case& c : cases) {
    const ChartAxis axis = ScaleAxis(c.values, c.prefer_logarithmic);
    ASSERT_GE(axis.ticks.size(), 2u) << c.what;
    EXPECT_EQ(AxisOffsetLabel(axis, c.unit, c.prefixed_unit), c.offset) << c.what;
    // Without an offset the labels hold the full value, so 0 is added back below.
    const double offset = axis.label_offset.value_or(0);
    const double step = axis.ticks[1] - axis.ticks[0];
    std::vector<std::string> labels;
    for (const double tick : axis.ticks) {
      const std::string label = AxisTickLabel(axis, tick, c.unit, c.prefixed_unit);
      // Counted against all earlier labels, not just the one before.
      EXPECT_EQ(std::count(labels.begin(), labels.end(), label), 0) << c.what << ": " << label;
      EXPECT_LE(label.size(), 12u) << c.what << ": " << label;
      // Bare numbers carry no unit in their label, so they must be read back without one.
      const std::string_view read_unit = c.prefixed_unit ? std::string_view(c.unit) : "";
      // Reading back within a millionth of a step shows that the label was not shortened so far
      // that it names another value.
      EXPECT_NEAR(ReadDesignNumber("tick", read_unit, label) + offset, tick, step * 1e-6)
          << c.what << ": " << label;
      labels.push_back(label);
    }
  }
}

// m counts pulses: its axis is linear whatever its span, half a unit beyond
// its ends, with a labelled tick or a minor one at every whole number and at
// nothing else.
TEST(ChartAxis, WholeNumbersGetALinearAxisOfWholeTicks) {
  struct Case {
    const char* what;
    std::vector<double> values;
    std::vector<double> ticks;
  };
  // For 3 to 48 the labelled ticks are the multiples of 5 from 5 to 45; the numbers between them,
  // and the ends 3 and 48, are left to the minor ticks.
  const Case cases[] = {
      {"m = 1 .. 12, more than a decade",
       {1, 2, 3, 6, 12},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"m = 3 .. 48", {3, 48}, {5, 10, 15, 20, 25, 30, 35, 40, 45}},
      {"one m", {6}, {6}},
  };
  for (const Case& c : cases) {
    const ChartAxis axis = ScaleAxis(c.values, true, false, true);
    EXPECT_FALSE(axis.logarithmic) << c.what;
    const auto [low, high] = std::minmax_element(c.values.begin(), c.values.end());
    EXPECT_DOUBLE_EQ(axis.min, *low - 0.5) << c.what;
    EXPECT_DOUBLE_EQ(axis.max, *high + 0.5) << c.what;
    // Exact comparison works because small whole numbers are exact in a double.
    EXPECT_EQ(axis.ticks, c.ticks) << c.what;
    std::vector<double> all = axis.ticks;
    all.insert(all.end(), axis.minor_ticks.begin(), axis.minor_ticks.end());
    // Both kinds of tick merged and sorted must equal the run of whole numbers from low to high,
    // which catches a missing, a doubled and a fractional tick alike.
    std::sort(all.begin(), all.end());
    std::vector<double> whole;
    for (double v = *low; v <= *high; ++v) whole.push_back(v);
    EXPECT_EQ(all, whole) << c.what;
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
  // Values 0 to 5 lie at pixels 100 to 150. After the label at 100, the tick at 110 is closer than
  // 16 and is skipped, and the one at 120 is far enough, so 0, 2 and 4 are labelled.
  const std::vector<ChartText> below = TickTexts(axis, "Hz", true, TickSide::kBelow, 300, 16);
  ASSERT_EQ(below.size(), 3u);
  EXPECT_EQ(below[1].text, "2 Hz");
  EXPECT_DOUBLE_EQ(below[1].at.x, 120);
  EXPECT_DOUBLE_EQ(below[1].at.y, 300);
  EXPECT_EQ(below[1].anchor, TextAnchor::kMiddle);

  // Now larger values have smaller pixels, so the gap has to be measured regardless of direction;
  // otherwise nothing after the first tick would be labelled.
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
  // The expected points are the title's anchor in a corner, 8 pixels in from the side. In the last
  // case two runs cross each top corner and two the bottom right, but only the one at height 90
  // crosses the bottom left, so the title goes there.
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

// A point with no neighbour has no line to be drawn by: it is a dot, and so
// is every point of a whole-number input, between which nothing lies.
TEST(Chart, LonePointsAndWholeNumberInputsAreDots) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
    bool whole;
    std::vector<std::size_t> run_sizes;  // points per run, each a run of dots
  };
  // A gap splits a sweep into separate runs, but not whole-number input: twelve values with one
  // failing stay a single run of eleven dots.
  const Case cases[] = {
      {"a sweep of one point", {20}, {6.6e-3}, false, {1}},
      {"points between gaps", {1, 2, 3, 4, 5}, {1, NAN, 3, NAN, 5}, false, {1, 1, 1}},
      {"m = 1 .. 12, one failing",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {7.3, 6.6, 6.6, 6.6, NAN, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6, 6.6},
       true,
       {11}},
  };
  for (const Case& c : cases) {
    ChartData data = Sample(c.x, c.y);
    data.x_whole = c.whole;
    const ChartScene scene = LayoutChart(data, 640, 480);
    ASSERT_EQ(scene.curves.size(), c.run_sizes.size()) << c.what;
    const ChartRect& frame = scene.panels.at(0).frame;
    const ChartAxis& y = scene.panels[0].y;
    // Index into the source data. It skips values that are not finite and carries on from run to
    // run, so the drawn points must follow the input in order with none lost.
    std::size_t k = 0;
    for (std::size_t r = 0; r < scene.curves.size(); ++r) {
      const ChartPolyline& run = scene.curves[r];
      // A dot no larger than half the line's width would be no wider than the line itself.
      EXPECT_GT(run.dot_radius, run.width / 2) << c.what;
      ASSERT_EQ(run.points.size(), c.run_sizes[r]) << c.what;
      for (const ChartPoint& p : run.points) {
        while (!std::isfinite(c.y[k])) ++k;
        EXPECT_DOUBLE_EQ(p.x, scene.x.Map(c.x[k])) << c.what;
        EXPECT_DOUBLE_EQ(p.y, y.Map(c.y[k])) << c.what;
        // Inside the frame; a sweep's only x and whole numbers clear of its edges.
        const double room = c.whole || c.x.size() == 1 ? run.dot_radius : 0;
        EXPECT_GE(p.x, frame.x + room) << c.what;
        EXPECT_LE(p.x, frame.x + frame.width - room) << c.what;
        EXPECT_GE(p.y, frame.y) << c.what;
        EXPECT_LE(p.y, frame.y + frame.height) << c.what;
        ++k;
      }
    }
    // The SVG draws them as dots of the curve's colour, not as lines.
    const std::string svg = ChartSvg(scene);
    EXPECT_EQ(svg.find("<polyline"), std::string::npos) << c.what;
    EXPECT_NE(svg.find("<g class=\"points\" data-curve=\"0\" fill=\"rgb(31,90,180)\">"),
              std::string::npos)
        << c.what;
  }
}

// Without one point to draw, no axes are made up: the title, and why.
TEST(Chart, WithoutAPointThereAreNoAxesButTheReason) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
  };
  // A point needs both coordinates finite. In the last case the y values are fine, but no x exists
  // to place them at.
  const Case cases[] = {{"every point failed", {1, 2, 3}, {NAN, NAN, NAN}},
                        {"no point at all", {}, {}},
                        {"values only where x is not finite", {NAN, INFINITY}, {1, 2}}};
  for (const Case& c : cases) {
    ChartData data = Sample(c.x, c.y);
    data.curves.push_back({"C1", "F", c.y});
    data.no_point_reason = "q must be greater than 1";
    const ChartScene scene = LayoutChart(data, 640, 480);
    EXPECT_TRUE(scene.panels.empty()) << c.what;
    EXPECT_TRUE(scene.grid.empty()) << c.what;
    EXPECT_TRUE(scene.curves.empty()) << c.what;
    // Exactly the title and the reason, so no tick label or axis title is left over.
    ASSERT_EQ(scene.texts.size(), 2u) << c.what;
    EXPECT_EQ(scene.texts[0].text, "t") << c.what;
    EXPECT_EQ(scene.texts[1].text, "No point has a value to draw: q must be greater than 1")
        << c.what;
    EXPECT_EQ(ChartSvg(scene).find("class=\"panel\""), std::string::npos) << c.what;
  }
  // One curve without a value beside one with: no axis for the empty one.
  ChartData data = Sample({1, 2, 3}, {1, 2, 3});
  data.curves.push_back({"C1", "F", {NAN, NAN, NAN}});
  const ChartScene scene = LayoutChart(data, 640, 480);
  // The curve without values keeps its panel, so the curves and panels still correspond by index.
  ASSERT_EQ(scene.panels.size(), 2u);
  EXPECT_FALSE(scene.panels[0].y.ticks.empty());
  const double c1_top = scene.panels[1].frame.y;
  // A line with equal y at both ends is horizontal and belongs to a y axis. The vertical lines of
  // the shared x axis are let through, since they may cross the empty panel.
  for (const ChartLine& line : scene.grid)
    if (line.from.y == line.to.y) {
      EXPECT_LT(line.from.y, c1_top);  // no C1 grid across
    }
  EXPECT_TRUE(std::any_of(scene.texts.begin(), scene.texts.end(),
                          [](const ChartText& t) { return t.text == "no point has a value"; }));
}

// An axis read from an offset says so in its title.
TEST(Chart, AnOffsetAxisNamesItsOffset) {
  std::vector<double> t, v;
  for (int k = 0; k <= 40; ++k) {
    t.push_back(k * 1e-4);
    // The values swing by 8e-6 around 12, so labels written in full would differ only from the
    // sixth decimal on.
    v.push_back(12 + 8e-6 * std::sin(k * 0.3));
  }
  ChartData data = Sample(t, v);
  data.curves[0] = {"Vout", "V", v};
  data.linear = true;
  const ChartScene scene = LayoutChart(data, 800, 600);
  const auto has = [&scene](const std::string& text) {
    return std::any_of(scene.texts.begin(), scene.texts.end(),
                       [&text](const ChartText& t) { return t.text == text; });
  };
  // The title states what was subtracted, with a true minus sign (U+2212), and then the unit of
  // the remainder. A reading of +5 uV therefore means 12.000005 V.
  EXPECT_TRUE(has("Vout \u2212 12 V (uV)"));
  EXPECT_TRUE(has("+5 uV"));
  EXPECT_TRUE(has("-5 uV"));
  // The offset belongs in the title, so no text of its own may repeat it.
  EXPECT_FALSE(has("12 V"));
}

TEST(Chart, TickLabels) {
  EXPECT_EQ(TickLabel(0.01, "H"), "10 mH");
  EXPECT_EQ(TickLabel(2500, "Hz"), "2.5 kHz");
  EXPECT_EQ(TickLabel(0, "F"), "0 F");
  EXPECT_EQ(TickLabel(25, ""), "25");
  EXPECT_EQ(TickLabel(0.5, ""), "0.5");
  // With the last argument false the number is neither scaled by a prefix nor given its unit,
  // since it already counts in that unit.
  EXPECT_EQ(TickLabel(40000, "uH", false), "40000");
  EXPECT_EQ(TickLabel(0.1 + 0.2, "uF", false), "0.3");  // a step's rounding noise
  EXPECT_EQ(TickLabel(1.5e6, "uH", false), "1.5e+06");
  EXPECT_EQ(TickLabel(0.05, "uF", false), "0.05");
}

TEST(Chart, SvgEscapesTextAndNamesCurves) {
  ChartData data = Sample({1, 2}, {1, 2});
  // The byte E4 is not valid UTF-8 on its own. It is expected as the character reference 228, its
  // decimal value, which keeps the document well formed.
  data.title = "a < b & \"c\" \xE4";
  const std::string svg = ChartSvg(LayoutChart(data, 400, 300));
  EXPECT_NE(svg.find("a &lt; b &amp; &quot;c&quot; &#228;"), std::string::npos);
  EXPECT_NE(svg.find("<polyline class=\"curve\" data-curve=\"0\""), std::string::npos);
  // A coordinate that is not a number would be printed as "nan", so its absence shows that none
  // reached the output.
  EXPECT_EQ(svg.find("nan"), std::string::npos);
}

// An exported picture names what it shows, first in the document; without
// words of its own it is the plain chart, byte for byte.
TEST(Chart, SvgCarriesItsTitleAndDescriptionFirst) {
  const ChartScene scene = LayoutChart(Sample({1, 2}, {1, 2}), 400, 300);
  const std::string svg = ChartSvg(scene, {"Gain & peaks", "m = 2, q < 20"});
  // Title and description are searched for as one string, which also fixes their order and the
  // line break between them.
  const std::size_t title =
      svg.find("<title>Gain &amp; peaks</title>\n<desc>m = 2, q &lt; 20</desc>");
  ASSERT_NE(title, std::string::npos) << svg;
  EXPECT_LT(title, svg.find("<rect"));
  EXPECT_EQ(ChartSvg(scene, {}), ChartSvg(scene));
  // A description without a title must not produce an empty title element.
  EXPECT_EQ(ChartSvg(scene, {"", "only the inputs"}).find("<title>"), std::string::npos);
}

}  // namespace
}  // namespace quembrel::design
