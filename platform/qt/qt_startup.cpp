/*
 * Starts Qt with its own scaling switched off and keeps the user's scale factors for
 * ScreenPixelsPerInch, which folds them into the resolution it reports. StartQt must run first: it
 * saves the factors, clears their variables and only then creates the application. Messages sent
 * meanwhile are held back, then replayed if the start succeeds or dropped if it fails fatally.
 */
#include "platform/qt/qt_startup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quembrel {
namespace {

constexpr double kBasePixelsPerInch = 96.0;

double g_global_factor = 1.0;
QString g_screen_factors;

// Anything but a finite number above zero counts as no scaling: "1.5" gives 1.5, while "0", "-2"
// and "abc" give 1.0.
double PositiveFactor(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) && value > 0 ? value : 1.0;
}

// Qt reads these variables while the application object is created, so this must come before that,
// and the values must be saved before they are unset.
void TakeOverScaleFactors() {
  if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
    g_global_factor = PositiveFactor(qEnvironmentVariable("QT_SCALE_FACTOR"));
  g_screen_factors = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

// Entries are either name=factor or a bare factor matched by position, and the first match wins.
// With "1;1.5" the second screen gets 1.5. An unlisted screen gets 1.0.
double ScreenFactor(const QScreen& screen) {
  const QStringList entries = g_screen_factors.split(u';', Qt::SkipEmptyParts);
  const int index = static_cast<int>(QGuiApplication::screens().indexOf(&screen));
  for (int i = 0; i < entries.size(); ++i) {
    const QString& entry = entries[i];
    const qsizetype equals = entry.indexOf(u'=');
    if (equals < 0) {
      if (i == std::max(index, 0)) return PositiveFactor(entry);
    } else if (entry.left(equals) == screen.name()) {
      return PositiveFactor(entry.mid(equals + 1));
    }
  }
  return 1.0;
}

// Qt's messages while it starts: kept back, so that a failure prints one line.
struct PendingMessage {
  QtMsgType type;
  // A copy, because the message context is valid only during the handler's call.
  QByteArray category;
  QString text;
};
std::vector<PendingMessage>* g_pending = nullptr;
const char* g_program = "quembrel";

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty())
      std::fprintf(stderr, "%s: cannot open display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                   g_program);
    else
      std::fprintf(stderr, "%s: cannot open display %s\n", g_program,
                   (display.isEmpty() ? wayland : display).constData());
    std::fflush(stderr);
    // Qt aborts the program once a fatal message's handler returns, so the exit happens here.
    // _Exit runs no destructors and need not flush, hence the fflush above.
    std::_Exit(1);
  }
  if (g_pending != nullptr)
    g_pending->push_back({type, QByteArray(context.category ? context.category : "default"), text});
}

}  // namespace

std::unique_ptr<QApplication> StartQt(const std::string& program_name,
                                      const std::function<std::unique_ptr<QApplication>()>& make) {
  TakeOverScaleFactors();
  // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole name.
  const std::string base = program_name.substr(program_name.find_last_of('/') + 1);
  g_program = base.empty() ? "quembrel" : base.c_str();
  std::vector<PendingMessage> pending;
  g_pending = &pending;
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  std::unique_ptr<QApplication> application = make();
  qInstallMessageHandler(previous);
  // Both globals point at locals of this function, so they are reset before it returns.
  g_pending = nullptr;
  g_program = "quembrel";
  // Qt started after all: what it said on the way is shown as usual.
  for (const PendingMessage& message : pending) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    if (previous != nullptr)
      previous(message.type, context, message.text);
    else
      std::fprintf(stderr, "%s\n",
                   qPrintable(qFormatLogMessage(message.type, context, message.text)));
  }
  return application;
}

int ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return static_cast<int>(kBasePixelsPerInch);
  // The larger value counts, not the product: 144 dpi with a screen factor of 1.5 stays 144, while
  // 96 dpi becomes 144. A global factor of 2 then doubles either to 288.
  const double dpi =
      std::max(screen->logicalDotsPerInchY(), kBasePixelsPerInch * ScreenFactor(*screen));
  return static_cast<int>(std::lround(dpi * g_global_factor));
}

}  // namespace quembrel
