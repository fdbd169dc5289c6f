#include "gallery/model/ThreadLoadThumbs.h"

#include "gallery/model/BaseGallery.h"
#include "puzzle/files/PuzHeader.h"

ThreadLoadThumbs::ThreadLoadThumbs(BaseGallery* gallery) : Thread("loadThumbs"), gallery(gallery) {}

ThreadLoadThumbs::~ThreadLoadThumbs() {
  StopRun(false);
  Wait(-1);
  DropLoaded();
}

void ThreadLoadThumbs::StartRun() {
  Wait(-1);
  cancel.store(0);
  run.fetch_add(1);
  Start(QThread::InheritPriority);
}

bool ThreadLoadThumbs::StopRun(bool wait) {
  cancel.store(1);
  if (!wait) {
    Stop();
    return !IsRunning();
  }
  return StopAndWait();
}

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

void ThreadLoadThumbs::Do() {}
