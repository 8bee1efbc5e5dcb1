#include "designer/exports.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

#include "design/svg_writer.h"
#include "designer/chart_painter.h"

namespace quembrel::designer {
namespace {

QString WriteWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return QObject::tr("Could not write %1: %2").arg(path, file.errorString());
  return {};
}

}  // namespace

QString ExportSvg(const QString& path, const design::ChartScene& scene) {
  const std::string svg = design::ChartSvg(scene);
  return WriteWhole(path, QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
}

QString ExportPng(const QString& path, const design::ChartScene& scene, const QString& family,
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
  return WriteWhole(path, bytes);
}

QString ExportText(const QString& path, const std::string& text) {
  return WriteWhole(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace quembrel::designer
