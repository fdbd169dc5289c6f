#pragma once
// The open game as the application sees it, for tests: it keeps what the
// application asked of it.

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QStringList>

#include "app/KwApp.h"
#include "app/options/KwOptions.h"

namespace kwtest {

class FakeGame : public CurrentGame {
 public:
  bool IsCompleted() const override { return completed; }
  bool HasPieces() const override { return pieces; }
  KwOptions& OwnOptions() override { return options; }
  void PauseScore(int n) override { pauses += n; }
  void ResumeScore(int n) override { pauses -= n; }
  Error SavePuz(int flags) override {
    savedWith << flags;
    return saveResult;
  }
  void MovePiecesTo(Object* group, const PosInWin& position) override {
    moved = group;
    Moved(position);
  }
  void MovePieceTo(int number, const PosInWin& position, float degrees, int option) override {
    piece = number;
    turn = degrees;
    movedOption = option;
    Moved(position);
  }

  bool IsPlaying() const override { return playing; }
  void SetAnchoring(bool on) override { calls << QString("anchoring %1").arg(on); }
  void RepaintCompletionFrame(bool forced) override { calls << QString("frame %1").arg(forced); }
  void Rerender(float factor) override { calls << QString("rerender %1").arg(double(factor)); }
  void RepaintBoard(int what) override { calls << QString("repaint %1").arg(what); }
  void UpdateMiniScore() override { calls << "mini score"; }
  String PuzzleFile() const override { return puzzleFile; }
  String SavedGameFile() const override { return savedFile; }

  bool completed = false;
  bool pieces = true;
  bool playing = true;
  // The option-change calls in order.
  QStringList calls;
  String puzzleFile;
  String savedFile;
  GameOptions options;
  int pauses = 0;
  QList<int> savedWith;
  Error saveResult;
  Object* moved = nullptr;
  int piece = -1;
  QPoint to;
  int in = 0;
  float turn = -1;
  int movedOption = -1;

 private:
  void Moved(const PosInWin& position) {
    to = QPoint(position.point.x, position.point.y);
    in = position.id.Value();
  }
};

}  // namespace kwtest
