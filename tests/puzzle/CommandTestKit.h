#pragma once
// For the tests of the puzzle's commands, its celebration, the completed
// frame and the automatic save: a board side that also records the
// highlights with their delays and the completion steps, and a game whose
// save the application's save macro reaches.
//
//   cmdtest::CommandSink sink;               // before the grid
//   piecestest::Grid grid(2, 2);
//   cmdtest::SaveScope save;                 // the save macro saves into it
//   grid.puzzle.AutoSave(4);
//   QCOMPARE(save.game.savedWith, QList<int>{16});

#include <QtCore/QList>
#include <QtCore/QStringList>

#include "Ze4/obj/Broadcast.h"
#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/ErrorReporter.h"
#include "app/KwApp.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/BoardSinkKit.h"

namespace cmdtest {

class CommandSink : public boardtest::BoardSink {
 public:
  // The start delays of the highlights, by piece, in the order started.
  QList<int> hilitePieces;
  QList<int> hiliteDelays;
  bool celebrationStyle = false;

  void HighlightPiece(const Piece& piece, const KwParms& parms) override {
    hilitePieces << piece.GetIndex();
    hiliteDelays << parms.slot32;
    celebrationStyle = parms.Has(Puzzle::kHiliteCelebration);
    calls << QString("HighlightPiece %1%2")
                 .arg(piece.GetIndex())
                 .arg(parms.Has(Puzzle::kHiliteOptionStyle) ? " options" : "");
  }
  void RunPendingWindowEvents() override { calls << "RunPendingWindowEvents"; }
  void SetFadeFlag(bool on) override { calls << QString("SetFadeFlag %1").arg(on); }
  void FadeBoard(int ms) override { calls << QString("FadeBoard %1").arg(ms); }
  void ShowMiniScore(bool show) override { calls << QString("ShowMiniScore %1").arg(show); }
  void RebuildBoardMenu() override { calls << "RebuildBoardMenu"; }
  void UpdateMirrorBoards(const Rect& rect) override {
    calls << QString("UpdateMirrorBoards %1").arg(boardtest::RectText(rect));
  }
  void ResetMiniImageZoom() override { calls << "ResetMiniImageZoom"; }
};

// The game the application's save macro saves; its answer is the test's.
class SavingGame : public CurrentGame {
 public:
  bool IsCompleted() const override { return false; }
  bool HasPieces() const override { return true; }
  KwOptions& OwnOptions() override { return options; }
  void PauseScore(int) override {}
  void ResumeScore(int) override {}
  Error SavePuz(int flags) override {
    savedWith << flags;
    return answer;
  }
  void MovePiecesTo(Object*, const PosInWin&) override {}
  void MovePieceTo(int, const PosInWin&, float, int) override {}

  QList<int> savedWith;
  Error answer;
  KwOptions options;
};

// The application's save macro filled and saving into the game for one test.
class SaveScope {
 public:
  SaveScope() {
    kwtest::Shared()->SetGame(&game);
    SendCommand(kwtest::Shared(), IdNum(KwApp::CmdFillSaveMacro));
  }
  ~SaveScope() {
    kwtest::Shared()->SetGame(nullptr);
    kwtest::Shared()->SaveMacro().children.Clear();
  }
  SaveScope(const SaveScope&) = delete;
  SaveScope& operator=(const SaveScope&) = delete;

  SavingGame game;
};

// The commands waiting for the object, as "command:parameter@delay".
inline QStringList PostedTo(const Object* target) {
  QStringList posted;
  for (int i = 0; i < QueueCount(); ++i) {
    const QueueRecord* record = QueueRecordAt(i);
    if (!record || record->target != target || !record->event || record->event->kind != EvnCommand::evnKind)
      continue;
    const auto* command = static_cast<const EvnCommand*>(record->event);
    posted << QString("%1:%2").arg(command->cmd.Value()).arg(command->param);
  }
  return posted;
}

// The codes and details of the errors that reach the player while it
// lives.
class ReportScope {
 public:
  ReportScope() : previous(SetErrorReporter(Capture)) {
    codes.clear();
    details.clear();
  }
  ~ReportScope() { SetErrorReporter(previous); }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;
  static void Capture(ErrorData& record, const String&) {
    codes << int(record.Code().Value());
    details << QString(record.Detail());
    record.SetFlag(ErrorData::Reported);
  }
  static inline QList<int> codes;
  static inline QStringList details;

 private:
  ReportErrorFn previous;
};

// Ends every drop agent, as a game's reset does.
inline void EndAgents() {
  EvnKwResetPuzzle reset;
  BroadcastEvn(reset);
  DeletePendingObjects();
}

}  // namespace cmdtest
