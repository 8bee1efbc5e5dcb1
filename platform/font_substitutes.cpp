/*
 * Turns a Windows face name into a family for Qt: two known faces get substitutes, other names
 * pass through unchanged. The bitmap font is registered once, on first use, and the result is
 * kept, even when it is empty.
 */
#include "platform/font_substitutes.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace quembrel {
namespace {

constexpr int kBitmapStrikePixels = 11;

QString RegisterBitmapSansSerif() {
  if (!QFile::exists(QString::fromLatin1(kWineSansSerifFile))) return {};
  // A font that fails to load gives id -1, which has no families, so the result is empty as for a
  // missing file.
  const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kWineSansSerifFile));
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.front();
}

const QString& BitmapSansSerifFamily() {
  static const QString family = RegisterBitmapSansSerif();
  return family;
}

}  // namespace

bool HasBitmapSansSerif() { return !BitmapSansSerifFamily().isEmpty(); }

QString SubstituteFamily(std::string_view windows_face, int em_pixels) {
  if (windows_face == "MS Sans Serif") {
    if (em_pixels == kBitmapStrikePixels && HasBitmapSansSerif()) return BitmapSansSerifFamily();
    return QStringLiteral("Liberation Sans");
  }
  if (windows_face == "Times New Roman") return QStringLiteral("Liberation Serif");
  return QString::fromUtf8(windows_face.data(), static_cast<qsizetype>(windows_face.size()));
}

}  // namespace quembrel
