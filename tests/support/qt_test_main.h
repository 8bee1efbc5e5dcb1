// The main of a Qt Test program of Quembrel: the application object first,
// as in the program, then the test classes that registered themselves. A
// first argument "class=Name" runs only that class (for tests that need a
// process of their own); the remaining arguments go to Qt Test.
#pragma once

#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/application.h"

namespace quembrel::testing {

// Test classes spread over several files register themselves here; a main
// then runs them all with RunRegisteredQtTests.
using QtTestFactory = std::function<std::unique_ptr<QObject>()>;
inline std::vector<QtTestFactory>& RegisteredQtTests() {
  static std::vector<QtTestFactory> tests;
  return tests;
}
inline int RegisterQtTest(QtTestFactory factory) {
  RegisteredQtTests().push_back(std::move(factory));
  return 0;
}

inline int RunRegisteredQtTests(int argc, char** argv) {
  TApplication application(argc > 0 ? argv[0] : "tests");
  const char* only = nullptr;
  std::vector<char*> args(argv, argv + argc);
  if (args.size() > 1 && std::strncmp(args[1], "class=", 6) == 0) {
    only = args[1] + 6;
    args.erase(args.begin() + 1);
  }
  int failures = 0;
  int ran = 0;
  for (const QtTestFactory& factory : RegisteredQtTests()) {
    const std::unique_ptr<QObject> test = factory();
    if (only != nullptr && std::strcmp(test->metaObject()->className(), only) != 0) continue;
    ++ran;
    failures += QTest::qExec(test.get(), static_cast<int>(args.size()), args.data());
  }
  return failures == 0 && ran > 0 ? 0 : 1;
}

}  // namespace quembrel::testing

#define QUEMBREL_REGISTER_QT_TEST(Class)                 \
  [[maybe_unused]] static const int registered_##Class = \
      ::quembrel::testing::RegisterQtTest([] { return std::make_unique<Class>(); })
