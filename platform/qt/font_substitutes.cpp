/*
 * Picks the font family and horizontal stretch that stand in for a Windows face. MS Sans Serif
 * becomes a bitmap font where that can be shown pixel for pixel, and otherwise Liberation Sans,
 * narrowed to the proportions of the bitmap face. SubstituteFamily and SubstituteStretch rest on
 * the same UsesBitmapFace test, so call both with the same face and size, or the stretch will not
 * suit the family.
 */
#include "platform/qt/font_substitutes.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>

namespace quembrel {
namespace {

constexpr int kBitmapStrikePixels = 11;

QString RegisterBitmapSansSerif() {
  if (!QFile::exists(QString::fromLatin1(kWineSansSerifFile))) return {};
  const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kWineSansSerifFile));
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  // A font that fails to load yields an empty list, and so the same empty name as a missing file.
  return families.isEmpty() ? QString() : families.front();
}

const QString& BitmapSansSerifFamily() {
  // Registered on first use and kept for the whole run, even when the result is empty.
  static const QString family = RegisterBitmapSansSerif();
  return family;
}

QFont SansSerif(int em_pixels, bool stored_face) {
  QFont font(stored_face && HasBitmapSansSerif() ? BitmapSansSerifFamily()
                                                 : QStringLiteral("Liberation Sans"));
  font.setPixelSize(em_pixels);
  font.setKerning(false);
  return font;
}

int SansSerifStretch(int em_pixels) {
  // Every letter and digit, so the stretch fits captions of any text.
  static const QString sample =
      QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 ,.");
  const QFontMetricsF stored(SansSerif(kBitmapStrikePixels, true));
  const QFontMetricsF outline(SansSerif(em_pixels, false));
  // The target is the bitmap face's width scaled to the outline's line height. With widths 300 and
  // 650 and heights 13 and 26, it is 600, and 600 / 650 gives a stretch of 92.
  const double target = stored.horizontalAdvance(sample) * outline.height() / stored.height();
  const double stretch = 100.0 * target / outline.horizontalAdvance(sample);
  // Rounded down so that the text does not come out wider than the target, and never stretched
  // beyond its natural width.
  return std::clamp(static_cast<int>(std::floor(stretch)), 50, 100);
}

// The bitmap face only where its pixels are the screen's: at its one size,
// on a screen that Qt does not enlarge (a Wayland output scale does).
bool UsesBitmapFace(int em_pixels) {
  if (em_pixels != kBitmapStrikePixels || !HasBitmapSansSerif()) return false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen == nullptr || qFuzzyCompare(screen->devicePixelRatio(), 1.0);
}

}  // namespace

bool HasBitmapSansSerif() { return !BitmapSansSerifFamily().isEmpty(); }

QString SubstituteFamily(std::string_view windows_face, int em_pixels) {
  if (windows_face == "MS Sans Serif") {
    if (UsesBitmapFace(em_pixels)) return BitmapSansSerifFamily();
    return QStringLiteral("Liberation Sans");
  }
  if (windows_face == "Times New Roman") return QStringLiteral("Liberation Serif");
  return QString::fromUtf8(windows_face.data(), static_cast<qsizetype>(windows_face.size()));
}

int SubstituteStretch(std::string_view windows_face, int em_pixels) {
  if (windows_face != "MS Sans Serif" || em_pixels <= 0) return 100;
  // Tested before the cache, since the answer for one size can change with the screen's scale.
  if (UsesBitmapFace(em_pixels)) return 100;
  static std::map<int, int> by_size;  // GUI thread only, like all font use
  const auto known = by_size.find(em_pixels);
  if (known != by_size.end()) return known->second;
  return by_size[em_pixels] = SansSerifStretch(em_pixels);
}

}  // namespace quembrel
