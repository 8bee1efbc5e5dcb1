// quembrel-design: the engineer's design of the smoothing filter, live, in a
// window of today's desktops.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "designer/designer_settings.h"
#include "designer/designer_window.h"
#include "designer/termination_signals.h"
#include "quembrel_version.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: quembrel-design [-h | --help | -V | --version]\n"
    "Quembrel Designer: the engineer's design of the L-section LC smoothing filter\n"
    "behind a multi-phase rectifier, in a window. The design follows the inputs as\n"
    "they are typed, with standard parts, ratings, the Quembrel window's numbers and\n"
    "a chart; Simulation > Simulate (Ctrl+R) runs it in ngspice. What was typed is\n"
    "kept in ~/.config/quembrel/quembrel-design.conf. Qt's own options (-platform,\n"
    "-style, ...) go to Qt.\n";

// What Qt says while it starts is held back, so that a failure is one line.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<HeldMessage> g_held;

// Qt aborts with its plug-in advice when it reaches no display: one line and
// status 1 instead, as the Quembrel window does.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    g_held.push_back({type, QByteArray(context.category ? context.category : "default"), text});
    return;
  }
  const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
  if (display.isEmpty() && wayland.isEmpty())
    std::fputs(
        "quembrel-design: cannot open display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
        stderr);
  else
    std::fprintf(stderr, "quembrel-design: cannot open display %s\n",
                 (display.isEmpty() ? wayland : display).constData());
  std::fflush(stderr);
  std::_Exit(1);
}

// Qt started after all: what it said on the way is shown as usual.
void ReleaseHeldMessages(QtMessageHandler handler) {
  for (const HeldMessage& message : std::exchange(g_held, {})) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    if (handler != nullptr)
      handler(message.type, context, message.text);
    else
      std::fprintf(stderr, "%s\n",
                   qPrintable(qFormatLogMessage(message.type, context, message.text)));
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // Answered before Qt starts, so that they need no display.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
      return 0;
    }
    if (argument == "--version" || argument == "-V") {
      std::printf("quembrel-design %s\n", QUEMBREL_VERSION);
      return 0;
    }
  }
  // Fractional scale factors (150 %) stay as they are instead of rounding to 1 or 2.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  const QtMessageHandler qt_messages = qInstallMessageHandler(StartupMessages);
  QApplication app(argc, argv);
  qInstallMessageHandler(qt_messages);
  ReleaseHeldMessages(qt_messages);
  // The icon sits in the window's static library, which the linker would drop unasked.
  Q_INIT_RESOURCE(designer);
  QApplication::setApplicationName(QStringLiteral("quembrel-design"));
  QApplication::setApplicationDisplayName(QStringLiteral("Quembrel Designer"));
  QApplication::setApplicationVersion(QStringLiteral(QUEMBREL_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("org.quembrel.Designer"));
  QIcon icon(QStringLiteral(":/designer/icon-32.png"));
  icon.addFile(QStringLiteral(":/designer/icon-64.png"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.quembrel.Quembrel"), icon));

  quembrel::designer::DesignerWindow window(quembrel::designer::DefaultSettingsPath());
  window.show();
  // A logout, kill or Ctrl+C ends the program as closing its window does,
  // so that what was typed is saved; open dialogs close with it.
  quembrel::designer::TerminationSignals termination;
  QObject::connect(&termination, &quembrel::designer::TerminationSignals::Received, &window,
                   [&window] {
                     window.close();
                     QCoreApplication::quit();
                   });
  return QApplication::exec();
}
