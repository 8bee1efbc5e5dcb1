/*
 * Estimates the box each title line covers and counts the curve segments and dots that meet it, so
 * that a panel's title can go where the curves hide it least. PanelTitles builds the lines once,
 * then moves the whole stack from corner to corner and sums TitleCrossings over its lines for
 * each. It stops at the first corner with no crossing, or else returns to the one with the lowest
 * count. PanelTitle is the case of a single line.
 */
#include "design/chart/chart_title.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace quembrel::design {
namespace {

// The box a text is likely to cover (see the header on its width).
struct TextBox {
  double left, top, right, bottom;
};

TextBox EstimatedBox(const ChartText& text) {
  std::size_t characters = 0;
  // Counts characters, not bytes: UTF-8 continuation bytes have 10 as their top bits and are
  // passed over, so the two bytes of "µ" add 1.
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
  const double dx = b.x - a.x, dy = b.y - a.y;
  const std::array<double, 4> p = {-dx, dx, -dy, dy};
  // A point a + t·(b − a) lies on the inner side of edge k when t·p[k] <= q[k]; the edges are
  // left, right, top, bottom.
  const std::array<double, 4> q = {a.x - box.left, box.right - a.x, a.y - box.top,
                                   box.bottom - a.y};
  double enter = 0, leave = 1;
  for (std::size_t k = 0; k < 4; ++k) {
    // Parallel to this edge: the segment is wholly inside or wholly outside it. When a equals b
    // all four pass here, which makes this a plain test of a point, as TitleCrossings uses it for
    // dots.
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

}  // namespace

std::size_t TitleCrossings(const ChartText& text, std::span<const ChartPolyline> runs) {
  const TextBox box = EstimatedBox(text);
  std::size_t count = 0;
  for (const ChartPolyline& run : runs) {
    if (run.dot_radius > 0) {
      const double r = run.dot_radius;
      const TextBox around{box.left - r, box.top - r, box.right + r, box.bottom + r};
      for (const ChartPoint& p : run.points) count += SegmentMeets(p, p, around);
      continue;
    }
    // A lone point forms no segment, so the loop below would miss it.
    if (run.points.size() == 1) count += SegmentMeets(run.points[0], run.points[0], box);
    for (std::size_t k = 1; k < run.points.size(); ++k)
      count += SegmentMeets(run.points[k - 1], run.points[k], box);
  }
  return count;
}

std::vector<ChartText> PanelTitles(std::vector<TitleLine> lines, const ChartRect& frame,
                                   std::span<const ChartPolyline> runs) {
  const double size = kChartTitleSize - 1;
  const double pitch = size + 3;
  const double left = frame.x + 8, right = frame.x + frame.width - 8;
  const double top = frame.y + kChartTitleSize + 2, bottom = frame.y + frame.height - 6;
  // The empty case is tested first because size() - 1 would wrap round on an unsigned zero.
  const double below_first = pitch * static_cast<double>(lines.empty() ? 0 : lines.size() - 1);
  // The first line's baseline and anchor in each corner; the others follow it down.
  const std::array<std::pair<ChartPoint, TextAnchor>, 4> corners = {
      std::pair{ChartPoint{left, top}, TextAnchor::kStart},
      std::pair{ChartPoint{right, top}, TextAnchor::kEnd},
      std::pair{ChartPoint{left, bottom - below_first}, TextAnchor::kStart},
      std::pair{ChartPoint{right, bottom - below_first}, TextAnchor::kEnd}};
  std::vector<ChartText> texts;
  for (TitleLine& line : lines)
    texts.push_back(
        {corners[0].first, std::move(line.text), corners[0].second, size, line.color, true});
  const auto place = [&texts, pitch](const std::pair<ChartPoint, TextAnchor>& corner) {
    for (std::size_t k = 0; k < texts.size(); ++k) {
      texts[k].at = {corner.first.x, corner.first.y + pitch * static_cast<double>(k)};
      texts[k].anchor = corner.second;
    }
  };
  std::size_t fewest = std::numeric_limits<std::size_t>::max();
  std::size_t best = 0;
  for (std::size_t c = 0; c < corners.size(); ++c) {
    place(corners[c]);
    std::size_t crossings = 0;
    for (const ChartText& text : texts) crossings += TitleCrossings(text, runs);
    // Strictly fewer, so that on a tie the earlier corner stays.
    if (crossings < fewest) {
      fewest = crossings;
      best = c;
    }
    if (crossings == 0) break;
  }
  // The loop leaves the texts in the last corner tried, which need not be the best.
  place(corners[best]);
  return texts;
}

ChartText PanelTitle(std::string text, ChartColor color, const ChartRect& frame,
                     std::span<const ChartPolyline> runs) {
  return std::move(PanelTitles({{std::move(text), color}}, frame, runs).front());
}

}  // namespace quembrel::design
