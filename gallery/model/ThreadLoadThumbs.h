#pragma once
// The gallery's thumbnail loader: walks the gallery's puzzle items on its
// own thread, reads each missing header and thumbnail and posts 13361 with
// the row, so that the window repaints it. A pack's missing thumbnails are
// asked of the web service once per pack and run.
//
// The loader never writes a header the main thread paints from: it reads
// into a header of its own and hands the result over with the posted
// command; the gallery takes it over on the main thread (TakeLoaded). Every
// run has its own number, carried by its 13361s, so a row of an earlier
// listing is never repainted from a result that came late.

#include <QtCore/QMutex>
#include <QtCore/QVector>
#include <atomic>
#include <memory>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/sys/tPoint.h"

class BaseGallery;
class PuzHeader;

class ThreadLoadThumbs : public Thread {
 public:
  enum : int {
    CmdStarted = 13362,
    CmdItemLoaded = 13361,
    CmdEnded = 13363,
    StartedParam = 19,
    EndedParam = 20,
    EndedDelayMs = 1000,
  };

  // What a pass read for one row, waiting for the main thread.
  struct Loaded {
    int row = -1;
    qint64 run = 0;
    PuzHeader* target = nullptr;
    std::unique_ptr<PuzHeader> read;
  };

  explicit ThreadLoadThumbs(BaseGallery* gallery);
  ~ThreadLoadThumbs() override;

  // A new run of the gallery's current list from row 0, once the previous
  // run has ended (waited for without limit).
  void StartRun();
  // Asks the run to stop, also a pack request under way; with wait, waits
  // up to 10 s and answers whether the run ended.
  bool StopRun(bool wait);
  // The number of the current (or last) run.
  qint64 Run() const { return run.load(); }
  // The result for the row of the run, taken out; null when none is
  // waiting (a stale run's, or already taken).
  std::unique_ptr<Loaded> TakeLoaded(qint64 forRun, int row);
  // Drops the results that no one took.
  void DropLoaded();
  // The run's last error.
  Error LastError();
  // The thumbnails' size for the next run (the gallery's, read on the main
  // thread).
  void SetThumbSize(const Size& size) { thumbSize = size; }

  // Reads the header and its thumbnail: a pack puzzle's header only when
  // its title is empty; an unreadable one gets the error as its title.
  // Without readThumb only the header is read.
  static Error LoadInto(PuzHeader& header, const Size& size, bool readThumb = true);
  // The header the gallery paints from takes over what the loader read.
  static void TakeOver(PuzHeader& target, PuzHeader& read);
  // A header of the same files and identity, for the loader to read into.
  static std::unique_ptr<PuzHeader> MakeReader(const PuzHeader& target);

  BaseGallery* const gallery;

 protected:
  void Do() override;

 private:
  // Held while the thread works on one item.
  QMutex lock;
  std::atomic<qint64> run{0};
  std::atomic<int> cancel{0};
  QMutex resultsLock;
  QVector<Loaded*> results;
  Error last;
  Size thumbSize{0, 0};
};
