// The cut's first pass: the outlines of every piece of a level, which need
// no pixels, on the road's working picture (2,160 x 1,440: a 3:2 camera
// picture on a 2,560 x 1,440 board). Arguments: the piece count, the shape
// type (10 jigsaw, 12 patches, 15 jiggy), and the pool's workers (1: all on
// the calling thread, in the serial order; 0: one per processor).

#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>
#include <algorithm>
#include <memory>
#include <vector>

#include "bench/BenchKit.h"
#include "image/Image.h"
#include "puzzle/cut/CutPasses.h"
#include "puzzle/cut/PieceBz.h"
#include "puzzle/model/Puzzle.h"

namespace {

struct Grid {
  int pieces, rows, cols;
};
constexpr Grid kGrids[] = {{1000, 25, 40}, {2000, 40, 50}, {5000, 50, 100}, {10000, 80, 125}};

std::unique_ptr<Puzzle> LevelWithPieces(const Grid& grid, int shape) {
  auto puzzle = std::make_unique<Puzzle>();
  puzzle->rows[0] = grid.rows;
  puzzle->cols[0] = grid.cols;
  puzzle->level.levelIndex = 0;
  puzzle->level.shape = shape;
  puzzle->generatorVersion = Puzzle::CurrentGeneratorVersion;
  puzzle->savedVersion = Puzzle::CurrentGeneratorVersion;
  puzzle->workingPicture = std::make_unique<Image>(ImgGeometry(2160, 1440, 3));
  puzzle->random.Seed(4242u);
  for (int i = 0; i < grid.pieces; ++i) puzzle->pieces.Add(new PieceBz(puzzle.get(), i));
  return puzzle;
}

void BM_CutOutlines(benchmark::State& state) {
  static std::unique_ptr<QGuiApplication> app = benchkit::MakeApp();
  const int pieces = int(state.range(0));
  const int shape = int(state.range(1));
  const int workers = int(state.range(2));
  const Grid* grid = nullptr;
  for (const Grid& g : kGrids)
    if (g.pieces == pieces) grid = &g;
  if (!grid) {
    state.SkipWithError("no grid for the count");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Puzzle> puzzle = LevelWithPieces(*grid, shape);
    state.ResumeTiming();
    Error error = CutPasses(*puzzle).BuildOutlines(shape, 0.0f, workers);
    state.PauseTiming();
    const bool built = error.IsOk();
    error.MarkSeen();
    puzzle.reset();
    state.ResumeTiming();
    if (!built) {
      state.SkipWithError("the outlines failed");
      break;
    }
  }
}

}  // namespace

BENCHMARK(BM_CutOutlines)
    ->ArgsProduct({{1000, 2000, 5000, 10000}, {10, 12, 15}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);
