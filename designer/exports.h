// Writing the chart and the sweep to files. Each file is written whole or
// not at all (a failed export leaves an older file as it was).
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "design/chart/chart.h"

namespace quembrel::designer {

// Why a file was not written, in one line for the user with the system's
// reason ("Cannot write '/x/chart.svg': No space left on device"); none when
// it was written whole.
using WriteFailure = std::optional<QString>;

// The scene as SVG text, from the same layout that the screen shows.
WriteFailure ExportSvg(const QString& path, const design::ChartScene& scene);
// The scene painted into a PNG of scale × its size in pixels, sharp on a
// high-density screen at scale 2.
WriteFailure ExportPng(const QString& path, const design::ChartScene& scene, const QString& family,
                       double scale);
// Any bytes, as they are; the settings are written with it too.
WriteFailure WriteWholeFile(const QString& path, std::string_view bytes);
// Any text, UTF-8, as it is.
WriteFailure ExportText(const QString& path, const std::string& text);

}  // namespace quembrel::designer
