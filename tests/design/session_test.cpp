// The design session without a window: what a front end shows for what the
// user typed and chose.
#include "design/session/session.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "design/sweep/sweep.h"

namespace quembrel::design {
namespace {

SessionRequest Typed(std::array<std::string, kInputCount> texts) {
  SessionRequest request;
  request.texts = std::move(texts);
  return request;
}

TEST(Session, ReadsEachInputAsTypedThenByItsRule) {
  double value = 0;
  for (const auto& [input, text, expected] : {std::tuple{Input::kM, " 2 ", 2.0},
                                              {Input::kFc, "0.3 kHz", 300.0},
                                              {Input::kEm1, "8e0", 8.0},
                                              {Input::kEo, "12 V", 12.0},
                                              {Input::kQ, "+20", 20.0},
                                              {Input::kIn, "2A", 2.0}}) {
    EXPECT_EQ(ReadInputText(input, text, value), std::nullopt) << text;
    EXPECT_EQ(value, expected) << text;
  }
  for (const auto& [input, text, reason] :
       {std::tuple{Input::kIn, "2x", "In: expected A, not 'x'"},
        {Input::kEo, "1e400", "Eo is too large"},
        {Input::kM, "2.5", "m must be a whole number of at least 1"},
        {Input::kQ, "1", "q must be greater than 1: a filter with q \u2264 1 does not smooth"}}) {
    const auto error = ReadInputText(input, text, value);
    ASSERT_TRUE(error.has_value()) << text;
    EXPECT_EQ(std::string(error->what()), reason);
    EXPECT_EQ(error->input(), input);
  }
}

TEST(Session, EveryInputSaysWhyAndTheFirstIsTheReason) {
  DesignSession session;
  const SessionAnswer& a = session.Update(Typed({"2", "abc", "8", "12", "0.5", "2"}));
  EXPECT_EQ(a.input_reasons[1], "fc: expected a number such as 100 or 4k7, not 'abc'");
  EXPECT_EQ(a.input_reasons[4],
            "q must be greater than 1: a filter with q \u2264 1 does not smooth");
  EXPECT_EQ(a.reason, a.input_reasons[1]);
  EXPECT_FALSE(a.row.has_value());
  EXPECT_EQ(a.chart_reason, a.reason);
  EXPECT_TRUE(a.figures.design.empty());
  // The window reads the texts its own way, whatever the design makes of them.
  EXPECT_EQ(a.window_line, "Quembrel window: 'abc' is not a valid floating point value");
}

TEST(Session, GroupsTheFiguresAndResolvesTheChartsRange) {
  DesignSession session;
  SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
  request.series = ESeries::kE12;
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.row.has_value()) << a.reason;
  ASSERT_EQ(a.figures.design.size(), 4u);
  EXPECT_EQ(a.figures.design[1].key, "L1");
  EXPECT_EQ(a.figures.design[1].cell.human, "6.632 mH");
  ASSERT_EQ(a.figures.parts.size(), 4u);
  EXPECT_EQ(a.figures.parts[0].key, "L");
  EXPECT_EQ(a.figures.ratings.front().key, "L_rec");
  EXPECT_EQ(a.figures.design.size() + a.figures.parts.size() + a.figures.ratings.size(),
            a.cells.size());
  ASSERT_TRUE(a.sweep.has_value());
  EXPECT_EQ(a.sweep->from, 5);
  EXPECT_EQ(a.sweep->to, 80);
  ASSERT_TRUE(a.chart.has_value());
  EXPECT_EQ(a.chart->data.curves.size(), 3u);
}

TEST(Session, ARectifierGivesFcAndEm1) {
  DesignSession session;
  SessionRequest request = Typed({"6", "not read", "", "540", "10", "20"});
  request.ideal_rectifier = true;
  request.mains = "50 Hz";
  request.separator = ',';
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.row.has_value()) << a.reason;
  EXPECT_EQ(a.values[1], 300);
  EXPECT_EQ(a.derived[1], "300");
  EXPECT_EQ(a.derived[2], "30,857142857142858");
  EXPECT_FALSE(a.derived[0].has_value());
  // The window takes what the fields show, not the text typed under them.
  EXPECT_TRUE(a.window_line.starts_with("Quembrel window: ")) << a.window_line;
  EXPECT_EQ(a.window_line.find("not a valid"), std::string::npos) << a.window_line;

  request.texts[0] = "x";
  const SessionAnswer& without_m = session.Update(request);
  EXPECT_EQ(without_m.derived[1], "\u2014");
  EXPECT_TRUE(std::isnan(without_m.values[1]));
  request.texts[0] = "6";
  request.mains = "0";
  const SessionAnswer& no_mains = session.Update(request);
  EXPECT_EQ(no_mains.mains_reason, "the mains frequency must be greater than 0");
  EXPECT_EQ(no_mains.reason, no_mains.mains_reason);
}

TEST(Session, RefusesRangesNoChartCanDraw) {
  DesignSession session;
  SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
  const auto reason = [&](const char* from, const char* to, bool logarithmic) {
    request.around_design = false;
    request.sweep_from = from;
    request.sweep_to = to;
    request.logarithmic = logarithmic;
    const SessionAnswer& a = session.Update(request);
    EXPECT_EQ(a.sweep.has_value(), a.sweep_reason.empty());
    return a.chart ? std::string() : a.chart_reason;
  };
  EXPECT_EQ(reason("10", "40", true), "");
  EXPECT_EQ(reason("0", "40", true), "a logarithmic sweep needs a start and an end above 0");
  EXPECT_EQ(reason("x", "40", true),
            "the sweep's start: expected a number such as 100 or 4k7, not 'x'");
  EXPECT_EQ(reason("0.1", "0.9", true),
            "no point of the range has a design: q must be greater than 1: a filter with q "
            "\u2264 1 does not smooth");
  request.sweep_input = Input::kM;
  EXPECT_EQ(reason("2.2", "2.8", false), "the range from 2.2 to 2.8 holds no whole number of m");
  // Em1 some 1e-307 of Eo: the choke current's figures are beyond doubles, and
  // the design fails naming one rather than showing blanks.
  request = Typed({"2", "100", "8", "1e308", "20", "1e308"});
  request.sweep_input = Input::kEo;
  const SessionAnswer& a = session.Update(request);
  EXPECT_FALSE(a.row.has_value());
  EXPECT_NE(a.reason.find(" is beyond the range of numbers for these inputs"), std::string::npos)
      << a.reason;
  // No finite design lies a factor 4 from the largest double, so the range's
  // own rule is asked directly.
  const auto infinite = SweepRangeProblem(1, INFINITY, true);
  ASSERT_TRUE(infinite.has_value());
  EXPECT_STREQ(infinite->what(), "a sweep's range must be finite");
}

// A range of m is its whole numbers, each a point, linear whatever was
// asked; a range of one value is that one point.
TEST(Session, ChartsMOverWholeNumbersAndOneValueAsOnePoint) {
  struct Case {
    const char* what;
    Input input;
    bool around;
    const char* from;
    const char* to;
    std::vector<double> first;  // the sweep's first points
    std::size_t count;
    double last;
  };
  const Case cases[] = {
      {"m around the design's 2: 0.5 to 8", Input::kM, true, "", "", {1, 2, 3, 4}, 8, 8},
      {"m typed backwards", Input::kM, false, "12.5", "0.9", {12, 11, 10}, 12, 1},
      {"m over more whole numbers than points",
       Input::kM,
       false,
       "1",
       "1000",
       {1, 9, 18},
       121,
       1000},
      {"q from 20 to 20", Input::kQ, false, "20", "20", {20}, 1, 20},
  };
  for (const Case& c : cases) {
    DesignSession session;
    SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
    request.sweep_input = c.input;
    request.around_design = c.around;
    request.sweep_from = c.from;
    request.sweep_to = c.to;
    request.logarithmic = true;
    const SessionAnswer& a = session.Update(request);
    ASSERT_TRUE(a.chart.has_value()) << c.what << ": " << a.chart_reason;
    const ChartData& data = a.chart->data;
    ASSERT_EQ(data.x.size(), c.count) << c.what;
    for (std::size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(data.x[k], c.first[k]) << c.what;
    EXPECT_EQ(data.x.back(), c.last) << c.what;
    EXPECT_EQ(data.x_whole, c.input == Input::kM) << c.what;
    if (c.input == Input::kM) {
      EXPECT_FALSE(data.x_logarithmic) << c.what;
      for (std::size_t k = 0; k < data.x.size(); ++k) {
        EXPECT_EQ(data.x[k], std::round(data.x[k])) << c.what;
        if (k > 0) {
          EXPECT_NE(data.x[k], data.x[k - 1]) << c.what;
        }
      }
    }
    // Every point has its design, and the CSV holds the same points.
    for (const ChartCurve& curve : data.curves)
      for (const double v : curve.values) EXPECT_TRUE(v > 0) << c.what;
    const std::optional<std::string> csv = session.SweepCsv();
    ASSERT_TRUE(csv.has_value()) << c.what;
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv->begin(), csv->end(), '\n')), 1 + c.count)
        << c.what;
  }
}

TEST(Session, TheGainChartMarksFcAndTheSupplyLeak) {
  DesignSession session;
  SessionRequest request = Typed({"2", "100", "8", "12", "20", "2"});
  request.chart = ChartKind::kGain;
  const SessionAnswer& a = session.Update(request);
  ASSERT_TRUE(a.chart.has_value());
  EXPECT_EQ(a.chart->data.curves.size(), 2u);  // without and with damping
  EXPECT_TRUE(a.chart->data.one_axis);
  ASSERT_EQ(a.chart->guides.size(), 2u);
  EXPECT_NEAR(a.chart->guides[0].x, 100, 1e-9);
  EXPECT_NEAR(a.chart->guides[1].x, 50, 1e-9);
  // The sweep stays at hand for the CSV whichever chart is shown.
  EXPECT_TRUE(session.SweepCsv().has_value());
}

TEST(Session, CopiesTheInputsWithTheDesignOrWithTheReason) {
  DesignSession session;
  session.Update(Typed({"2", "100", "8", "12", "20", "2"}));
  const std::string table = session.CopyTable();
  EXPECT_TRUE(
      table.starts_with("m\tfc (Hz)\tEm1 (V)\tEo (V)\tq\tIn (A)\tRn (Ohm)\tL1 (H)\tC1 (F)\tFf "
                        "(Hz)\n2\t100\t8\t12\t20\t2\t6\t0.00663177978551"))
      << table;
  session.Update(Typed({"2", "100", "8", "12", "x", "2"}));
  EXPECT_EQ(session.CopyTable(),
            "m\tfc (Hz)\tEm1 (V)\tEo (V)\tq\tIn (A)\n"
            "2\t100\t8\t12\tx\t2\terror\tq: expected a number such as 100 or 4k7, not 'x'\n");
}

}  // namespace
}  // namespace quembrel::design
