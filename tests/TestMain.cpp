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

// Built-in LeakSanitizer suppressions, so that running a test executable by hand
// reports the same as running it under CTest.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libqoffscreen.so\n"
         "leak:QWindowSystemInterface::handleScreenAdded\n"
         "leak:QPlatformScreen::QPlatformScreen\n"
         "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
#endif
