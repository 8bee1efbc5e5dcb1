// What the designer remembers between runs: the six input texts, the series,
// the rectifier with its source's texts and the damping target, the chart's
// choices, the folder of the last export, and the window's geometry, the
// width of its design column and the tab shown beside it. Kept as an INI
// file in the user's configuration folder
// ($XDG_CONFIG_HOME/quembrel/quembrel-design.conf) that QSettings reads:
//
//   [design]
//   decimal_separator=","
//   series="E24"
//   rectifier="bridge"
//   [inputs]
//   m="3"
//   fc="30,9"
//   ...
//   [source]
//   winding_resistance="120 mOhm"
//   ...
//
// Each input keeps the text as typed, even one that is no number, with the
// decimal separator it was typed with: started under a locale with the other
// separator, "30,9" comes back as "30.9". Each value stands alone: a missing
// or damaged one (not a single text, longer than any typed number, holding
// control characters) gives that field's default and leaves the others. A
// settings file is never worth an error box, so reading says nothing.
//
// The file is written whole or not at all, like the exports.
#pragma once

#include "designer/exports.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "design/model/e_series.h"
#include "designer/options_panel.h"
#include "designer/sweep_controls.h"

namespace quembrel::designer {

struct DesignerSettings {
  // Two phases at 100 Hz, so that a first start shows a design.
  QStringList inputs = {"2", "100", "8", "12", "20", "2"};
  std::optional<design::ESeries> series;
  OptionsChoice options;  // the rectifier and the damping target
  SweepChoice chart;
  QString export_folder;  // empty: none used yet
  QByteArray geometry;
  // The splitter's design column, in pixels (0: none saved), and the tab
  // beside it: "chart", "simulation" or "parts".
  int design_width = 0;
  QString view = QStringLiteral("chart");
};

QString DefaultSettingsPath();
// Texts are read for the current decimal separator (DecimalSeparator()).
DesignerSettings LoadSettings(const QString& path);
// Creates the folder if needed. Returns why the file was not written, if it
// was not ("Cannot write '...': No space left on device").
WriteFailure SaveSettings(const QString& path, const DesignerSettings& settings);

}  // namespace quembrel::designer
