/*
 * Bevels the display pictures of the whole puzzle on several threads and returns once those
 * threads are done. The job list is complete before the first worker starts, and the workers share
 * it by counting one atomic index up, so no job is taken twice. A failure stays in its job until
 * the wait is over.
 */
#include "puzzle/BevelJobs.h"

#include <QtCore/QThread>
#include <algorithm>
#include <atomic>
#include <vector>

#include "Ze4/sys/Thread.h"
#include "image/Image.h"
#include "puzzle/Piece.h"
#include "puzzle/Puzzle.h"

void BevelJob::Do(bool arg) {
  Q_UNUSED(arg);
  if (!piece || !piece->dispImage || !settings) return;
  result = piece->BevelImage(*piece->dispImage, Point(0, 0), BevelRecipe::kNoLight, *settings);
  // The caller looks at the result; nobody is shown it from this thread.
  result.MarkSeen();
}

namespace {

// Takes the next job until none is left.
class BevelWorker : public Thread {
 public:
  BevelWorker(std::vector<BevelJob>& jobs, std::atomic<int>& next) : Thread("bevel"), jobs(jobs), next(next) {}

 protected:
  void Do() override {
    const int count = int(jobs.size());
    // Each worker stops on an index past the end: 5 jobs and 2 workers leave the counter at 7.
    for (int k = next.fetch_add(1); k < count && !StopRequested(); k = next.fetch_add(1)) jobs[size_t(k)].Do(false);
  }

 private:
  std::vector<BevelJob>& jobs;
  std::atomic<int>& next;
};

}  // namespace

Error Puzzle::DoBevelPieces(int threads) {
  const BevelSettings settings = BevelSettings::Of(*this);
  std::vector<BevelJob> jobs;
  jobs.reserve(size_t(CountPieces()));
  for (int i = 0; i < CountPieces(); ++i) jobs.emplace_back(GetPiece(i), &settings);
  if (jobs.empty()) return Error();

  if (threads <= 0) threads = QThread::idealThreadCount();
  threads = std::max(1, std::min(threads, int(jobs.size())));
  std::atomic<int> next{0};
  ThreadGroup workers;
  for (int t = 0; t < threads; ++t) {
    auto* worker = new BevelWorker(jobs, next);
    worker->SetSemaphore(workers.Semaphore());
    workers.Add(worker);
  }
  for (int t = 0; t < workers.Count(); ++t) workers.At(t)->Start();
  // The workers hold references to the jobs, the counter and the settings on this stack, so
  // nothing may return before this wait.
  workers.WaitAll();

  for (BevelJob& job : jobs)
    if (!job.result.IsOk()) {
      Error first = job.result;
      return first;
    }
  return Error();
}
