// What the designer remembers between runs: the six input texts, the series
// and the chart's choices, and the window's geometry. Kept as an INI file in
// the user's configuration folder ($XDG_CONFIG_HOME/quembrel/quembrel-design.conf).
//
// A missing or damaged file, or a value that does not fit its key, gives the
// defaults without a message: a settings file is never worth an error box.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "design/e_series.h"
#include "designer/options_panel.h"
#include "designer/sweep_controls.h"

namespace quembrel::designer {

struct DesignerSettings {
  // The worked example of the manual, so a first start shows a design.
  QStringList inputs = {"2", "100", "8", "12", "20", "2"};
  std::optional<design::ESeries> series;
  OptionsChoice options;  // the rectifier and the damping target
  SweepChoice chart;
  QByteArray geometry;
};

QString DefaultSettingsPath();
DesignerSettings LoadSettings(const QString& path);
// Returns false when the file could not be written.
bool SaveSettings(const QString& path, const DesignerSettings& settings);

}  // namespace quembrel::designer
