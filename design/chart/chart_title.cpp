/*
 * Places a panel's title by estimating the box it would cover and counting the curve segments that
 * meet that box. PanelTitle moves one title from corner to corner and asks TitleCrossings at each,
 * so the runs must already be laid out in the same pixels as the frame.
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
  // Skips UTF-8 continuation bytes (binary 10xxxxxx), so that "µH", three bytes long, counts as
  // two characters.
  for (const char c : text.text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  const double width = 0.62 * text.size * static_cast<double>(characters);
  const double left = text.anchor == TextAnchor::kStart ? text.at.x
                      : text.anchor == TextAnchor::kEnd ? text.at.x - width
                                                        : text.at.x - width / 2;
  // The text's y is its baseline: most of the height lies above it, a quarter of the size below
  // for descenders, with 2 pixels to spare on each side.
  return {left - 2, text.at.y - 0.8 * text.size - 2, left + width + 2,
          text.at.y + 0.25 * text.size + 2};
}

// Whether the segment from a to b meets the box (Liang–Barsky clipping).
bool SegmentMeets(ChartPoint a, ChartPoint b, const TextBox& box) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // A point of the segment is a + t·(b - a) with t in 0 .. 1, and each edge of the box demands p·t
  // <= q.
  const std::array<double, 4> p = {-dx, dx, -dy, dy};
  const std::array<double, 4> q = {a.x - box.left, box.right - a.x, a.y - box.top,
                                   box.bottom - a.y};
  double enter = 0, leave = 1;
  for (std::size_t k = 0; k < 4; ++k) {
    // Parallel to this edge, the segment is outside it for all t or for none, and dividing would
    // be by zero. A segment of no length takes this path four times, which tests whether the point
    // is in the box; TitleCrossings uses that for runs of one point.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    // A negative p bounds t from below, a positive one from above; once the bounds cross, no part
    // is left inside.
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
    if (run.points.size() == 1) count += SegmentMeets(run.points[0], run.points[0], box);
    for (std::size_t k = 1; k < run.points.size(); ++k)
      count += SegmentMeets(run.points[k - 1], run.points[k], box);
  }
  return count;
}

ChartText PanelTitle(std::string text, ChartColor color, const ChartRect& frame,
                     std::span<const ChartPolyline> runs) {
  const double size = kChartTitleSize - 1;
  const double left = frame.x + 8, right = frame.x + frame.width - 8;
  const double top = frame.y + kChartTitleSize + 2, bottom = frame.y + frame.height - 6;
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
    const std::size_t crossings = TitleCrossings(title, runs);
    // Strictly fewer, so that on a tie the earlier corner stays.
    if (crossings < fewest) {
      fewest = crossings;
      best_at = at;
      best_anchor = anchor;
    }
    if (crossings == 0) break;
  }
  title.at = best_at;
  title.anchor = best_anchor;
  return title;
}

}  // namespace quembrel::design
