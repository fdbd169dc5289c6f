// The colour grouping of 1,000 to 10,000 pieces (a grid over a picture of
// about 2,400 x 1,350 whose hue, saturation and lightness change across it)
// on its own thread, while the main thread goes on answering its events.
//
// The time is the grouping's run from Start to its end, as the main thread
// sees it by polling the running flag (every 1 ms, processing events in
// between, as a waiting scatter would). order_ms is what the main thread
// then does when the scatter by colour asks for the order: the ordering of
// the clusters and the pieces put in colour order. stall_ms is the main
// thread's longest time without answering its events over the whole run,
// the 1 ms sleep of a poll included: the longer of the longest gap between
// two polls and the ordering.

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Thread.h"
#include "bench/BenchKit.h"
#include "board/desk/SelColor.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

std::unique_ptr<Puzzle> MakeColourfulGrid(int pieces) {
  int rows = 80, cols = 125;
  if (pieces == 1000) rows = 25, cols = 40;
  if (pieces == 2000) rows = 40, cols = 50;
  if (pieces == 5000) rows = 50, cols = 100;
  std::unique_ptr<Puzzle> puzzle(new Puzzle);
  puzzle->rows[0] = rows;
  puzzle->cols[0] = cols;
  puzzle->level.levelIndex = 0;
  puzzle->level.shape = 5;
  const int width = cols * (2400 / cols), height = rows * (1350 / rows);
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
  auto puzzle = MakeColourfulGrid(int(state.range(0)));
  std::vector<double> stalls, orderings;
  int clusters = 0;
  ArrayR<int> all;
  for (int i = 0; i < puzzle->CountPieces(); ++i) all.Add(i);
  for (auto _ : state) {
    SelColor grouping;
    grouping.SetPuzzle(puzzle.get());
    QElapsedTimer timer;
    timer.start();
    grouping.Start();
    qint64 last = timer.nsecsElapsed();
    double longestStall = 0;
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
    ArrayR<int> ordered;
    grouping.PiecesInColorOrder(all, ordered);
    const double ordering = double(order.nsecsElapsed()) / 1e6;
    orderings.push_back(ordering);
    stalls.push_back(std::max(longestStall, ordering));
    clusters = grouping.CountClusters();
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["pieces"] = puzzle->CountPieces();
  state.counters["clusters"] = clusters;
  state.counters["stall_min_ms"] = stalls.empty() ? 0 : *std::min_element(stalls.begin(), stalls.end());
  state.counters["stall_median_ms"] = median(stalls);
  state.counters["order_min_ms"] = orderings.empty() ? 0 : *std::min_element(orderings.begin(), orderings.end());
  state.counters["order_median_ms"] = median(orderings);
}
BENCHMARK(BM_ColourGrouping)
    ->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
