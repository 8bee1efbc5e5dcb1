#include "designer/engineer_units.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace quembrel::designer {

bool DrawsEngineerUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.inFont(QChar(0x00B5)) && metrics.inFont(QChar(0x03A9));
}

QString EngineerUnits(const QString& text, bool draws) {
  if (!draws) return text;
  // The units design/ writes; u is micro only before one of them, after a
  // number or a title's bracket.
  static const QRegularExpression micro(
      QStringLiteral("(?<=\\d |\\()u(?=(?:H|F|A|V|W|J|s|Hz|Ohm)\\b)"));
  static const QRegularExpression ohm(QStringLiteral("\\b([pnumkMG]?)Ohm\\b"));
  QString out = text;
  out.replace(micro, QStringLiteral("\u00b5"));
  // µ is no word character here, so "µOhm" has a word start at O.
  out.replace(ohm, QStringLiteral("\\1\u03a9"));
  return out;
}

}  // namespace quembrel::designer
