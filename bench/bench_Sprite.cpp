#include <benchmark/benchmark.h>

#include <memory>

#include "Ze4/sys/Angle.h"
#include "bench/PuzzleBenchKit.h"
#include "board/input/Sprite.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// A 500-piece puzzle of 40 x 30 stand-in pieces, every one joined to its
// right and lower neighbour, each with a picture of its own.
std::unique_ptr<Puzzle> MakeJoinedGrid() {
  std::unique_ptr<Puzzle> puzzle = benchkit::MakeGrid(20, 25, 40, 30, 255);
  for (int i = 0; i < puzzle->CountPieces(); ++i) {
    Piece* piece = puzzle->GetPiece(i);
    for (int n = 0; n < piece->CountNeighbours(); ++n) piece->linkMask = qint16(quint16(piece->linkMask) | (1u << n));
  }
  return puzzle;
}

// The sprite of a whole 500-piece group: the group walk, the composed
// picture and the blurred shadow, as a pick makes them.
void BM_PickGroup500(benchmark::State& state) {
  std::unique_ptr<Puzzle> puzzle = MakeJoinedGrid();
  Puzzle::SetCurrent(puzzle.get());
  for (auto _ : state) {
    auto* set = new Pieces(puzzle.get(), puzzle->GetPiece(0));
    auto* sprite = new KwSprite(nullptr, set, Degree(0), false, false);
    benchmark::DoNotOptimize(sprite->image);
    state.PauseTiming();
    // The pieces are free again, so that every round picks the same group.
    for (int i = 0; i < set->Count(); ++i) set->GetPiece(i)->SetFlag(Piece::kDragged, false);
    delete sprite;
    state.ResumeTiming();
  }
  Puzzle::SetCurrent(nullptr);
}
BENCHMARK(BM_PickGroup500)->Unit(benchmark::kMillisecond);

}  // namespace
