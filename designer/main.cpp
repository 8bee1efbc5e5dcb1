// quembrel-design: the engineer's design of the smoothing filter, live, in a
// window of today's desktops.
#include <QApplication>
#include <QIcon>

#include "designer/designer_settings.h"
#include "designer/designer_window.h"
#include "designer/termination_signals.h"
#include "quembrel_version.h"

int main(int argc, char* argv[]) {
  // Fractional scale factors (150 %) stay as they are instead of rounding to 1 or 2.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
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
