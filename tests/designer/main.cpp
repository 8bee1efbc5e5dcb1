// The designer's Qt Test classes in one program. "class=Name" as the first
// argument runs only that class; the rest goes to Qt Test.
#include <QApplication>
#include <QTest>
#include <cstring>
#include <memory>
#include <vector>

#include "designer_fixture.h"

namespace quembrel::testing {
// The factories hand out plain QObject pointers, so main needs no declaration of the test classes
// themselves.
std::unique_ptr<QObject> MakeDesignerWindowTest();
std::unique_ptr<QObject> MakeDesignerChartTest();
std::unique_ptr<QObject> MakeDesignerSettingsTest();
std::unique_ptr<QObject> MakeDesignerFilesTest();
std::unique_ptr<QObject> MakeDesignerSimulationTest();
std::unique_ptr<QObject> MakeSessionAgreementTest();
}  // namespace quembrel::testing

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // A copy of the pointers, so that the class argument can be cut out before Qt Test parses the
  // list and refuses what it does not know.
  std::vector<char*> args(argv, argv + argc);
  const char* only = nullptr;
  if (args.size() > 1 && std::strncmp(args[1], "class=", 6) == 0) {
    only = args[1] + 6;
    args.erase(args.begin() + 1);
  }
  using namespace quembrel::testing;
  int failures = 0, ran = 0;
  for (auto make : {MakeDesignerWindowTest, MakeDesignerChartTest, MakeDesignerSettingsTest,
                    MakeDesignerFilesTest, MakeDesignerSimulationTest, MakeSessionAgreementTest}) {
    const std::unique_ptr<QObject> test = make();
    // The "::" in front makes a whole class name match: class=SessionAgreementTest finds its
    // class, class=AgreementTest does not.
    if (only != nullptr &&
        !QByteArray(test->metaObject()->className()).endsWith(QByteArray("::") + only))
      continue;
    ++ran;
    failures += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
  }
  // A misspelled class name runs no test at all, and that must not pass for success.
  return failures == 0 && ran > 0 ? 0 : 1;
}
