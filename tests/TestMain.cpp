// Runs every test class registered in this executable.
// Usage: <test> [-class Name] [Qt Test options...]

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tests/TestRegistry.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  const char* only = nullptr;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "-class") == 0 && i + 1 < argc) {
      only = argv[++i];
      continue;
    }
    args.push_back(argv[i]);
  }
  int qtArgc = static_cast<int>(args.size());
  QApplication app(qtArgc, args.data());

  int failedClasses = 0;
  int ran = 0;
  for (const ze4test::Entry& entry : ze4test::Registry()) {
    if (only && std::strcmp(only, entry.name) != 0) continue;
    std::unique_ptr<QObject> test(entry.make());
    ++ran;
    if (QTest::qExec(test.get(), qtArgc, args.data()) != 0) {
      ++failedClasses;
      std::fprintf(stderr, "FAILED: %s\n", entry.name);
    }
  }
  if (ran == 0) {
    std::fprintf(stderr, "no test class ran\n");
    return 1;
  }
  std::printf("%d test classes, %d failed\n", ran, failedClasses);
  return failedClasses == 0 ? 0 : 1;
}
