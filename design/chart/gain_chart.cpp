/*
 * Computes the filter's gain in dB over a logarithmic frequency sweep, and draws labelled vertical
 * guides into a chart scene. GainChartData turns a design row into normalised parts, evaluates
 * Gain at each frequency and adds the peaks and the target level. GainCsv writes the points of
 * that same data, so the table and the chart agree. AddGuides works on a scene already laid out,
 * since it reads pixel positions from the scene's axis, panels and curves; it appends lines to the
 * grid and labels to the texts.
 */
#include "design/chart/gain_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "design/chart/chart_axis.h"
#include "design/chart/chart_title.h"
#include "design/model/filter_network.h"
#include "design/table/table_writer.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

// A gain of 0.1 gives -20 dB, 1 gives 0 dB, and 0 gives minus infinity.
double Decibels(double gain) { return 20 * std::log10(gain); }

// The filter normalised as filter_network.h takes it.
struct Normalised {
  double x, b;
  DampingBranch damping;
  NetworkLosses losses;
};

// Divides resistances and the choke's reactance by Rn, and multiplies the capacitors' susceptances
// by it, all at the angular frequency omega. Gain therefore takes its frequency as f / fc. Without
// a damping branch n.damping keeps its default, the same value the undamped curve passes as {}.
Normalised Normalise(const DesignRow& row) {
  const Design& d = row.design;
  const FilterRatings& r = row.ratings;
  Normalised n{d.omega * r.L / d.Rn,
               d.omega * d.Rn * r.C,
               {},
               {d.losses.choke_resistance / d.Rn, d.losses.esr / d.Rn}};
  if (r.damping) n.damping = {r.damping->Rd / d.Rn, d.omega * d.Rn * r.damping->Cd};
  return n;
}

constexpr ChartColor kGuideColor{110, 110, 110};
constexpr double kGuideLabelSize = 12;

double Fc(const DesignRow& row) { return row.design.omega / (2 * std::numbers::pi); }

}  // namespace

ChartData GainChartData(const DesignRow& row) {
  const FilterRatings& r = row.ratings;
  const double fc = Fc(row);
  const double centre = r.f_peak > 0 ? r.f_peak : r.Ff;
  // Without f_supply_leak, fc stands in for it, which leaves the minimum unchanged.
  const double lowest = std::min({centre, fc, r.f_supply_leak.value_or(fc)});
  const double from = lowest / 10, to = std::max(centre, fc) * 10;
  const Normalised n = Normalise(row);
  const bool damped = r.damping.has_value();

  ChartData data;
  data.title =
      damped ? "Gain from input to output, without and with damping" : "Gain from input to output";
  data.x_name = "f";
  data.x_unit = "Hz";
  data.x_logarithmic = true;
  data.one_axis = true;
  data.curves.push_back({damped ? "gain without damping" : "gain", "dB", {}, false});
  if (damped) data.curves.push_back({"gain with damping", "dB", {}, false});
  for (std::size_t i = 0; i < kGainPoints; ++i) {
    // t runs from 0 to 1 with both ends included, and equal steps of t multiply f by an equal
    // factor. From 100 Hz to 1 MHz, the middle point, i = 120, has t = 0.5 and lies at 10 kHz.
    const double t = static_cast<double>(i) / static_cast<double>(kGainPoints - 1);
    const double f = from * std::pow(to / from, t);
    data.x.push_back(f);
    data.curves[0].values.push_back(Decibels(Gain(f / fc, n.x, n.b, {}, n.losses)));
    if (damped)
      data.curves[1].values.push_back(Decibels(Gain(f / fc, n.x, n.b, n.damping, n.losses)));
  }
  // Each peak where it is: with the branch the resonance moves down and flattens.
  if (r.f_peak > 0)
    data.marks.push_back({0, r.f_peak, Decibels(Gain(r.f_peak / fc, n.x, n.b, {}, n.losses))});
  // Curve 1 exists only with a damping branch, so its mark depends on the same condition.
  if (damped && r.damping->f_peak > 0)
    data.marks.push_back({1, r.damping->f_peak,
                          Decibels(Gain(r.damping->f_peak / fc, n.x, n.b, n.damping, n.losses))});
  data.levels.push_back(
      {0, r.damping_target_dB, "target " + TickLabel(r.damping_target_dB, "", false) + " dB"});
  return data;
}

std::vector<ChartGuide> GainChartGuides(const DesignRow& row) {
  std::vector<ChartGuide> guides = {{Fc(row), "fc"}};
  if (row.ratings.f_supply_leak) guides.push_back({*row.ratings.f_supply_leak, "f_supply_leak"});
  return guides;
}

void AddGuides(ChartScene& scene, const std::vector<ChartGuide>& guides) {
  // The labels are placed by the first panel's frame, so there must be one.
  if (scene.panels.empty()) return;
  std::vector<double> lines;
  for (const ChartGuide& guide : guides)
    if (scene.x.Shows(guide.x)) lines.push_back(scene.x.Map(guide.x));
  // The label boxes placed so far, as the titles estimate them.
  struct Box {
    double left, right, baseline;
  };
  std::vector<Box> placed;
  // Whether a label box keeps off the other guides' lines and the labels already placed. The box's
  // own line is recognised by exact equality, which holds because both positions come from the
  // same Map call on the same value. Baselines compare exactly too, as each guide steps through
  // the same rows from the top.
  const auto clear = [&](const Box& box, double own) {
    for (const double x : lines)
      if (x != own && x > box.left - 2 && x < box.right + 2) return false;
    for (const Box& other : placed)
      if (other.baseline == box.baseline && box.left < other.right + 4 &&
          other.left < box.right + 4)
        return false;
    return true;
  };
  const ChartRect& top = scene.panels.front().frame;
  for (const ChartGuide& guide : guides) {
    if (!scene.x.Shows(guide.x)) continue;
    const double x = scene.x.Map(guide.x);
    for (const ChartPanel& panel : scene.panels)
      scene.grid.push_back(
          {{x, panel.frame.y}, {x, panel.frame.y + panel.frame.height}, kGuideColor, 1.5});
    // Right of its line, else left of it, a line lower each time round, so
    // that no label meets another guide's line or label, nor a curve where
    // the top half of the panel has room.
    const double width = 0.62 * kGuideLabelSize * static_cast<double>(guide.label.size());
    ChartText text{{}, guide.label, TextAnchor::kStart, kGuideLabelSize, kGuideColor, true};
    std::optional<std::pair<Box, TextAnchor>> fallback;
    std::pair<Box, TextAnchor> chosen{};
    // Tries rows 14 pixels apart and gives up after the first one past the panel's middle: in a
    // panel 100 high at y = 0 the baselines are 13, 27, 41 and 55.
    for (double baseline = top.y + 13;; baseline += kGuideLabelSize + 2) {
      bool found = false;
      for (const auto& [box, anchor] :
           {std::pair{Box{x + 3, x + 3 + width, baseline}, TextAnchor::kStart},
            std::pair{Box{x - 3 - width, x - 3, baseline}, TextAnchor::kEnd}}) {
        if (!clear(box, x)) continue;
        // The first place clear of lines and labels is kept even if a curve crosses it, for when
        // no row is free of curves.
        if (!fallback) fallback = {box, anchor};
        text.at = {anchor == TextAnchor::kStart ? box.left : box.right, box.baseline};
        text.anchor = anchor;
        if (TitleCrossings(text, scene.curves) == 0) {
          chosen = {box, anchor};
          found = true;
          break;
        }
      }
      if (found) break;
      if (baseline > top.y + top.height / 2) {
        // With no clear place at all, the label goes right of its line on the first row, where it
        // may overlap others.
        chosen =
            fallback.value_or(std::pair{Box{x + 3, x + 3 + width, top.y + 13}, TextAnchor::kStart});
        break;
      }
    }
    const auto& [box, anchor] = chosen;
    // Later guides avoid this box, so the order of the guides decides which label gets the higher
    // row.
    placed.push_back(box);
    // Set again because the search left the text at the last candidate it tested, which differs
    // from the chosen one when the fallback is taken.
    text.at = {anchor == TextAnchor::kStart ? box.left : box.right, box.baseline};
    text.anchor = anchor;
    scene.texts.push_back(std::move(text));
  }
}

std::string GainCsv(const DesignRow& row) {
  const ChartData data = GainChartData(row);
  std::vector<TableColumn> columns = {{"f", "Hz"}, {"gain", "dB"}};
  if (data.curves.size() > 1) columns.push_back({"gain_damped", "dB"});
  std::string out;
  TableWriter writer(TableFormat::kCsv, columns, '.', out);
  writer.Begin();
  // One cell for f and one for each curve; the columns above must keep to the order and number of
  // the curves.
  std::vector<TableCell> cells(columns.size());
  const auto cell = [](double value) {
    std::string text = ShortestText(value);
    return TableCell{text, text};
  };
  for (std::size_t k = 0; k < data.x.size(); ++k) {
    cells[0] = cell(data.x[k]);
    for (std::size_t i = 0; i < data.curves.size(); ++i)
      cells[i + 1] = cell(data.curves[i].values[k]);
    writer.Row(cells);
  }
  writer.End();
  return out;
}

}  // namespace quembrel::design
