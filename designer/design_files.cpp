/*
 * Saves a design request as a text file and reads one back. Saving hands the text to the same
 * whole-file writer the exports use; opening goes through open, size check, bounded read and
 * parse, and the first step to fail ends it with one worded line. Success is an empty result.
 */
#include "designer/design_files.h"

#include <QFile>
#include <QObject>

#include "design/session/design_file.h"

namespace quembrel::designer {
namespace {

// Far above any design file: a larger one is something else, not read whole.
constexpr qint64 kMaxDesignFileBytes = 1 << 20;

}  // namespace

QString DesignFileFilter() { return QObject::tr("Quembrel designs (*.quembrel)"); }

WriteFailure SaveDesignFile(const QString& path, const design::SessionRequest& request) {
  return WriteWholeFile(path, design::DesignFileText(request));
}

WriteFailure OpenDesignFile(const QString& path, design::SessionRequest& request) {
  const auto cannot = [&path](const QString& why) {
    return QObject::tr("Cannot open '%1': %2").arg(path, why);
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return cannot(file.errorString());
  if (file.size() > kMaxDesignFileBytes) return cannot(QObject::tr("too large for a design file"));
  // Bounded as well, because the file can grow after its size was checked.
  const QByteArray bytes = file.read(kMaxDesignFileBytes + 1);
  if (file.error() != QFileDevice::NoError) return cannot(file.errorString());
  if (const auto error = design::ReadDesignFile(
          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), request))
    return cannot(QString::fromStdString(error->what()));
  return std::nullopt;
}

}  // namespace quembrel::designer
