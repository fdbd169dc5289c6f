/*
 * Stands in for the open game with plain fields: queries answer from values that a test sets
 * beforehand, and commands leave a record that it reads afterwards. Nothing is loaded, saved or
 * drawn, and most commands do not change what the queries answer. The exceptions are the state
 * bits, the gift texts and the filter timer, which behave as far as the application can observe
 * them.
 */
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
  // Keeps the balance and not the number of calls: pausing by 2 and resuming by 1 leaves 1, and 0
  // means that the calls cancel out.
  void PauseScore(int n) override { pauses += n; }
  void ResumeScore(int n) override { pauses -= n; }
  // Returns whatever saveResult holds, so a test can make saving fail; the flags are recorded
  // either way.
  Error SavePuz(int flags) override {
    savedWith << flags;
    return saveResult;
  }
  void MovePiecesTo(Object* group, const PosInWin& position) override {
    moved = group;
    Moved(position);
  }
  // Shares the target position with MovePiecesTo but leaves moved alone, as that one leaves piece
  // alone. A piece other than -1 therefore tells that a single piece was moved.
  void MovePieceTo(int number, const PosInWin& position, float degrees, int option) override {
    piece = number;
    turn = degrees;
    movedOption = option;
    Moved(position);
  }

  quint32 HeaderState() const override { return state; }
  Object* Target() override { return target; }
  // Reports a default Error and leaves playing and puzzleFile as they are; a test that needs them
  // to change sets them itself.
  Error LoadFile(const String& path, int shapeCode, int levelIndex) override {
    loads << QString("%1 %2 %3").arg(QString(path)).arg(shapeCode).arg(levelIndex);
    return Error();
  }
  bool IsPlaying() const override { return playing; }
  void ClearStateBits(quint32 bits) override { state &= ~bits; }
  // The mask keeps the index within the two entries: 2 reads entry 0 and 3 reads entry 1.
  String GiftText(int which) const override { return gifts[which & 1]; }
  String TakeGiftText(int which) override {
    // The text is copied before the entry is emptied, so a second take of the same entry returns
    // an empty string.
    const String text = gifts[which & 1];
    gifts[which & 1] = String();
    return text;
  }
  qint64 GiftTimerMs() const override { return giftMs; }
  bool FilterTimerRunning() const override { return filterRunning; }
  qint64 FilterTimerMs() const override { return filterMs; }
  // Leaves filterMs as it was, so the time can still be read after the stop.
  void StopFilterTimer() override { filterRunning = false; }
  bool GroupDragged() const override { return dragging; }
  void RefreshScore() override { ++scoreRefreshes; }
  bool ScoreChanged() const override { return scoreChanged; }
  void FinishScore() override { ++finished; }
  void CloseGame(bool keep) override { closedKeeping << keep; }

  quint32 state = 0;
  Object* target = nullptr;
  QStringList loads;
  bool playing = false;
  String gifts[2];
  qint64 giftMs = 0;
  bool filterRunning = false;
  qint64 filterMs = 0;
  bool dragging = false;
  int scoreRefreshes = 0;
  bool scoreChanged = false;
  int finished = 0;
  // One entry for each close, so the length also tells how often the game was closed.
  QList<bool> closedKeeping;
  String savedFile;
  void SetAnchoring(bool on) override { calls << QString("anchoring %1").arg(on); }
  void RepaintCompletionFrame(bool forced) override { calls << QString("frame %1").arg(forced); }
  void Rerender(float factor) override { calls << QString("rerender %1").arg(double(factor)); }
  void RepaintBoard(int what) override { calls << QString("repaint %1").arg(what); }
  void UpdateMiniScore() override { calls << "mini score"; }
  String PuzzleFile() const override { return puzzleFile; }
  String SavedGameFile() const override { return savedFile; }

  bool completed = false;
  bool pieces = true;
  // The option-change calls in order.
  QStringList calls;
  String puzzleFile;
  GameOptions options;
  int pauses = 0;
  QList<int> savedWith;
  Error saveResult;
  // Borrowed like target; the test must keep the object alive for as long as it looks at it.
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
