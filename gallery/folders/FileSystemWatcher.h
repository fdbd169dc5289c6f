#pragma once
// What tells the gallery that the files of the shelf it shows changed on
// disk, and that the secondary shelves folder (which may lie on a removable
// disk) came or went: a file-system watcher on the shelf's folder, and a
// thread that polls the secondary folder. Both report EvnDirectoryChanged
// with the folder's path to the gallery window, through the posted queue.

#include <atomic>
#include <functional>
#include <memory>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/Thread.h"

class FsWatcher;

// Polls a folder every 500 ms while not paused and tells its targets when
// the folder turns reachable or unreachable. Once retired it wakes from its
// wait, ends after the poll under way and the application frees it on its
// end notice, which names it: it lives on the heap, and nobody else deletes
// it. One still running when the application ends is waited for and freed
// then, so no poll outlives the program's objects.
class RemovableDirWatcher : public Thread {
 public:
  static constexpr int PollMs = 500;

  // Builds and starts the thread; the owner is told of changes.
  RemovableDirWatcher(const String& path, Object* owner);

  // True when the folder lists at least one entry: it exists and can be
  // listed (its "." and ".." count).
  bool IsReachable() const;
  void AddPause(int step) { pauseCount += step; }
  int PauseCount() const { return pauseCount; }
  const String& Path() const { return path; }
  // Nobody hears anything more, even from a poll under way.
  void ForgetTargets();
  // Forgets the targets and asks the thread to stop without waiting for it.
  void Retire();
  // Waits for and frees every retired poller not freed yet. Only as the
  // application ends, when no end notice is dispatched any more: it runs
  // from the application's destruction.
  static void JoinRetired();

  // The wait between two polls (the thread's sleep unless replaced); null
  // restores the sleep. Tests poll step by step through it.
  using PollWait = std::function<void(RemovableDirWatcher& watcher, int ms)>;
  static void SetPollWait(PollWait wait);

 protected:
  ~RemovableDirWatcher() override;
  void Do() override;

 private:
  String path;
  ObjectList targets;
  std::atomic<bool> reachable{false};
  std::atomic<int> pauseCount{0};
  // Released on retirement, so the wait between two polls ends at once.
  QSemaphore wake{0};
};

// The gallery window's watchers. Pausing counts steps: the gallery adds one
// while it is hidden and takes it back when shown again; only the polling
// pauses.
class FileSystemWatcher : public Incrementable {
 public:
  FileSystemWatcher();
  ~FileSystemWatcher();
  FileSystemWatcher(const FileSystemWatcher&) = delete;
  FileSystemWatcher& operator=(const FileSystemWatcher&) = delete;

  // Watches the folder of the gallery's shelf for the owner and, while the
  // secondary shelves folder is set, that folder too, polling it on a new
  // thread. Without the setting a thread polling from before goes on.
  void Watch(Object* owner, const String& shelfFolder);
  // The shelf's folder in place of every path watched.
  void SetPath(const String& folder);
  // Adds the step to the polling thread's pause count.
  void Step(int amount, const String& name = String()) override;
  void Resume();
  // Ends the watching: the file-system watcher goes, the polling thread is
  // asked to stop and is not waited for.
  void Stop(Object* owner);

  FsWatcher* Files() const { return fsWatcher.get(); }
  RemovableDirWatcher* Poller() const { return removableWatcher; }

 private:
  void RetirePoller();

  std::unique_ptr<FsWatcher> fsWatcher;
  RemovableDirWatcher* removableWatcher = nullptr;
};
