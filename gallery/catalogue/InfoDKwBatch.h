#pragma once
// The catalogue's worker: one job per object, either bringing one folder
// shelf in line with its folder (13561) or making the stored thumbnails of
// a list of shelves (13563). At most one of each kind runs: preparing a new
// one stops the running one first (a thumbnail job of the same key ends at
// once instead). The gallery owns the object, starts it with Launch and
// hears of its end through the application's thread-ended event; the same
// object also serves a synchronisation run at once on the caller's thread.

#include <atomic>
#include <memory>
#include <vector>

#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "gallery/Shelf.h"
#include "gallery/itemdb/InfoD.h"

class InfoDKw;
class Object;

class InfoDKwBatch : public InfoDThread {
 public:
  enum : int { CmdFolderSync = 13561, CmdShelfThumbs = 13563 };
  // The command posted to the target for each thumbnail made.
  enum : int { CmdProgress = 189 };

  explicit InfoDKwBatch(InfoDKw* owner);
  // Stops the job and waits for it before anything it uses goes.
  ~InfoDKwBatch() override;

  // A folder synchronisation of a copy of the shelf, once the running one
  // has stopped (waited for up to 10 s).
  void SetUpFolderSync(const Shelf& shelf);
  // A thumbnail job of copies of the shelves; a running job of the same
  // key makes this one end at once, another key stops the running one.
  void SetThumbJob(const String& key, const std::vector<Shelf>& list, const Size& size, int style);
  // Starts the job in the catalogue's group of workers; its end is
  // announced to the application.
  void Launch();

  InfoDKw* Owner() const { return owner; }
  // The object told of each thumbnail made; null: nobody.
  Object* target = nullptr;
  int Command() const { return command; }
  const String& JobKey() const { return jobKey; }
  Shelf* FolderShelf() const { return shelf.get(); }
  // Set by a complete synchronisation that left files or items unhandled.
  bool Pending() const { return pending.load(); }
  void SetPending(bool on) { pending.store(on); }

  // The running batch of each kind, null when none.
  static InfoDKwBatch* RunningSync() { return runningSync.load(); }
  static InfoDKwBatch* RunningThumbs() { return runningThumbs.load(); }

 protected:
  void Do() override;

 private:
  void MakeThumbs();

  InfoDKw* owner;
  int command = 0;
  String jobKey;
  std::unique_ptr<Shelf> shelf;
  std::vector<Shelf> shelves;
  Size thumbSize;
  int thumbStyle = 0;
  std::atomic<bool> pending{false};

  static std::atomic<InfoDKwBatch*> runningSync;
  static std::atomic<InfoDKwBatch*> runningThumbs;
};
