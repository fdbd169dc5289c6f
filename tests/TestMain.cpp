// Runs every test class registered in this executable.
// Usage: <test> [-class Name] [Qt Test options...]
//        <test> -expect-classes A,B,C   (fails unless exactly these are registered)

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "Ze4/sys/LsanSuppressions.h"
#include "tests/TestRegistry.h"

#if defined(ZE4_TEST_APPLICATION)
#include <QtCore/QTemporaryDir>

#include "Ze4/sys/CmdLine.h"
#include "Ze4/win/shell/Dispatcher.h"
#if defined(ZE4_TEST_GAMEAPP)
// The whole game's area runs under the desk application without stand-ins.
#include "tests/game/GameTestApp.h"
using TestApplication = gametest::GameTestApp;
#elif defined(ZE4_TEST_DESKAPP)
// The board's areas run under the desk application.
#include "tests/board/DeskTestApp.h"
using TestApplication = desktest::DeskTestApp;
#elif defined(ZE4_TEST_KWAPP)
// The game's areas run under the game's application.
#include "tests/app/KwTestApp.h"
using TestApplication = kwtest::KwTestApp;
#else
#include "tests/Ze4/win/TestApp.h"
using TestApplication = testapp::TestApp;
#endif

namespace {
// The application opens its settings while it is built: they go to a folder
// of this run, never to the user's or the machine's.
void KeepSettingsInside(const QTemporaryDir& root) {
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("config")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
  qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath("common")));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(root.filePath("cache")));
  // The application's own temporary folder lies in the runtime folder: one
  // of this run's, or the test classes that run beside one another would
  // clean each other's files away. Qt takes only a folder the account
  // alone may enter.
  const QString runtime = root.filePath("runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  // The program's own shelves lie in the Documents folder: this run's own.
  QDir().mkpath(root.filePath("config"));
  QFile dirs(root.filePath("config/user-dirs.dirs"));
  if (dirs.open(QIODevice::WriteOnly))
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(root.filePath("documents")) + "\"\n");
}
}  // namespace
#endif

namespace {
// The build registers one CTest entry per class it read from the sources; a
// class added without re-running CMake would silently never run.
int CheckClasses(const char* expected) {
  std::set<std::string> wanted;
  std::string item;
  for (const char* c = expected;; ++c) {
    if (*c == ',' || *c == '\0') {
      if (!item.empty()) wanted.insert(item);
      item.clear();
      if (*c == '\0') break;
    } else {
      item += *c;
    }
  }
  std::set<std::string> registered;
  for (const ze4test::Entry& entry : ze4test::Registry()) registered.insert(entry.name);
  int wrong = 0;
  for (const std::string& name : registered)
    if (!wanted.count(name)) {
      std::fprintf(stderr, "registered but not known to CTest: %s (re-run CMake)\n", name.c_str());
      ++wrong;
    }
  for (const std::string& name : wanted)
    if (!registered.count(name)) {
      std::fprintf(stderr, "known to CTest but not registered: %s\n", name.c_str());
      ++wrong;
    }
  if (registered.size() != ze4test::Registry().size()) {
    std::fprintf(stderr, "a test class is registered twice\n");
    ++wrong;
  }
  std::printf("%d test classes registered, %d mismatches\n", int(registered.size()), wrong);
  return wrong == 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "-expect-classes") == 0) return CheckClasses(argv[2]);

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
#if defined(ZE4_TEST_APPLICATION)
  QTemporaryDir root;
  KeepSettingsInside(root);
  CmdLine cmdLine(qtArgc, args.data());
  TestApplication app;
  // What the construction posted is out of the way before the first test.
  DispatchPosted(&app, true);
  qtArgc = cmdLine.ArgCount();
#else
  QApplication app(qtArgc, args.data());
#endif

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
#if defined(ZE4_TEST_APPLICATION)
  // As the program does at its end: what the tests left posted is delivered or
  // dropped, so a class run on its own leaves no event behind.
  DispatchPosted(&app, true);
#endif
  if (ran == 0) {
    std::fprintf(stderr, "no test class ran\n");
    return 1;
  }
  std::printf("%d test classes, %d failed\n", ran, failedClasses);
  return failedClasses == 0 ? 0 : 1;
}
