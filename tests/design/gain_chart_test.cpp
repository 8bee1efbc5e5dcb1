// The gain chart against the gain written out here on its own, in SI units:
// 1 / (1 + jωL (1/Rn + jωC + the damping branch)).
#include "design/chart/gain_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/model/evaluation.h"
#include "design/session/session.h"

namespace quembrel::design {
namespace {

double GainDb(const DesignRow& row, double f, bool damped) {
  const std::complex<double> jw(0, 2 * std::numbers::pi * f);
  std::complex<double> y = 1 / row.design.Rn + jw * row.ratings.C;
  if (damped) y += 1.0 / (row.ratings.damping->Rd + 1.0 / (jw * row.ratings.damping->Cd));
  return 20 * std::log10(std::abs(1.0 / (1.0 + jw * row.ratings.L * y)));
}

struct Peak {
  double f, dB;
};

// The highest gain between from and to: a fine logarithmic grid, then
// golden sections around its best point.
Peak HighestGain(const DesignRow& row, bool damped, double from, double to) {
  constexpr int kGrid = 4000;
  const auto at = [&](int k) { return from * std::pow(to / from, k / double(kGrid)); };
  int best = 0;
  for (int k = 1; k <= kGrid; ++k)
    if (GainDb(row, at(k), damped) > GainDb(row, at(best), damped)) best = k;
  double a = at(std::max(best - 1, 0)), b = at(std::min(best + 1, kGrid));
  const double r = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 100; ++i) {
    const double c = b - r * (b - a), d = a + r * (b - a);
    if (GainDb(row, c, damped) > GainDb(row, d, damped))
      b = d;
    else
      a = c;
  }
  return {(a + b) / 2, GainDb(row, (a + b) / 2, damped)};
}

struct GainCase {
  const char* name;
  DesignInputs inputs;
  double target_dB;
  bool damped;        // a branch is proposed
  bool supply_leaks;  // f_supply_leak exists (m > 1)
};

class GainChartTest : public testing::TestWithParam<GainCase> {
 protected:
  DesignRow Row() const {
    DesignOptions options;
    options.damping_target_dB = GetParam().target_dB;
    return EvaluateDesign(GetParam().inputs, options);
  }
};

// Both gains on one dB axis, each peak marked at its own frequency and gain
// (the figure table's), the target as a line at the target.
TEST_P(GainChartTest, DrawsBothGainsOnOneAxisWithTheirOwnPeaksAndTheTarget) {
  const GainCase& c = GetParam();
  const DesignRow row = Row();
  ASSERT_EQ(row.ratings.damping.has_value(), c.damped);
  const ChartData data = GainChartData(row);
  ChartScene scene = LayoutChart(data, 900, 560);
  AddGuides(scene, GainChartGuides(row));

  ASSERT_EQ(data.curves.size(), c.damped ? 2u : 1u);
  ASSERT_EQ(scene.panels.size(), 1u);
  const ChartAxis& y = scene.panels[0].y;
  EXPECT_FALSE(y.logarithmic);
  // Every run of either curve passes through its own gain on the one axis.
  std::vector<std::size_t> points(data.curves.size());
  for (const ChartPolyline& run : scene.curves) {
    ASSERT_LT(run.curve, data.curves.size());
    for (const ChartPoint& p : run.points) {
      const double f =
          std::pow(10.0, std::log10(scene.x.min) +
                             (p.x - scene.x.pixel_min) / (scene.x.pixel_max - scene.x.pixel_min) *
                                 (std::log10(scene.x.max) - std::log10(scene.x.min)));
      EXPECT_NEAR(p.y, y.Map(GainDb(row, f, run.curve == 1)), 0.01) << c.name << " at " << f;
      ++points[run.curve];
    }
  }
  for (const std::size_t n : points) EXPECT_EQ(n, kGainPoints) << c.name;

  // The peaks: where the gain is highest, as the figure table says.
  const double from = data.x.front(), to = data.x.back();
  EXPECT_LT(from, 100.0) << c.name;
  EXPECT_GT(to, 100.0) << c.name;
  std::vector<Peak> expected;
  if (row.ratings.peak_dB > 0) {
    expected.push_back({row.ratings.f_peak, row.ratings.peak_dB});
  }
  ASSERT_FALSE(expected.empty()) << c.name;
  if (c.damped) expected.push_back({row.ratings.damping->f_peak, row.ratings.damping->peak_dB});
  ASSERT_EQ(scene.markers.size(), expected.size()) << c.name;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ChartMarker& marker = scene.markers[i];
    EXPECT_EQ(marker.curve, i) << c.name;
    const Peak highest = HighestGain(row, i == 1, from, to);
    EXPECT_NEAR(expected[i].f / highest.f, 1, 2e-3) << c.name << " curve " << i;
    EXPECT_NEAR(expected[i].dB, highest.dB, 0.01) << c.name << " curve " << i;
    EXPECT_NEAR(marker.center.x, scene.x.Map(highest.f), 1) << c.name << " curve " << i;
    EXPECT_NEAR(marker.center.y, y.Map(highest.dB), 0.5) << c.name << " curve " << i;
  }
  if (c.damped) {
    // The damped peak is its own, well below the undamped resonance, at the target.
    EXPECT_LT(expected[1].f, 0.9 * expected[0].f) << c.name;
    EXPECT_LE(expected[1].dB, c.target_dB + 0.01) << c.name;
  }

  // The target: a line across the panel at its height, and its label.
  const ChartRect& frame = scene.panels[0].frame;
  const double target_y = y.Map(c.target_dB);
  EXPECT_TRUE(std::any_of(scene.grid.begin(), scene.grid.end(), [&](const ChartLine& line) {
    return line.from.y == target_y && line.to.y == target_y && line.from.x == frame.x &&
           line.to.x == frame.x + frame.width;
  })) << c.name;
  std::ostringstream label;
  label << "target " << c.target_dB << " dB";
  EXPECT_TRUE(std::any_of(scene.texts.begin(), scene.texts.end(), [&](const ChartText& t) {
    return t.text == label.str() && std::abs(t.at.y - target_y) < 16;
  })) << c.name;

  // fc and where an unbalanced supply leaks, labelled beside their lines.
  std::vector<std::pair<double, std::string>> guides = {{c.inputs[1], "fc"}};
  if (c.supply_leaks) guides.push_back({*row.ratings.f_supply_leak, "f_supply_leak"});
  EXPECT_EQ(GainChartGuides(row).size(), guides.size()) << c.name;
  for (const auto& guide : guides) {
    const std::string& name = guide.second;
    const double x = scene.x.Map(guide.first);
    EXPECT_TRUE(std::any_of(scene.grid.begin(), scene.grid.end(),
                            [&](const ChartLine& line) {
                              return line.from.x == x && line.to.x == x && line.from.y == frame.y;
                            }))
        << c.name << " " << name;
    const auto text = std::find_if(scene.texts.begin(), scene.texts.end(),
                                   [&](const ChartText& t) { return t.text == name; });
    ASSERT_NE(text, scene.texts.end()) << c.name << " " << name;
    EXPECT_NEAR(text->at.x, x, 4) << c.name << " " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, GainChartTest,
    testing::Values(GainCase{"bridge_6dB", {2, 100, 8, 12, 20, 2}, 6, true, true},
                    GainCase{"bridge_3dB", {2, 100, 8, 12, 20, 2}, 3, true, true},
                    GainCase{"six_pulse", {6, 300, 2, 27, 10, 5}, 6, true, true},
                    GainCase{"below_the_target", {2, 100, 8, 12, 20, 2}, 30, false, true},
                    GainCase{"half_wave", {1, 100, 18.85, 12, 20, 2}, 6, true, false}),
    [](const testing::TestParamInfo<GainCase>& info) { return std::string(info.param.name); });

// As a CSV reader takes it, whatever the process locale.
double Number(const std::string& text) {
  double value = NAN;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() ? value : NAN;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string field; std::getline(cells, field, ',');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// The gain's CSV holds the points the chart draws, in the session's export
// as in the chart's own.
TEST(GainCsv, HoldsTheChartsGainsAtItsFrequencies) {
  for (const double target : {6.0, 30.0}) {
    DesignSession session;
    SessionRequest request;
    request.texts = {"2", "100", "8", "12", "20", "2"};
    request.damping_peak = target == 6 ? "6" : "30";
    request.separator = ',';  // the file's numbers have a point whatever the fields show
    request.chart = ChartKind::kGain;
    const SessionAnswer& a = session.Update(request);
    ASSERT_TRUE(a.row.has_value()) << a.reason;
    const bool damped = a.row->ratings.damping.has_value();
    EXPECT_EQ(damped, target == 6);
    const std::optional<std::string> csv = session.GainCsv();
    ASSERT_TRUE(csv.has_value());
    EXPECT_EQ(*csv, GainCsv(*a.row));
    const auto rows = CsvRows(*csv);
    ASSERT_EQ(rows.size(), 1 + kGainPoints);
    std::vector<std::string> header = {"f (Hz)", "gain (dB)"};
    if (damped) header.push_back("gain_damped (dB)");
    EXPECT_EQ(rows[0], header);
    const ChartData& data = a.chart->data;
    for (std::size_t k = 1; k < rows.size(); ++k) {
      ASSERT_EQ(rows[k].size(), rows[0].size()) << k;
      const double f = Number(rows[k][0]);
      EXPECT_EQ(f, data.x[k - 1]) << k;
      EXPECT_NEAR(Number(rows[k][1]), GainDb(*a.row, f, false), 1e-9) << k;
      if (damped) {
        EXPECT_NEAR(Number(rows[k][2]), GainDb(*a.row, f, true), 1e-9) << k;
      }
    }
  }
  DesignSession session;
  SessionRequest request;
  request.texts = {"2", "100", "8", "12", "x", "2"};
  session.Update(request);
  EXPECT_FALSE(session.GainCsv().has_value());
}

}  // namespace
}  // namespace quembrel::design
