#include "designer/designer_settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

#include "calc/exceptions.h"
#include "calc/str_to_float.h"

namespace quembrel::designer {
namespace {

// Longer texts than these never come from the window's own fields.
constexpr qsizetype kMaxText = 200;

std::optional<bool> ReadBool(const QSettings& s, const QString& key) {
  const QString text = s.value(key).toString();
  if (text == QLatin1String("true")) return true;
  if (text == QLatin1String("false")) return false;
  return std::nullopt;
}

bool IsNumberText(const QString& text) {
  if (text.size() > kMaxText) return false;
  try {
    StrToFloat(text.toStdString());
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

QString DefaultSettingsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/quembrel/quembrel-design.conf");
}

DesignerSettings LoadSettings(const QString& path) {
  DesignerSettings settings;
  const QSettings s(path, QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return settings;

  const QStringList inputs = s.value(QStringLiteral("design/inputs")).toStringList();
  if (inputs.size() == static_cast<qsizetype>(design::kInputCount) &&
      std::all_of(inputs.begin(), inputs.end(), IsNumberText))
    settings.inputs = inputs;

  const QString series = s.value(QStringLiteral("design/series")).toString();
  settings.series = design::ESeriesByName(series.toStdString());

  settings.options.ideal_rectifier =
      s.value(QStringLiteral("design/rectifier")).toString() == QLatin1String("ideal");
  const QString mains = s.value(QStringLiteral("design/mains")).toString();
  if (IsNumberText(mains)) settings.options.mains = mains;
  const QString damping = s.value(QStringLiteral("design/damping_peak_dB")).toString();
  if (IsNumberText(damping)) settings.options.damping_peak = damping;

  const auto input =
      design::InputByName(s.value(QStringLiteral("chart/input")).toString().toStdString());
  if (input && SweepControls::Chartable(*input)) settings.chart.input = *input;
  if (const auto around = ReadBool(s, QStringLiteral("chart/around_design")))
    settings.chart.around_design = *around;
  settings.chart.gain_view = s.value(QStringLiteral("chart/view")).toString() == "gain";
  if (const auto logarithmic = ReadBool(s, QStringLiteral("chart/logarithmic")))
    settings.chart.logarithmic = *logarithmic;
  const QString from = s.value(QStringLiteral("chart/from")).toString();
  const QString to = s.value(QStringLiteral("chart/to")).toString();
  if (IsNumberText(from) && IsNumberText(to)) {
    settings.chart.from = from;
    settings.chart.to = to;
  } else {
    // Typed bounds that cannot be read: the range around the design instead.
    settings.chart.around_design = true;
  }
  settings.geometry = s.value(QStringLiteral("window/geometry")).toByteArray();
  return settings;
}

bool SaveSettings(const QString& path, const DesignerSettings& settings) {
  QSettings s(path, QSettings::IniFormat);
  s.clear();
  s.setValue(QStringLiteral("design/inputs"), settings.inputs);
  s.setValue(QStringLiteral("design/series"),
             settings.series
                 ? QString::fromStdString(std::string(design::ESeriesName(*settings.series)))
                 : QStringLiteral("none"));
  s.setValue(QStringLiteral("design/rectifier"),
             settings.options.ideal_rectifier ? QStringLiteral("ideal") : QStringLiteral("given"));
  s.setValue(QStringLiteral("design/mains"), settings.options.mains);
  s.setValue(QStringLiteral("design/damping_peak_dB"), settings.options.damping_peak);
  s.setValue(QStringLiteral("chart/input"),
             QString::fromStdString(std::string(design::InputName(settings.chart.input))));
  s.setValue(QStringLiteral("chart/around_design"), settings.chart.around_design);
  s.setValue(QStringLiteral("chart/from"), settings.chart.from);
  s.setValue(QStringLiteral("chart/to"), settings.chart.to);
  s.setValue(QStringLiteral("chart/logarithmic"), settings.chart.logarithmic);
  s.setValue(QStringLiteral("chart/view"),
             settings.chart.gain_view ? QStringLiteral("gain") : QStringLiteral("sweep"));
  s.setValue(QStringLiteral("window/geometry"), settings.geometry);
  s.sync();
  return s.status() == QSettings::NoError;
}

}  // namespace quembrel::designer
