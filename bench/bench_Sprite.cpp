#include <benchmark/benchmark.h>

#include <memory>

#include "Ze4/sys/Angle.h"
#include "board/Sprite.h"
#include "image/Image.h"
#include "puzzle/Piece.h"
#include "puzzle/Pieces.h"
#include "puzzle/Puzzle.h"

namespace {

// A 500-piece puzzle of 40 x 30 stand-in pieces, every one joined to its
// right and lower neighbour, each with a picture of its own.
std::unique_ptr<Puzzle> MakeJoinedGrid() {
  const int rows = 20, cols = 25;
  std::unique_ptr<Puzzle> puzzle(new Puzzle);
  puzzle->rows[0] = rows;
  puzzle->cols[0] = cols;
  puzzle->level.levelIndex = 0;
  puzzle->level.shape = 5;
  puzzle->workingPicture = std::make_unique<Image>(ImgGeometry(cols * 40, rows * 30, 4));
  puzzle->workingPicture->FillChannel(Channel::Alpha, 255).MarkSeen();
  puzzle->CreatePieces().MarkSeen();
  for (int i = 0; i < puzzle->CountPieces(); ++i) {
    Piece* piece = puzzle->GetPiece(i);
    piece->BuildOutline(puzzle->level.shape, 0).MarkSeen();
    piece->CutPicture(*puzzle->workingPicture).MarkSeen();
    piece->homeRect = piece->cellRect;
    piece->rect = piece->cellRect;
  }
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
    // Down again, so that every round picks the same group.
    sprite->PutDown(false, nullptr, true);
    for (int i = 0; i < set->Count(); ++i) set->GetPiece(i)->SetFlag(Piece::kDragged, false);
    delete sprite;
    state.ResumeTiming();
  }
  Puzzle::SetCurrent(nullptr);
}
BENCHMARK(BM_PickGroup500)->Unit(benchmark::kMillisecond);

}  // namespace
