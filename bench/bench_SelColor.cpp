// The colour grouping of 1,000 pieces (40 x 25 pieces of 60 x 45 pixels
// over a picture whose hue, saturation and lightness change across it) on
// its own thread, while the main thread goes on answering its events.
//
// The time is the grouping's run from Start to its end, as the main thread
// sees it by polling the running flag (every 1 ms, processing events in
// between, as a waiting scatter would). stall_ms is the main thread's longest
// gap between two polls, the 1 ms sleep included: what a player would feel
// of the grouping. order_ms is the ordering that follows on the main thread
// when the scatter by colour asks for it.

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <memory>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/Thread.h"
#include "bench/BenchKit.h"
#include "board/desk/SelColor.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

constexpr int kRows = 25;
constexpr int kCols = 40;
constexpr int kCellW = 60;
constexpr int kCellH = 45;

std::unique_ptr<Puzzle> MakeColourfulGrid() {
  std::unique_ptr<Puzzle> puzzle(new Puzzle);
  puzzle->rows[0] = kRows;
  puzzle->cols[0] = kCols;
  puzzle->level.levelIndex = 0;
  puzzle->level.shape = 5;
  const int width = kCols * kCellW, height = kRows * kCellH;
  puzzle->workingPicture = std::make_unique<Image>(ImgGeometry(width, height, 4));
  Image& picture = *puzzle->workingPicture;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Hsl hsl(float(x) / float(width), 0.3f + 0.7f * float((x / 97 + y / 53) % 5) / 4.0f,
                    0.15f + 0.7f * float(y) / float(height));
      picture.SetPixel(x, y, Color(hsl));
    }
  puzzle->CreatePieces().MarkSeen();
  for (int i = 0; i < puzzle->CountPieces(); ++i) {
    Piece* piece = puzzle->GetPiece(i);
    piece->BuildOutline(puzzle->level.shape, 0).MarkSeen();
    piece->CutPicture(picture).MarkSeen();
  }
  return puzzle;
}

void BM_ColourGrouping(benchmark::State& state) {
  auto app = benchkit::MakeApp();
  auto puzzle = MakeColourfulGrid();
  double longestStall = 0, ordering = 0;
  int clusters = 0;
  for (auto _ : state) {
    SelColor grouping;
    grouping.SetPuzzle(puzzle.get());
    QElapsedTimer timer;
    timer.start();
    grouping.Start();
    qint64 last = timer.nsecsElapsed();
    while (grouping.IsRunning()) {
      QCoreApplication::processEvents();
      MSleep(1);
      const qint64 now = timer.nsecsElapsed();
      longestStall = std::max(longestStall, double(now - last) / 1e6);
      last = now;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    grouping.Wait(-1);
    QElapsedTimer order;
    order.start();
    grouping.OrderClusters();
    ordering = std::max(ordering, double(order.nsecsElapsed()) / 1e6);
    clusters = grouping.CountClusters();
  }
  state.counters["pieces"] = puzzle->CountPieces();
  state.counters["clusters"] = clusters;
  state.counters["stall_ms"] = longestStall;
  state.counters["order_ms"] = ordering;
}
BENCHMARK(BM_ColourGrouping)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
