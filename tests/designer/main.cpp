// The designer's Qt Test classes in one program. "class=Name" as the first
// argument runs only that class; "screen=WIDTHxHEIGHT[@DPI]" next runs them
// on a private X server of that size with a window manager (openbox, if
// installed) and that X11 DPI; the rest goes to Qt Test.
#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "designer_fixture.h"
#include "x_session.h"

namespace quembrel::testing {
std::unique_ptr<QObject> MakeDesignerWindowTest();
std::unique_ptr<QObject> MakeDesignerChartTest();
std::unique_ptr<QObject> MakeDesignerSettingsTest();
std::unique_ptr<QObject> MakeDesignerFilesTest();
std::unique_ptr<QObject> MakeDesignerSimulationTest();
std::unique_ptr<QObject> MakeSessionAgreementTest();
std::unique_ptr<QObject> MakeDesignerScreenTest();
}  // namespace quembrel::testing

int main(int argc, char* argv[]) {
  using namespace quembrel::testing;
  std::vector<char*> args(argv, argv + argc);
  const char* only = nullptr;
  if (args.size() > 1 && std::strncmp(args[1], "class=", 6) == 0) {
    only = args[1] + 6;
    args.erase(args.begin() + 1);
  }
  // The X server and its window manager live as long as the tests, and end
  // with them, by their process ids.
  std::optional<XSession> x_session;
  pid_t window_manager = -1;
  if (args.size() > 1 && std::strncmp(args[1], "screen=", 7) == 0) {
    std::string screen = args[1] + 7;
    args.erase(args.begin() + 1);
    std::string dpi = "96";
    if (const auto at = screen.find('@'); at != std::string::npos) {
      dpi = screen.substr(at + 1);
      screen.erase(at);
    }
    x_session.emplace(screen + "x24");
    if (!x_session->Ok()) {
      std::fprintf(stderr, "Xvfb did not start for %s\n", screen.c_str());
      return 1;
    }
    x_session->SetResources("Xft.dpi:\t" + dpi + "\n");
    setenv("DISPLAY", x_session->Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_SCALE_FACTOR");
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!openbox.isEmpty()) {
      window_manager = x_session->Launch(openbox.toStdString(), {});
      // Its frames are there before the first window maps.
      x_session->WaitForMap(std::chrono::milliseconds(500));
    }
  }
  int argc_left = static_cast<int>(args.size());
  QApplication app(argc_left, args.data());
  int failures = 0, ran = 0;
  for (auto make : {MakeDesignerWindowTest, MakeDesignerChartTest, MakeDesignerSettingsTest,
                    MakeDesignerFilesTest, MakeDesignerSimulationTest, MakeSessionAgreementTest,
                    MakeDesignerScreenTest}) {
    const std::unique_ptr<QObject> test = make();
    if (only != nullptr &&
        !QByteArray(test->metaObject()->className()).endsWith(QByteArray("::") + only))
      continue;
    ++ran;
    failures += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
  }
  if (window_manager > 0) x_session->WaitForExit(window_manager, std::chrono::milliseconds(0));
  return failures == 0 && ran > 0 ? 0 : 1;
}
