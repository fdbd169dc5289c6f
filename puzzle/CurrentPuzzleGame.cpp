// The game application reaches the current puzzle through its CurrentGame
// interface (the save macro, the piece moves of macros, the score clock);
// this is the puzzle's answer to it.

#include "app/KwApp.h"
#include "puzzle/Piece.h"
#include "puzzle/Pieces.h"
#include "puzzle/Puzzle.h"

namespace {

class PuzzleGame : public CurrentGame {
 public:
  explicit PuzzleGame(Puzzle& puzzle) : puzzle(puzzle) {}

  bool IsCompleted() const override { return puzzle.IsCompleted(); }
  bool HasPieces() const override { return puzzle.CountPieces() > 0; }
  KwOptions& OwnOptions() override { return puzzle.gameOptions; }
  void PauseScore(int n) override { puzzle.score.Pause(n); }
  void ResumeScore(int n) override { puzzle.score.Resume(n); }
  Error SavePuz(int flags) override { return puzzle.SavePuz(flags); }
  void MovePiecesTo(Object* group, const PosInWin& position) override {
    if (auto* set = dynamic_cast<Pieces*>(group)) set->MoveAndTurn(&position, nullptr, false, 0);
  }
  void MovePieceTo(int piece, const PosInWin& position, float degrees, int option) override {
    (void)degrees, (void)option;
    if (Piece* p = puzzle.GetPiece(piece)) p->MoveTo(position);
  }
  quint32 HeaderState() const override { return puzzle.state; }

 private:
  Puzzle& puzzle;
};

}  // namespace

void Puzzle::RegisterAsGame(Puzzle* puzzle) {
  KwApp* app = KwApp::Get();
  if (!app) return;
  static std::unique_ptr<PuzzleGame> game;
  if (game && app->Game() == game.get()) app->SetGame(nullptr);
  game.reset(puzzle ? new PuzzleGame(*puzzle) : nullptr);
  if (game) app->SetGame(game.get());
}
