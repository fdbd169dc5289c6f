#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QThread>
#include <chrono>
#include <functional>
#include <memory>

#include "bench/PuzzleBenchKit.h"
#include "image/Image.h"
#include "image/paint/ImagePaint.h"
#include "puzzle/cut/GridPiece.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

// The piece pictures of a QHD puzzle: the start-up's bevel of 1,000 pieces
// on one worker and on one per processor, and the merge of a 500-piece group
// into one picture, which regrows the holder's picture at every join.
//
// Peak memory: each benchmark also builds its puzzle and runs its work once
// in a child process and reports peak_MiB, the child's high-water mark of
// resident memory (ru_maxrss) after the work less the mark after building
// the puzzle: what the work adds on top of the pieces it works on.

namespace {

const int kWidth = 2560;
const int kHeight = 1440;

// A puzzle of rows x cols grid pieces over a patterned QHD picture, each
// piece cut and turned into its display picture without relief.
class BenchPuzzle : public Puzzle {
 public:
  BenchPuzzle(int gridRows, int gridCols) {
    PlugImagePainter();
    rows[0] = gridRows;
    cols[0] = gridCols;
    level.levelIndex = 0;
    level.shape = 20;
    workingPicture = benchkit::PatternedPicture(kWidth, kHeight);
    CreatePieces().MarkSeen();
    for (int i = 0; i < CountPieces(); ++i) {
      Piece* piece = GetPiece(i);
      piece->BuildOutline(level.shape, 0).MarkSeen();
      piece->CutPicture(*workingPicture).MarkSeen();
    }
    FreshPictures();
  }

  // Every piece back to its own unbevelled picture at its home place.
  void FreshPictures() {
    KwParms parms;
    parms.Set(KwParms::kNoBevel);
    for (int i = 0; i < CountPieces(); ++i) {
      Piece* piece = GetPiece(i);
      piece->rect.x = piece->homeRect.x;
      piece->rect.y = piece->homeRect.y;
      piece->SetImageForRotation(parms);
    }
  }
};

long MaxRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The peak resident memory the work adds, in MiB, measured in a child
// process; -1 when no child could be made.
double ChildPeakMiB(int gridRows, int gridCols, const std::function<void(BenchPuzzle&)>& work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return -1;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    BenchPuzzle puzzle(gridRows, gridCols);
    const long before = MaxRssKiB();
    work(puzzle);
    const long grown = MaxRssKiB() - before;
    (void)!write(pipeEnds[1], &grown, sizeof grown);
    close(pipeEnds[1]);
    _exit(0);
  }
  close(pipeEnds[1]);
  long grown = -1;
  if (read(pipeEnds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return grown < 0 ? -1.0 : double(grown) / 1024.0;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// 1,000 pieces of about 64 x 57 pixels: the bevel on one worker and on one
// per processor, each iteration timing both; speed_up is their ratio.
void BM_PieceBevelStartUp(benchmark::State& state) {
  BenchPuzzle puzzle(25, 40);
  const int all = QThread::idealThreadCount();
  double msOne = 0;
  double msAll = 0;
  for (auto _ : state) {
    state.PauseTiming();
    puzzle.FreshPictures();
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    puzzle.DoBevelPieces(1).MarkSeen();
    msOne += MsSince(start);

    state.PauseTiming();
    puzzle.FreshPictures();
    state.ResumeTiming();
    start = std::chrono::steady_clock::now();
    puzzle.DoBevelPieces(all).MarkSeen();
    msAll += MsSince(start);
  }
  const double runs = double(state.iterations());
  state.counters["ms_per_bevel_1_thread"] = msOne / runs;
  state.counters["ms_per_bevel_all_threads"] = msAll / runs;
  state.counters["threads"] = all;
  state.counters["speed_up"] = msAll > 0 ? msOne / msAll : 0;
  state.counters["peak_MiB_1_thread"] =
      ChildPeakMiB(25, 40, [](BenchPuzzle& fresh) { fresh.DoBevelPieces(1).MarkSeen(); });
  state.counters["peak_MiB_all_threads"] =
      ChildPeakMiB(25, 40, [all](BenchPuzzle& fresh) { fresh.DoBevelPieces(all).MarkSeen(); });
}
BENCHMARK(BM_PieceBevelStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// A group of 20 x 25 pieces (each about 102 x 72) merged into the picture
// of its first member, which grows to the whole group's 2,560 x 1,440.
void BM_PieceMergeGroup(benchmark::State& state) {
  BenchPuzzle puzzle(20, 25);
  double ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    puzzle.FreshPictures();
    Pieces group(&puzzle);
    for (int i = 0; i < puzzle.CountPieces(); ++i) group.Add(puzzle.GetPiece(i));
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    group.MergeImages();
    ms += MsSince(start);
  }
  state.counters["ms_per_merge"] = ms / double(state.iterations());
  state.counters["peak_MiB"] = ChildPeakMiB(20, 25, [](BenchPuzzle& fresh) {
    Pieces group(&fresh);
    for (int i = 0; i < fresh.CountPieces(); ++i) group.Add(fresh.GetPiece(i));
    group.MergeImages();
  });
}
BENCHMARK(BM_PieceMergeGroup)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
