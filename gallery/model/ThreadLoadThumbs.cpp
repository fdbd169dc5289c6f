/*
 * Fills in missing thumbnails on a worker thread and leaves each result in a locked queue for the
 * gallery to collect. A pass walks the gallery's items, copies the identity of each header that
 * needs work into a private reader, loads into that, queues it and posts the row with the run
 * number. The receiving side fetches the entry with TakeLoaded and merges it with TakeOver.
 * Starting a pass first waits for the previous one to end and drops its leftovers, so a queue
 * never mixes two passes.
 */
#include "gallery/model/ThreadLoadThumbs.h"

#include <QtCore/QSet>

#include "Ze4/obj/EvnCommand.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/itemdb/SQLiteModel.h"
#include "gallery/model/BaseGallery.h"
#include "puzzle/files/IDPuzzle.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

namespace {

// The reader option the loader sets besides the header-only one.
constexpr int kLoaderReadOption = 4;
constexpr const char* kPackPrefix = ":pk:";

// The pack's id in a pack puzzle's path: its part after ":pk:" up to "/".
String PackOfPath(const String& path) {
  // Drops the first four characters without checking them, so callers test IsInPack first. For
  // ":pk:sea/03" the rest is "sea/03" and the result "sea"; without a slash the whole rest is the
  // id.
  QString rest = QString(path).mid(int(qstrlen(kPackPrefix)));
  const int slash = rest.indexOf('/');
  if (slash >= 0) rest.truncate(slash);
  return String(rest);
}

// A header that failed once is marked unreadable and is therefore not tried again, and a null
// header counts as nothing to do.
bool NeedsWork(const PuzHeader* header) {
  return header && !header->Picture() && !header->IsUnreadable() && !(header->state & PuzHeader::NoThumb);
}

}  // namespace

ThreadLoadThumbs::ThreadLoadThumbs(BaseGallery* gallery) : Thread("loadThumbs"), gallery(gallery) {}

// Waits without limit, because Do uses the members of this object until it returns; only then are
// the untaken results freed.
ThreadLoadThumbs::~ThreadLoadThumbs() {
  StopRun(false);
  Wait(-1);
  DropLoaded();
}

// The order matters: the old pass must have ended before its cancel flag is cleared, or it could
// carry on, and the number must be raised before Start because Do reads it once at its beginning.
void ThreadLoadThumbs::StartRun() {
  Wait(-1);
  DropLoaded();
  cancel.store(0);
  run.fetch_add(1);
  Start(QThread::InheritPriority);
}

// The flag is set first, as it is what a pack download watches; Stop alone reaches only the loop's
// own checks. Without wait the answer is just whether the thread has already ended.
bool ThreadLoadThumbs::StopRun(bool wait) {
  cancel.store(1);
  if (!wait) {
    Stop();
    return !IsRunning();
  }
  return StopAndWait();
}

// Both run and row must match, so a late command from an earlier run finds nothing. The entry
// leaves the queue and the caller owns it.
std::unique_ptr<ThreadLoadThumbs::Loaded> ThreadLoadThumbs::TakeLoaded(qint64 forRun, int row) {
  QMutexLocker locker(&resultsLock);
  for (int i = 0; i < results.size(); ++i) {
    if (results[i]->run == forRun && results[i]->row == row) {
      std::unique_ptr<Loaded> taken(results[i]);
      results.remove(i);
      return taken;
    }
  }
  return nullptr;
}

void ThreadLoadThumbs::DropLoaded() {
  QMutexLocker locker(&resultsLock);
  qDeleteAll(results);
  results.clear();
}

Error ThreadLoadThumbs::LastError() {
  QMutexLocker locker(&lock);
  return last;
}

// Copies what is needed to find and read the files, but no picture, so LoadInto sees the thumbnail
// as missing and reads it.
std::unique_ptr<PuzHeader> ThreadLoadThumbs::MakeReader(const PuzHeader& target) {
  auto reader = std::make_unique<PuzHeader>();
  reader->puzzleFile = target.puzzleFile;
  reader->savedGameFile = target.savedGameFile;
  reader->title = target.title;
  reader->savedTitle = target.savedTitle;
  reader->player = target.player;
  reader->puzzleId = target.puzzleId;
  reader->secondBlock = target.secondBlock;
  reader->galleryItem = target.galleryItem;
  reader->catalogueFileId = target.catalogueFileId;
  reader->cataloguePath = target.cataloguePath;
  reader->options = target.options;
  reader->state = target.state;
  reader->kind = target.kind;
  reader->mystery = target.mystery;
  reader->blocksPos = target.blocksPos;
  reader->pictureOffset = target.pictureOffset;
  reader->pictureLength = target.pictureLength;
  reader->cipherStart = target.cipherStart;
  return reader;
}

// Moves the picture out of the reader, which is left without one, and copies the other fields. A
// puzzle id the target already has is kept.
void ThreadLoadThumbs::TakeOver(PuzHeader& target, PuzHeader& read) {
  target.SetPicture(std::move(read.picture));
  target.thumbnailObscured = read.thumbnailObscured;
  target.title = read.title;
  target.savedTitle = read.savedTitle;
  target.shortTitle = read.shortTitle;
  target.player = read.player;
  target.credit = read.credit;
  target.credit2 = read.credit2;
  if (target.puzzleId.isEmpty()) target.puzzleId = read.puzzleId;
  target.galleryItem = read.galleryItem;
  target.state = read.state;
  target.kind = read.kind;
  target.mystery = read.mystery;
  target.level = read.level;
  target.rows = read.rows;
  target.cols = read.cols;
  target.levelCount = read.levelCount;
  target.createdOn = read.createdOn;
  target.startedOn = read.startedOn;
  target.completedOn = read.completedOn;
  target.blocksPos = read.blocksPos;
  target.pictureOffset = read.pictureOffset;
  target.pictureLength = read.pictureLength;
  target.cipherStart = read.cipherStart;
  // The marks of the listing stay; the reader adds only its own.
  const quint16 marks = PuzHeader::Duplicate | PuzHeader::Deleted;
  // If the listing marked the target Duplicate while the reader worked, that bit survives, and a
  // Duplicate or Deleted bit in the reader's older copy is masked out.
  target.options = quint16((read.options & ~marks) | (target.options & marks));
}

// The files are closed after each read, whether it worked or not. A header failure returns at
// once, so no thumbnail is tried for a header that could not be read.
Error ThreadLoadThumbs::LoadInto(PuzHeader& header, const Size& size, bool readThumb) {
  if (header.IsUnreadable()) return Error();
  Error result;
  if (!header.IsInPack() || header.title.isEmpty()) {
    KwParms parms;
    parms.SetHeaderOnly();
    parms.Set(kLoaderReadOption);
    result = header.LoadHeader(parms);
    header.CloseFiles();
    if (!result.IsOk()) {
      header.title = result.Text();
      header.SetUnreadable(true);
      return result;
    }
  }
  if (readThumb && !header.Picture() && !(header.state & PuzHeader::NoThumb)) {
    Error thumb = header.LoadThumbnail(size, false);
    header.CloseFiles();
    if (!thumb.IsOk()) {
      header.SetPicture(nullptr);
      header.SetUnreadable(true);
      header.title = thumb.Text();
      thumb.MarkSeen();
      result = thumb;
    }
  }
  return result;
}

// Works through the rows in order and ends at the end of the list or when a stop is asked for. The
// run number is read once, so each result of this pass carries the same one.
void ThreadLoadThumbs::Do() {
  InfoDKw* catalogue = InfoDKw::Get();
  std::unique_ptr<DBThreadConnections> connections;
  if (catalogue) connections.reset(new DBThreadConnections(catalogue->MainDatabase(), catalogue->ThumbDatabase()));
  const qint64 thisRun = run.load();
  PostCommand(gallery, IdNum(CmdStarted), StartedParam);
  Error runLast;
  // A pack is asked for its thumbnails once in a run: a pack the service
  // cannot fill, or a request that fails, is not asked again for each item.
  QSet<QString> askedPacks;
  const arrGalleryItem& list = gallery->items;
  int i = 0;
  while (!StopRequested()) {
    while (i < list.Count() && !NeedsWork(list.At(i).header)) ++i;
    if (i >= list.Count() || StopRequested()) break;
    // Taken anew for each item and released at the end of each turn, so LastError waits for one
    // item at most, though that may include a pack download.
    QMutexLocker locker(&lock);
    PuzHeader* target = list.At(i).header;
    std::unique_ptr<PuzHeader> reader = MakeReader(*target);
    // A pack item whose pack was asked in this run and still lacks its
    // thumbnail is taken as it is: the reader would ask the service again.
    bool readThumb = true;
    if (catalogue && reader->IsInPack()) {
      int uid = reader->galleryItem.uid.ToInt();
      if (uid <= 0) {
        // A pack puzzle's item goes by the guid its path is.
        IDPuzzle item;
        item.BindTo(catalogue->MainDatabase());
        if (item.LoadByGuid(reader->GetFilePath(), false)) uid = item.uid.ToInt();
      }
      const String pack = PackOfPath(reader->GetFilePath());
      const bool stored = uid > 0 && catalogue->HasThumb(uid);
      if (!stored && askedPacks.contains(QString(pack).toLower())) readThumb = false;
      if (!stored && readThumb) {
        // Noted before the request, so a failed download counts as asked too. The item is then
        // tried again: either its thumbnail is stored by now, or readThumb turns false and the
        // loop moves on.
        askedPacks.insert(QString(pack).toLower());
        runLast = catalogue->DownloadPackThumbs(pack, gallery, &cancel);
        runLast.MarkSeen();
        last = runLast;
        if (StopRequested()) break;
        // The same item again, now with its thumbnail stored.
        continue;
      }
    }
    Error loaded = LoadInto(*reader, thumbSize, readThumb);
    // The title carries the failure: nothing is shown.
    loaded.MarkSeen();
    if (!loaded.IsOk()) last = loaded;
    auto result = new Loaded;
    result->row = i;
    result->run = thisRun;
    result->target = target;
    result->read = std::move(reader);
    {
      QMutexLocker resultsLocker(&resultsLock);
      // Queued before the command is posted, otherwise the gallery could ask for the row and find
      // nothing.
      results.append(result);
    }
    PostCommandEx(gallery, IdNum(CmdItemLoaded), i, thisRun);
    // The gallery's own header is still unchanged here and would pass NeedsWork again, so the row
    // has to be stepped past explicitly, after a failure as well.
    ++i;
  }
  connections.reset();
  PostCommand(gallery, IdNum(CmdEnded), EndedParam, EndedDelayMs);
}
