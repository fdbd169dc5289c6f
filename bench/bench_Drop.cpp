#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>

#include "Ze4/obj/PostQueue.h"
#include "bench/PuzzleBenchKit.h"
#include "image/Image.h"
#include "puzzle/cut/GridPiece.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The library runs each benchmark more than once; only the first run can
// raise the peak, so every run reports the growth from before the first.
long PeakBefore(long& first) {
  if (first < 0) first = PeakRssKb();
  return first;
}

// A puzzle of rows x columns stand-in pieces of 20 x 15 pixels, each cut
// from the picture and laid at its cell on the board.
std::unique_ptr<Puzzle> MakeGrid(int gridRows, int gridCols) { return benchkit::MakeGrid(gridRows, gridCols, 20, 15, 0); }

void CloseLink(Piece& piece, int position, bool open) {
  Piece* other = piece.GetOwner()->GetPiece(piece.GetNeighbour(position));
  const int back = other->IndexOfNeighbour(&piece);
  auto change = [open](Piece& p, int i) {
    const quint16 bit = quint16(1u << i);
    p.linkMask = qint16(open ? quint16(quint16(p.linkMask) & ~bit) : quint16(quint16(p.linkMask) | bit));
  };
  change(piece, position);
  change(*other, back);
}

// The piece under a point of a 5,000-piece puzzle whose pieces lie at
// their cells, in the drawing order of building: half the order is walked
// on average.
void BM_PieceAt(benchmark::State& state) {
  static long first = -1;
  const long before = PeakBefore(first);
  std::unique_ptr<Puzzle> puzzle = MakeGrid(50, 100);
  KwParms parms;
  parms.reach = 30;
  int k = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // A fixed walk over the board, so that every run asks the same points.
    k = (k + 7919) % (100 * 20 * 50 * 15);
    parms.point = PointF(float(k % 2000), float((k / 2000) % 750));
    benchmark::DoNotOptimize(puzzle->PieceAt(parms));
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["ms_per_call"] = ms / double(state.iterations());
  state.counters["peak_rss_growth_kb"] = double(PeakRssKb() - before);
}

// A 500-piece group (columns 50 to 74 of 20 rows) dropped 3 pixels off its
// fit beside a 1,000-piece group (columns 0 to 49): every piece of the
// dropped group is tested, the 20 pieces of the seam link, the joined
// group is closed and re-placed. A 21st row lies far off, unlinked, so the
// puzzle never completes.
void BM_DropBesideGroup(benchmark::State& state) {
  static long first = -1;
  const long before = PeakBefore(first);
  enum : int { kRows = 20, kCols = 75, kSeam = 50 };
  std::unique_ptr<Puzzle> puzzle = MakeGrid(kRows + 1, kCols);
  Puzzle::SetCurrent(puzzle.get());
  const int grouped = kRows * kCols;
  for (int i = 0; i < puzzle->CountPieces(); ++i) {
    Piece* piece = puzzle->GetPiece(i);
    if (i >= grouped) {
      piece->rect.SetPos(piece->cellRect.x, piece->cellRect.y + 2000);
      continue;
    }
    for (int n = 0; n < piece->CountNeighbours(); ++n) {
      const int other = piece->GetNeighbour(n);
      if (other < grouped && (i % kCols < kSeam) == (other % kCols < kSeam)) CloseLink(*piece, n, false);
    }
  }
  Pieces dropped(puzzle.get());
  for (int r = 0; r < kRows; ++r)
    for (int c = kSeam; c < kCols; ++c) dropped.Add(puzzle->GetPiece(r * kCols + c));

  double ms = 0;
  int links = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DiscardQueue();
    for (int r = 0; r < kRows; ++r) {
      Piece* piece = puzzle->GetPiece(r * kCols + kSeam);
      for (int n = 0; n < piece->CountNeighbours(); ++n)
        if (piece->GetNeighbour(n) % kCols == kSeam - 1) CloseLink(*piece, n, true);
    }
    for (int i = 0; i < dropped.Count(); ++i) {
      Piece* piece = dropped.GetPiece(i);
      piece->rect.SetPos(piece->cellRect.x + 3, piece->cellRect.y + 2);
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    KwParms parms;
    dropped.DropAndConnect(parms);
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    links = parms.linkCount;
  }
  DiscardQueue();
  state.counters["ms_per_drop"] = ms / double(state.iterations());
  state.counters["links_per_drop"] = links;
  state.counters["peak_rss_growth_kb"] = double(PeakRssKb() - before);
  Puzzle::SetCurrent(nullptr);
}

}  // namespace

BENCHMARK(BM_PieceAt);
BENCHMARK(BM_DropBesideGroup)->Unit(benchmark::kMillisecond);
