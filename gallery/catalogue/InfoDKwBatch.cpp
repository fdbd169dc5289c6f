#include "gallery/catalogue/InfoDKwBatch.h"

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/win/shell/Application.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/itemdb/SQLiteModel.h"

std::atomic<InfoDKwBatch*> InfoDKwBatch::runningSync{nullptr};
std::atomic<InfoDKwBatch*> InfoDKwBatch::runningThumbs{nullptr};

namespace {

// Forgets the batch where the pointer names it.
void Clear(std::atomic<InfoDKwBatch*>& running, InfoDKwBatch* batch) {
  InfoDKwBatch* expected = batch;
  running.compare_exchange_strong(expected, nullptr);
}

}  // namespace

InfoDKwBatch::InfoDKwBatch(InfoDKw* owner) : InfoDThread(owner->Threads(), "InfoDKwBatch"), owner(owner) {}

InfoDKwBatch::~InfoDKwBatch() {
  // The job reads the shelf copies: it ends before they go.
  Stop();
  Wait(-1);
  // A batch its owner deleted first takes its end notice back.
  EvnThreadEnded::Withdraw(this);
  Clear(runningSync, this);
  Clear(runningThumbs, this);
}

void InfoDKwBatch::SetUpFolderSync(const Shelf& folder) {
  InfoDKwBatch* running = runningSync.load();
  if (running && running != this) running->StopAndWait();
  shelf.reset(new Shelf(folder));
  command = CmdFolderSync;
}

void InfoDKwBatch::SetThumbJob(const String& key, const std::vector<Shelf>& list, const Size& size, int style) {
  jobKey = key;
  InfoDKwBatch* running = runningThumbs.load();
  if (running && running != this) {
    if (running->jobKey == key) {
      // The same job runs already: this one ends as soon as it starts.
      Stop();
      return;
    }
    running->StopAndWait();
  }
  command = CmdShelfThumbs;
  shelves = list;
  thumbSize = size;
  thumbStyle = style;
}

void InfoDKwBatch::Launch() {
  SetNotifyEnd(true);
  Start(QThread::InheritPriority);
}

void InfoDKwBatch::Do() {
  if (!InfoDKw::Get() || StopRequested()) return;
  DBThreadConnections connections(owner->MainDatabase());
  id = IdNum(command);
  if (command == CmdFolderSync) {
    runningSync.store(this);
    owner->SyncFolderShelf(*this);
    Clear(runningSync, this);
  } else if (command == CmdShelfThumbs) {
    MakeThumbs();
  }
}

void InfoDKwBatch::MakeThumbs() {
  if (!Application::Get() || Application::IsTerminating()) return;
  runningThumbs.store(this);
  DBThreadConnections thumbConnection(owner->ThumbDatabase());
  for (int i = 0; i < int(shelves.size()); ++i) {
    if (StopRequested() || Application::IsTerminating()) break;
    Shelf& one = shelves[size_t(i)];
    if (CatalogueSeams::loadShelfThumb && CatalogueSeams::loadShelfThumb(one, thumbSize, thumbStyle)) continue;
    if (!CatalogueSeams::makeShelfThumb) continue;
    // One that cannot be made is asked for again by the next job.
    Error made = CatalogueSeams::makeShelfThumb(one, thumbSize, thumbStyle);
    made.MarkSeen();
    if (target) PostCommandEx(target, IdNum(CmdProgress), CmdShelfThumbs, i, 0);
  }
  Clear(runningThumbs, this);
}
