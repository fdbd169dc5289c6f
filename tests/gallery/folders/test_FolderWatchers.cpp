#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/FsWatcher.h"
#include "gallery/folders/FileSystemWatcher.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/folders/FoldersTestKit.h"

using folderstest::FolderWorld;

namespace {

// The folder paths of the changes an object heard.
class Listener : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind != EvnDirectoryChanged::evnKind) return Object::Event(event);
    heard << QString(static_cast<EvnDirectoryChanged&>(event).path);
    return 1;
  }
  QStringList Heard() {
    DispatchPosted(Application::Get(), true);
    return heard;
  }
  QStringList heard;
};

// The pollers wait here between their polls: each Poll lets one more poll
// run and returns once it is done, so no test waits for the clock. A
// poller asked to stop leaves its wait by itself.
struct PollSteps {
  PollSteps() {
    RemovableDirWatcher::SetPollWait([this](RemovableDirWatcher& watcher, int) {
      done.release();
      while (!watcher.StopRequested() && !next.tryAcquire(1, 5)) {
      }
    });
  }
  ~PollSteps() { RemovableDirWatcher::SetPollWait(nullptr); }
  void FirstPoll() { done.acquire(); }
  void Poll() {
    next.release();
    done.acquire();
  }
  QSemaphore done;
  QSemaphore next;
};

// Asks the poller to stop, lets it end and hands its end notice to the
// application; true when the application freed it.
bool EndsAndIsFreed(QPointer<RemovableDirWatcher> poller) {
  if (poller) poller->Wait(-1);
  DispatchPosted(Application::Get(), true);
  return poller.isNull();
}

}  // namespace

class TestFolderWatchers : public QObject {
  Q_OBJECT

 private slots:
  void theSecondaryFolderIsHeardGoingAndComingBack() {
    FolderWorld world;
    QTemporaryDir disk;
    const QString path = disk.path() + "/Shelves";
    const QString away = disk.path() + "/unmounted";
    QVERIFY(QDir().mkpath(path));
    PollSteps steps;
    Listener gallery;
    auto* poller = new RemovableDirWatcher(String(path), &gallery);
    QVERIFY(poller->IsReachable());
    steps.FirstPoll();
    QCOMPARE(gallery.Heard(), QStringList());

    QVERIFY(QDir().rename(path, away));
    steps.Poll();
    QCOMPARE(gallery.Heard(), QStringList({path}));
    steps.Poll();
    QCOMPARE(gallery.Heard().size(), 1);
    QVERIFY(QDir().rename(away, path));
    steps.Poll();
    QCOMPARE(gallery.Heard(), QStringList({path, path}));

    // Hidden: gone and back before the gallery shows again is nothing;
    // gone while hidden is told once it shows.
    poller->AddPause(1);
    QVERIFY(QDir().rename(path, away));
    steps.Poll();
    QVERIFY(QDir().rename(away, path));
    steps.Poll();
    QVERIFY(QDir().rename(path, away));
    steps.Poll();
    QCOMPARE(gallery.Heard().size(), 2);
    poller->AddPause(-1);
    steps.Poll();
    QCOMPARE(gallery.Heard(), QStringList({path, path, path}));

    const QPointer<RemovableDirWatcher> ending(poller);
    poller->Stop();
    QVERIFY(EndsAndIsFreed(ending));
  }

  void anEmptyFolderIsReachable() {
    QTemporaryDir disk;
    PollSteps steps;
    auto* empty = new RemovableDirWatcher(String(disk.path()), nullptr);
    steps.FirstPoll();
    QVERIFY(empty->IsReachable());
    auto* missing = new RemovableDirWatcher(String(disk.path() + "/none"), nullptr);
    steps.FirstPoll();
    QVERIFY(!missing->IsReachable());
    // Either end notice may free its poller first.
    const QPointer<RemovableDirWatcher> emptyOne(empty), missingOne(missing);
    empty->Stop();
    missing->Stop();
    QVERIFY(EndsAndIsFreed(emptyOne));
    QVERIFY(EndsAndIsFreed(missingOne));
  }

  void withoutTheSecondarySettingOnlyTheShelfIsWatched() {
    FolderWorld world;
    const QString shelf = folderstest::MakeShelf(world.Data(), "Birds");
    Listener gallery;
    FileSystemWatcher watcher;
    watcher.Watch(&gallery, String(shelf));
    QVERIFY(watcher.Poller() == nullptr);
    QCOMPARE(watcher.Files()->directories(), QStringList({shelf}));
    const QString other = folderstest::MakeShelf(world.Data(), "Cats");
    watcher.SetPath(String(other));
    QCOMPARE(watcher.Files()->directories(), QStringList({other}));
    watcher.Stop(&gallery);
    QVERIFY(watcher.Files() == nullptr);
  }

  void eachWatchPollsAnewAndAnEndedPollerIsFreed() {
    FolderWorld world;
    QTemporaryDir disk;
    world.UseSecondary(disk.path());
    const QString shelf = folderstest::MakeShelf(world.Data(), "Birds");
    PollSteps steps;
    Listener gallery;
    FileSystemWatcher watcher;
    watcher.Watch(&gallery, String(shelf));
    QPointer<RemovableDirWatcher> first = watcher.Poller();
    QVERIFY(first);
    QCOMPARE(QString(first->Path()), QDir(disk.path()).absolutePath());
    QVERIFY(watcher.Files()->directories().contains(disk.path()));
    watcher.Step(1);
    QCOMPARE(first->PauseCount(), 1);
    watcher.Resume();
    QCOMPARE(first->PauseCount(), 0);

    watcher.Watch(&gallery, String(shelf));
    QPointer<RemovableDirWatcher> second = watcher.Poller();
    QVERIFY(second && second != first);
    QVERIFY(EndsAndIsFreed(first));
    // The setting cleared: the poller from before goes on.
    world.UseSecondary(QString());
    watcher.Watch(&gallery, String(shelf));
    QVERIFY(watcher.Poller() == second);

    watcher.Stop(&gallery);
    QVERIFY(watcher.Poller() == nullptr && watcher.Files() == nullptr);
    QVERIFY(EndsAndIsFreed(second));
  }

  // A gallery closed just before the program ends leaves its poller, whose
  // end notice is never dispatched; the application's end joins and frees
  // it.
  void aPollerRetiredAtTheEndIsJoinedAndFreed() {
    FolderWorld world;
    QTemporaryDir disk;
    world.UseSecondary(disk.path());
    const QString shelf = folderstest::MakeShelf(world.Data(), "Birds");
    Listener gallery;
    FileSystemWatcher watcher;
    watcher.Watch(&gallery, String(shelf));
    QPointer<RemovableDirWatcher> poller = watcher.Poller();
    QVERIFY(poller);
    watcher.Stop(&gallery);
    // The retired poller ends and posts its end notice before the join.
    QVERIFY(poller->wait(10000));
    RemovableDirWatcher::JoinRetired();
    QVERIFY(poller.isNull());
    // The notice, taken back at the join, names no freed thread.
    DispatchPosted(Application::Get(), true);
  }
};

ZE4_TEST(TestFolderWatchers)
#include "test_FolderWatchers.moc"
