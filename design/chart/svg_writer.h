// A chart scene as an SVG 1.1 document: plain text that browsers and image
// viewers open. Curves carry class="curve" and data-curve="<index>" (a curve
// of dots is a group of class="points" with the same), marks class="mark"
// and the curve's data-curve, panels class="panel", so that tools can find
// them again.
#pragma once

#include <string>

#include "design/chart/chart.h"

namespace quembrel::design {

std::string ChartSvg(const ChartScene& scene);

// What the picture is about, for whoever finds the file later: a <title>
// (the chart's) and a <desc> (the inputs it was drawn for), first in the
// document, where viewers and screen readers look for them. Empty ones are
// left out, so ChartSvg(scene, {}) is ChartSvg(scene).
struct SvgAbout {
  std::string title;
  std::string description;
};
std::string ChartSvg(const ChartScene& scene, const SvgAbout& about);

// text with &, <, > and quotes escaped for XML character data and attributes.
std::string XmlEscaped(const std::string& text);

}  // namespace quembrel::design
