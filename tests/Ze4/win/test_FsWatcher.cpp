/*
 * Checks that a watcher built on QFileSystemWatcher turns changes of a file or folder into events
 * for its owner. Each test makes real changes in a temporary folder and waits in the event loop,
 * as the notifications arrive there. The others cover silencing, a missing owner or path, an owner
 * that died, and clearing.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/shell/FsWatcher.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"

namespace {
// An owner that keeps the paths of the change events it is sent.
struct PathProbe : ProbeObject {
  PathProbe() {
    // The handler captures this, so a copy of a probe would go on writing into the paths of the
    // one it was copied from.
    onEvent = [this](Evn& event) {
      if (event.kind == EvnDirectoryChanged::evnKind) paths << static_cast<EvnDirectoryChanged&>(event).path;
      return 1L;
    };
  }
  QStringList paths;
};
}  // namespace

class TestFsWatcher : public QObject {
  Q_OBJECT

 private slots:
  void reportsChangesToTheOwner_data() {
    QTest::addColumn<bool>("isFile");
    QTest::newRow("folder") << false;
    QTest::newRow("file") << true;
  }
  void reportsChangesToTheOwner() {
    QFETCH(bool, isFile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("watched.txt");
    // The file has to exist before the watcher is made, because QFileSystemWatcher does not add a
    // path that is missing.
    ze4test::WriteFile(file, "old");
    const QString watched = isFile ? file : dir.path();
    PathProbe owner;
    FsWatcher watcher(&owner, watched, isFile);
    QVERIFY(watcher.Connected());

    if (isFile)
      ze4test::WriteFile(file, "new contents");
    else
      ze4test::WriteFile(dir.filePath("added.txt"));
    QTRY_VERIFY(!owner.paths.isEmpty());
    // The event names the watched path: for a folder that is the folder itself, not the file added
    // to it.
    QCOMPARE(owner.paths.first(), watched);
  }

  void staysSilentWhileTheSilenceWordIsSet() {
    QTemporaryDir dir;
    PathProbe owner;
    FsWatcher watcher(&owner, dir.path(), false);
    // The spy proves that Qt did notice the change. Without it, a late notification would look the
    // same as a silenced one.
    QSignalSpy spy(&watcher, &QFileSystemWatcher::directoryChanged);
    watcher.SetSilence(1);
    ze4test::WriteFile(dir.filePath("a.txt"));
    QTRY_VERIFY(spy.count() > 0);
    QCOMPARE(owner.events, 0);

    watcher.SetSilence(0);
    ze4test::WriteFile(dir.filePath("b.txt"));
    QTRY_VERIFY(!owner.paths.isEmpty());
  }

  void aWatcherWithoutOwnerOrPathMakesNoConnection() {
    PathProbe owner;
    FsWatcher noOwner(nullptr, QDir::tempPath(), false);
    QVERIFY(!noOwner.Connected());
    // The path is watched even though there is nobody to tell.
    QCOMPARE(noOwner.directories(), QStringList{QDir::tempPath()});
    FsWatcher noPath(&owner, String(), false);
    QVERIFY(noPath.directories().isEmpty() && noPath.files().isEmpty());
  }

  void anOwnerThatDiedHearsNothing() {
    QTemporaryDir dir;
    auto owner = std::make_unique<PathProbe>();
    FsWatcher watcher(owner.get(), dir.path(), false);
    QSignalSpy spy(&watcher, &QFileSystemWatcher::directoryChanged);
    // The owner goes before the change, so the notification arrives at a watcher whose owner no
    // longer exists and must not reach for it.
    owner.reset();
    ze4test::WriteFile(dir.filePath("late.txt"));
    QTRY_VERIFY(spy.count() > 0);
  }

  void clearStopsAllWatching() {
    QTemporaryDir dir;
    const QString file = dir.filePath("f.txt");
    ze4test::WriteFile(file);
    FsWatcher watcher(nullptr, dir.path(), false);
    // With a folder and a file watched, Clear has to empty both lists.
    watcher.addPath(file);
    watcher.Clear();
    QVERIFY(watcher.directories().isEmpty());
    QVERIFY(watcher.files().isEmpty());
  }
};

ZE4_TEST(TestFsWatcher)
#include "test_FsWatcher.moc"
