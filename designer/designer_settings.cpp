/*
 * Keeps the designer's settings in an INI file: the text is written by hand and read back through
 * QSettings. Section and key names in the writer and the loader must therefore match, as
 * "[design]" with "esr" does "design/esr". Loading starts from the defaults and replaces what it
 * can use, so a damaged entry costs little more than itself. Typed numbers stay texts, and the
 * decimal separator saved with them lets a later run with another separator convert them.
 */
#include "designer/designer_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <string>

#include "calc/decimal_separator.h"
#include "calc/exceptions.h"
#include "calc/str_to_float.h"
#include "design/session/session.h"
#include "designer/exports.h"

namespace quembrel::designer {
namespace {

// Longer texts than these are no number anyone types.
constexpr qsizetype kMaxText = 200;

QString Key(const char* section, std::string_view name) {
  return QString::fromLatin1(section) + QLatin1Char('/') +
         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// A single text without control characters, as a field holds; nullopt for
// anything else (a list, a missing key, binary junk).
std::optional<QString> FieldText(const QVariant& value, qsizetype max_size = kMaxText) {
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  QString text = value.toString();
  if (text.size() > max_size) return std::nullopt;
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
  return text;
}

// A number typed with one decimal separator, for a reader of the other one.
QString ForSeparator(QString text, QChar typed_with, QChar reader) {
  if (typed_with.isNull() || typed_with == reader || !text.contains(typed_with) ||
      text.contains(reader))
    return text;
  return text.replace(typed_with, reader);
}

// A missing key or other spelling gives nullopt, which lets the caller keep its default.
std::optional<bool> ReadBool(const QSettings& s, const QString& key) {
  const QString text = s.value(key).toString();
  if (text == QLatin1String("true")) return true;
  if (text == QLatin1String("false")) return false;
  return std::nullopt;
}

// Asks just whether the parser throws; the number itself is dropped.
bool IsNumberText(const QString& text) {
  try {
    StrToFloat(text.toStdString());
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// A text as a quoted value that QSettings reads back as the same text.
// Control characters become \x escapes, and so does a hex digit right after
// one (QSettings reads an escape's digits on while they last); a leading @
// is doubled, which QSettings would take for a type tag.
QString Quoted(const QString& text) {
  QString out = QStringLiteral("\"");
  if (text.startsWith(QLatin1Char('@'))) out += QLatin1Char('@');
  bool after_escape = false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool hex_digit =
        (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    if (u < 0x20 || u == 0x7F || (after_escape && hex_digit)) {
      out += QStringLiteral("\\x") + QString::number(u, 16);
      after_escape = true;
      continue;
    }
    after_escape = false;
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  return out + QLatin1Char('"');
}

QString Bool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The separator must be the one the texts were typed with, because the loader converts them by it.
QString IniText(const DesignerSettings& settings, char separator) {
  QString ini;
  const auto line = [&ini](const char* key, const QString& value) {
    ini += QLatin1String(key) + QLatin1Char('=') + value + QLatin1Char('\n');
  };
  ini += QStringLiteral("[design]\n");
  line("decimal_separator", Quoted(QString(QLatin1Char(separator))));
  // No series is a choice of its own and is written as a word, not left out.
  line("series", Quoted(settings.series ? QString::fromLatin1(design::ESeriesName(*settings.series))
                                        : QStringLiteral("none")));
  line("rectifier",
       Quoted(QString::fromLatin1(design::RectifierChoiceKey(settings.options.rectifier))));
  line("mains", Quoted(settings.options.mains));
  line("damping_peak_dB", Quoted(settings.options.damping_peak));
  line("esr", Quoted(settings.options.esr));
  ini += QStringLiteral("\n[source]\n");
  for (std::size_t i = 0; i < design::kSourceFieldCount; ++i) {
    const std::string key(design::SourceFieldKey(static_cast<design::SourceField>(i)));
    line(key.c_str(), Quoted(settings.options.source[i]));
  }
  ini += QStringLiteral("\n[inputs]\n");
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    const std::string name(design::InputName(static_cast<design::Input>(i)));
    line(name.c_str(), Quoted(settings.inputs.value(static_cast<qsizetype>(i))));
  }
  ini += QStringLiteral("\n[chart]\n");
  line("input", Quoted(QString::fromLatin1(design::InputName(settings.chart.input))));
  line("around_design", Bool(settings.chart.around_design));
  line("from", Quoted(settings.chart.from));
  line("to", Quoted(settings.chart.to));
  line("logarithmic", Bool(settings.chart.logarithmic));
  line("view", Quoted(settings.chart.gain_view ? QStringLiteral("gain") : QStringLiteral("sweep")));
  ini += QStringLiteral("\n[files]\n");
  line("export_folder", Quoted(settings.export_folder));
  ini += QStringLiteral("\n[window]\n");
  // The geometry is raw bytes, so it goes into the text file as base64.
  line("geometry", Quoted(QString::fromLatin1(settings.geometry.toBase64())));
  line("design_width", QString::number(settings.design_width));
  line("view", Quoted(settings.view));
  return ini;
}

}  // namespace

QString DefaultSettingsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/quembrel/quembrel-design.conf");
}

DesignerSettings LoadSettings(const QString& path) {
  DesignerSettings settings;
  const QSettings s(path, QSettings::IniFormat);
  // A file that does not exist is no error to QSettings: the lookups below then find nothing. One
  // that cannot be read or parsed ends here with the defaults.
  if (s.status() != QSettings::NoError) return settings;

  const std::optional<QString> typed_with =
      FieldText(s.value(QStringLiteral("design/decimal_separator")));
  // Anything but a single character leaves a null QChar, with which ForSeparator changes nothing.
  const QChar saved_separator =
      typed_with && typed_with->size() == 1 ? typed_with->front() : QChar();
  const QChar separator = QLatin1Char(DecimalSeparator());
  // An earlier version kept the six texts in one list.
  const QVariant list = s.value(QStringLiteral("design/inputs"));
  // Other types become an empty list, which fails the length check in the loop.
  const QVariantList earlier =
      list.typeId() == QMetaType::QStringList ? list.toList() : QVariantList();
  for (std::size_t i = 0; i < design::kInputCount; ++i) {
    std::optional<QString> text =
        FieldText(s.value(Key("inputs", design::InputName(static_cast<design::Input>(i)))));
    // The input's own key wins. The list counts only at its full length, because its texts are
    // matched to the inputs by position.
    if (!text && earlier.size() == static_cast<qsizetype>(design::kInputCount))
      text = FieldText(earlier[static_cast<qsizetype>(i)]);
    if (text)
      settings.inputs[static_cast<qsizetype>(i)] = ForSeparator(*text, saved_separator, separator);
  }

  const QString series = s.value(QStringLiteral("design/series")).toString();
  // Assigned without a check, so the lookup's result replaces the default even when the key is
  // missing.
  settings.series = design::ESeriesByName(series.toStdString());

  if (const auto rectifier = design::RectifierChoiceByKey(
          s.value(QStringLiteral("design/rectifier")).toString().toStdString()))
    settings.options.rectifier = *rectifier;
  // Kept as typed, as the inputs are: a text that is no number shows its reason.
  for (std::size_t i = 0; i < design::kSourceFieldCount; ++i)
    if (const auto text = FieldText(
            s.value(Key("source", design::SourceFieldKey(static_cast<design::SourceField>(i))))))
      settings.options.source[i] = ForSeparator(*text, saved_separator, separator);
  if (const auto esr = FieldText(s.value(QStringLiteral("design/esr"))))
    settings.options.esr = ForSeparator(*esr, saved_separator, separator);
  const QString mains = s.value(QStringLiteral("design/mains")).toString();
  if (IsNumberText(mains)) settings.options.mains = mains;
  const QString damping = s.value(QStringLiteral("design/damping_peak_dB")).toString();
  if (IsNumberText(damping)) settings.options.damping_peak = damping;

  // An unknown name keeps the default input.
  const auto input =
      design::InputByName(s.value(QStringLiteral("chart/input")).toString().toStdString());
  if (input) settings.chart.input = *input;
  if (const auto around = ReadBool(s, QStringLiteral("chart/around_design")))
    settings.chart.around_design = *around;
  // Any text but "gain", a missing one included, selects the sweep.
  settings.chart.gain_view = s.value(QStringLiteral("chart/view")).toString() == "gain";
  if (const auto logarithmic = ReadBool(s, QStringLiteral("chart/logarithmic")))
    settings.chart.logarithmic = *logarithmic;
  const auto from = FieldText(s.value(QStringLiteral("chart/from")));
  const auto to = FieldText(s.value(QStringLiteral("chart/to")));
  // Both bounds or neither, so a saved bound is not paired with a default one.
  if (from && to) {
    settings.chart.from = ForSeparator(*from, saved_separator, separator);
    settings.chart.to = ForSeparator(*to, saved_separator, separator);
  }
  // Typed bounds that cannot be read: the range around the design instead.
  if (!IsNumberText(settings.chart.from) || !IsNumberText(settings.chart.to))
    settings.chart.around_design = true;

  // A path may be far longer than a typed number, hence the larger limit.
  if (const auto folder = FieldText(s.value(QStringLiteral("files/export_folder")), 4096))
    settings.export_folder = *folder;
  const QVariant geometry = s.value(QStringLiteral("window/geometry"));
  // QSettings hands back a byte array when the value carries its own type tag, and that is taken
  // as it is; the plain text written by IniText is decoded from base64.
  settings.geometry = geometry.typeId() == QMetaType::QByteArray
                          ? geometry.toByteArray()
                          : QByteArray::fromBase64(geometry.toString().toLatin1());
  bool number = false;
  // toInt reports failure through number, so "abc" and "0" both keep the default width.
  const int design_width = s.value(QStringLiteral("window/design_width")).toString().toInt(&number);
  if (number && design_width > 0) settings.design_width = design_width;
  const QString view = s.value(QStringLiteral("window/view")).toString();
  // Only names listed here are taken over; another text keeps the default view.
  if (view == QLatin1String("simulation") || view == QLatin1String("parts")) settings.view = view;
  return settings;
}

WriteFailure SaveSettings(const QString& path, const DesignerSettings& settings) {
  // Makes the folder on a first save. Its result is not looked at: what the caller hears comes
  // from the write alone.
  QDir().mkpath(QFileInfo(path).path());
  return WriteWholeFile(path, IniText(settings, DecimalSeparator()).toStdString());
}

}  // namespace quembrel::designer
