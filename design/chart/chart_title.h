// Where a panel's title goes: the first corner of its frame (top left, top
// right, bottom left, bottom right) that its curve leaves free, or else the
// corner the curve crosses least, so that the curve does not hide it. A panel
// of several curves on one axis takes one line for each, stacked in the
// corner, each in its curve's colour: the legend.
//
// Whether the curve crosses a title is judged on an estimated box: the SVG
// viewer picks its own sans-serif face, so the width is taken as 0.62 em per
// character, what bold faces of that kind take at most on average.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "design/chart/chart_shapes.h"

namespace quembrel::design {

// The chart's own title; a panel's title is a pixel smaller.
inline constexpr double kChartTitleSize = 14;

// One line of a panel's title.
struct TitleLine {
  std::string text;
  ChartColor color;
};

// The bold title text in colour, placed in frame away from runs (the
// polylines of the panel's curve).
ChartText PanelTitle(std::string text, ChartColor color, const ChartRect& frame,
                     std::span<const ChartPolyline> runs);
// The same for several lines, the first at the top, in one corner.
std::vector<ChartText> PanelTitles(std::vector<TitleLine> lines, const ChartRect& frame,
                                   std::span<const ChartPolyline> runs);

// How many segments (or dots) of runs meet the box text is likely to cover.
std::size_t TitleCrossings(const ChartText& text, std::span<const ChartPolyline> runs);

}  // namespace quembrel::design
