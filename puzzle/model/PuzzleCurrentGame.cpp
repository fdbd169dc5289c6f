// The game application reaches the current puzzle through its CurrentGame
// interface (the save macro, the piece moves of macros, the score clock);
// this is the puzzle's answer to it.

#include "Ze4/sys/DateTime.h"
#include "app/KwApp.h"
#include "app/KwImgParms.h"
#include "puzzle/files/ScoreKeeper.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

class PuzzleGame : public CurrentGame {
 public:
  explicit PuzzleGame(Puzzle& puzzle) : puzzle(puzzle) {}

  bool IsCompleted() const override { return puzzle.IsCompleted(); }
  bool HasPieces() const override { return puzzle.CountPieces() > 0; }
  KwOptions& OwnOptions() override { return puzzle.gameOptions; }
  void PauseScore(int n) override { ScoreKeeper(puzzle).Pause(n); }
  void ResumeScore(int n) override { ScoreKeeper(puzzle).Resume(n); }
  Error SavePuz(int flags) override { return puzzle.SavePuz(flags); }
  void MovePiecesTo(Object* group, const PosInWin& position) override {
    if (auto* set = dynamic_cast<Pieces*>(group)) set->MoveAndTurn(&position, nullptr, false, 0);
  }
  void MovePieceTo(int piece, const PosInWin& position, float degrees, int option) override {
    (void)degrees, (void)option;
    if (Piece* p = puzzle.GetPiece(piece)) p->MoveTo(position);
  }
  quint32 HeaderState() const override { return puzzle.state; }
  // A gift's messages: the opening one (0) and the closing one (1).
  String GiftText(int which) const override { return which == 0 ? puzzle.startMessage : puzzle.endMessage; }
  String TakeGiftText(int which) override {
    String& kept = which == 0 ? puzzle.startMessage : puzzle.endMessage;
    const String text = kept;
    kept.clear();
    return text;
  }
  // The time since the gift was completed, on the program clock (the
  // completion's mark, the fourth); 0 before. The date of completion is
  // the player's record and moves with the wall clock.
  qint64 GiftTimerMs() const override {
    if (!puzzle.IsCompleted() || puzzle.marks[3].IsUnset()) return 0;
    return qMax<qint64>(0, puzzle.marks[3].Elapsed());
  }
  Object* Target() override { return &puzzle; }
  Error LoadFile(const String& path, int shapeCode, int levelIndex) override {
    PuzLevel level;
    level.shape = shapeCode;
    level.levelIndex = levelIndex;
    return Puzzle::LoadPuz(&puzzle, path, &level);
  }
  bool IsPlaying() const override { return puzzle.IsPlaying(); }
  void ClearStateBits(quint32 bits) override { puzzle.state &= ~bits; }
  void MarkChanged() override { puzzle.SetModified(true); }
  void RefreshScore() override { ScoreKeeper(puzzle).Refresh(); }
  void CloseGame(bool keep) override {
    // Closing from the player's side keeps the game's set-up for the next.
    (void)keep;
    puzzle.Close(true);
  }
  String PuzzleFile() const override { return puzzle.puzzleFile; }
  String SavedGameFile() const override { return puzzle.savedGameFile; }
  void SetAnchoring(bool on) override { puzzle.SetAnchoring(on); }
  void RepaintCompletionFrame(bool forced) override {
    if (puzzle.IsPlaying()) puzzle.RepaintFrame(forced);
  }
  void Rerender(float factor) override {
    KwImgParms parms(factor);
    Puzzle::Rerender(&puzzle, parms);
  }
  void UpdateMiniScore() override { ScoreKeeper(puzzle).UpdateMiniScore(); }
  void RepaintBoard(int what) override {
    if (what == RepaintBoardClock)
      BoardRoles::Repaint().InvalidateClock();
    else
      BoardRoles::Repaint().InvalidateBoard();
  }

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
