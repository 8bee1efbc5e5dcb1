#include "designer/exports.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <string_view>

#include "design/chart/svg_writer.h"
#include "design/io/file_output.h"
#include "designer/chart_painter.h"

namespace quembrel::designer {

// Not QSaveFile: Qt 6.4's buffers a file under 16 KiB and renames it over
// the target even when flushing it on commit failed, which left cut charts
// and tables on a full disk; and for a short write it has no reason to give.
WriteFailure WriteWholeFile(const QString& path, std::string_view bytes) {
  const auto failure = design::WriteFileWhole(QFile::encodeName(path).toStdString(), bytes);
  if (!failure) return std::nullopt;
  QString message = QFile::decodeName(QByteArray::fromStdString(std::string(failure->what())));
  message[0] = message[0].toUpper();
  return message;
}

WriteFailure ExportSvg(const QString& path, const design::ChartScene& scene) {
  return WriteWholeFile(path, design::ChartSvg(scene));
}

WriteFailure ExportPng(const QString& path, const design::ChartScene& scene, const QString& family,
                       double scale) {
  const QSize size(static_cast<int>(std::ceil(scene.width * scale)),
                   static_cast<int>(std::ceil(scene.height * scale)));
  QImage image(size, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  {
    QPainter painter(&image);
    PaintChartScene(painter, scene, family);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return QObject::tr("Could not encode the chart as PNG");
  return WriteWholeFile(
      path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

WriteFailure ExportText(const QString& path, const std::string& text) {
  return WriteWholeFile(path, text);
}

}  // namespace quembrel::designer
