// Draws the desktop entry's hicolor icons from the program's 32 x 32 main icon.
//
//   quembrel-make-icons MAIN_ICON HICOLOR_DIR
//       writes HICOLOR_DIR/<N>x<N>/apps/org.quembrel.Quembrel.png for every size
//   quembrel-make-icons --check MAIN_ICON HICOLOR_DIR
//       exits 1, naming the first difference, when the files there are not what
//       the first form would write now (the main icon changed, say)
//
// Every size is an area-weighted resampling of the main icon, in exact integer
// arithmetic so that the output never depends on the machine:
//   - 32 is the main icon itself, pixel for pixel;
//   - 64, 128 and 256 are whole multiples, so each icon pixel becomes a crisp
//     square and the pixel-art look survives;
//   - 48 blends only the edges where a square straddles two output pixels;
//   - 16 and 24 average the icon pixels that each output pixel covers.
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QTextStream>
#include <array>
#include <cstdio>

namespace {

constexpr std::array kSizes{16, 24, 32, 48, 64, 128, 256};
constexpr int kMainIconSize = 32;
constexpr const char* kIconName = "org.quembrel.Quembrel.png";

QTextStream& Err() {
  static QTextStream stream(stderr);
  return stream;
}

// Length of the overlap of [a0, a1) and [b0, b1).
int Overlap(int a0, int a1, int b0, int b1) {
  const int lo = a0 > b0 ? a0 : b0;
  const int hi = a1 < b1 ? a1 : b1;
  return hi > lo ? hi - lo : 0;
}

// Source pixel s spans [s * size, (s + 1) * size) and output pixel d spans
// [d * 32, (d + 1) * 32) on a common grid, so every weight is a whole number
// and the weights of one output pixel add up to 32 * 32.
QImage Resample(const QImage& icon, int size) {
  QImage out(size, size, QImage::Format_ARGB32);
  constexpr int kTotal = kMainIconSize * kMainIconSize;
  for (int dy = 0; dy < size; ++dy) {
    for (int dx = 0; dx < size; ++dx) {
      // Premultiplied sums, so that a transparent pixel lends no colour.
      long long a = 0, r = 0, g = 0, b = 0;
      for (int sy = 0; sy < kMainIconSize; ++sy) {
        const int wy =
            Overlap(sy * size, (sy + 1) * size, dy * kMainIconSize, (dy + 1) * kMainIconSize);
        if (wy == 0) continue;
        for (int sx = 0; sx < kMainIconSize; ++sx) {
          const int wx =
              Overlap(sx * size, (sx + 1) * size, dx * kMainIconSize, (dx + 1) * kMainIconSize);
          if (wx == 0) continue;
          const QRgb p = icon.pixel(sx, sy);
          const long long w = static_cast<long long>(wx) * wy;
          a += w * qAlpha(p);
          r += w * qAlpha(p) * qRed(p);
          g += w * qAlpha(p) * qGreen(p);
          b += w * qAlpha(p) * qBlue(p);
        }
      }
      const long long alpha = (a + kTotal / 2) / kTotal;
      const auto channel = [a](long long sum) {
        return a == 0 ? 0 : static_cast<int>((sum + a / 2) / a);
      };
      out.setPixel(dx, dy, qRgba(channel(r), channel(g), channel(b), static_cast<int>(alpha)));
    }
  }
  return out;
}

QString IconPath(const QString& hicolor_dir, int size) {
  return QStringLiteral("%1/%2x%2/apps/%3").arg(hicolor_dir).arg(size).arg(kIconName);
}

bool LoadMainIcon(const QString& path, QImage& icon) {
  QImage image(path);
  if (image.isNull()) {
    Err() << "cannot read the main icon " << path << "\n";
    return false;
  }
  if (image.width() != kMainIconSize || image.height() != kMainIconSize) {
    Err() << path << " is " << image.width() << " x " << image.height() << ", not " << kMainIconSize
          << " x " << kMainIconSize << "\n";
    return false;
  }
  icon = image.convertToFormat(QImage::Format_ARGB32);
  return true;
}

int Write(const QImage& icon, const QString& hicolor_dir) {
  for (const int size : kSizes) {
    const QString path = IconPath(hicolor_dir, size);
    if (!QDir().mkpath(QFileInfo(path).path()) || !Resample(icon, size).save(path, "PNG")) {
      Err() << "cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}

int Check(const QImage& icon, const QString& hicolor_dir) {
  for (const int size : kSizes) {
    const QString path = IconPath(hicolor_dir, size);
    const QImage stored = QImage(path).convertToFormat(QImage::Format_ARGB32);
    if (stored.isNull()) {
      Err() << "missing or unreadable: " << path << "\n";
      return 1;
    }
    if (stored.size() != QSize(size, size)) {
      Err() << path << " is " << stored.width() << " x " << stored.height() << "\n";
      return 1;
    }
    const QImage drawn = Resample(icon, size);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (stored.pixel(x, y) != drawn.pixel(x, y)) {
          Err() << path << " differs from the main icon at " << x << ", " << y << ": "
                << QColor::fromRgba(stored.pixel(x, y)).name(QColor::HexArgb) << " instead of "
                << QColor::fromRgba(drawn.pixel(x, y)).name(QColor::HexArgb)
                << "; draw the icons again with quembrel-make-icons\n";
          return 1;
        }
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The ICO reader is a plug-in, which an application object finds; no display needed.
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  const bool check = !args.isEmpty() && args.first() == QStringLiteral("--check");
  const QStringList paths = check ? args.mid(1) : args;
  if (paths.size() != 2) {
    Err() << "usage: quembrel-make-icons [--check] MAIN_ICON HICOLOR_DIR\n";
    return 2;
  }
  QImage icon;
  if (!LoadMainIcon(paths[0], icon)) return 1;
  return check ? Check(icon, paths[1]) : Write(icon, paths[1]);
}
