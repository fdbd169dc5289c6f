#include "gallery/folders/FileSystemWatcher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QMutex>
#include <set>
#include <utility>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/win/shell/FsWatcher.h"
#include "gallery/PuzzleFolders.h"

namespace {

RemovableDirWatcher::PollWait& PollWaitSlot() {
  static RemovableDirWatcher::PollWait wait;
  return wait;
}

// The pollers retired and not yet freed. Their end notices free them
// while the application runs; whatever is left when it ends is joined then.
struct RetiredPollers {
  QMutex mutex;
  std::set<RemovableDirWatcher*> pollers;
  bool joinAtExit = false;
};

RetiredPollers& Retired() {
  static RetiredPollers retired;
  return retired;
}

}  // namespace

RemovableDirWatcher::RemovableDirWatcher(const String& path, Object* owner) : Thread("RemovableDirWatcher"), path(path) {
  if (owner) targets.Add(owner);
  SetNotifyEnd(true);
  reachable = IsReachable();
  pauseCount = 0;
  Start(QThread::IdlePriority);
}

RemovableDirWatcher::~RemovableDirWatcher() {
  StopAndWait();
  RetiredPollers& retired = Retired();
  QMutexLocker lock(&retired.mutex);
  retired.pollers.erase(this);
}

void RemovableDirWatcher::Retire() {
  ForgetTargets();
  {
    RetiredPollers& retired = Retired();
    QMutexLocker lock(&retired.mutex);
    retired.pollers.insert(this);
    if (!retired.joinAtExit && QCoreApplication::instance()) {
      retired.joinAtExit = true;
      qAddPostRoutine(&RemovableDirWatcher::JoinRetired);
    }
  }
  Stop();
  wake.release();
}

void RemovableDirWatcher::JoinRetired() {
  RetiredPollers& retired = Retired();
  std::set<RemovableDirWatcher*> left;
  {
    QMutexLocker lock(&retired.mutex);
    left.swap(retired.pollers);
    retired.joinAtExit = false;
  }
  // Each is deleted here: an end notice one posted before it was switched
  // off is taken back once the thread has ended, so none names it later.
  for (RemovableDirWatcher* poller : left) {
    poller->SetNotifyEnd(false);
    poller->Stop(false);
    poller->wait();
    EvnThreadEnded::Withdraw(poller);
    delete poller;
  }
}

bool RemovableDirWatcher::IsReachable() const {
  return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System).size() != 0;
}

void RemovableDirWatcher::ForgetTargets() {
  MutexLocker lock(targets.Mutex());
  if (targets.Count() > 0) targets.RemoveAt(0, targets.Count());
}

void RemovableDirWatcher::SetPollWait(PollWait wait) { PollWaitSlot() = std::move(wait); }

void RemovableDirWatcher::Do() {
  while (!StopRequested()) {
    if (pauseCount == 0) {
      const bool now = IsReachable();
      if (now != reachable) {
        reachable = now;
        // Under the list's lock, so that a target forgotten meanwhile is
        // never posted to.
        MutexLocker lock(targets.Mutex());
        for (int i = 0; i < targets.Count(); ++i) PostEvn(new EvnDirectoryChanged(path), targets.At(i));
      }
    }
    if (PollWaitSlot())
      PollWaitSlot()(*this, PollMs);
    else
      wake.tryAcquire(1, PollMs);
  }
}

FileSystemWatcher::FileSystemWatcher() = default;

FileSystemWatcher::~FileSystemWatcher() { Stop(nullptr); }

void FileSystemWatcher::Watch(Object* owner, const String& shelfFolder) {
  fsWatcher.reset(new FsWatcher(owner, shelfFolder, false));
  if (!HasSecondaryDirShelves(true)) return;
  const String secondary = GetDirSecondaryShelves();
  fsWatcher->addPath(secondary);
  RetirePoller();
  removableWatcher = new RemovableDirWatcher(String(QDir(secondary).absolutePath()), owner);
}

void FileSystemWatcher::SetPath(const String& folder) {
  if (!fsWatcher) return;
  fsWatcher->Clear();
  if (!folder.isEmpty()) fsWatcher->addPath(folder);
}

void FileSystemWatcher::Step(int amount, const String&) {
  if (removableWatcher) removableWatcher->AddPause(amount);
}

void FileSystemWatcher::Resume() {
  if (fsWatcher) Step(-1);
}

void FileSystemWatcher::Stop(Object*) {
  fsWatcher.reset();
  RetirePoller();
}

void FileSystemWatcher::RetirePoller() {
  RemovableDirWatcher* poller = std::exchange(removableWatcher, nullptr);
  if (!poller) return;
  // The owner may be gone before the thread ends; the application deletes
  // the thread on its end notice.
  poller->Retire();
}
