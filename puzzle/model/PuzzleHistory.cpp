// The puzzle's side of the undo journal: the brackets round a move and the
// records of moved pieces.

#include "puzzle/model/PuzHistory.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <limits>

#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/System.h"
#include "app/graphics/Tray.h"
#include "app/graphics/WinId.h"
#include "Ze4/win/shell/StdDirs.h"
#include "app/options/UserOptions.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

bool UndoAllMoves() {
  UserOptions* options = UserOptions::Current();
  return options && options->canUndoAllMoves.GetBool();
}

}  // namespace

void Puzzle::BeginHistory(int kind) {
  if (UndoAllMoves() || kind != PuzHistory::KindDrop) {
    history.AddDepth(1);
    history.Write(HistoryRecord::kStart, kind);
    history.SetKind(kind);
  } else {
    history.SetKind(PuzHistory::KindDrop);
  }
}

void Puzzle::RecordMove(const Piece& piece) {
  if (UndoAllMoves() || history.Kind() != PuzHistory::KindDrop) history.RecordPiece(piece);
}

void Puzzle::RecordMoves(const Pieces& set) {
  if (!UndoAllMoves() && history.Kind() == PuzHistory::KindDrop) return;
  for (int k = 0; k < set.Count(); ++k) {
    if (const Piece* piece = set.GetPiece(k)) history.RecordPiece(*piece);
  }
}

void Puzzle::EndHistory(int kind) {
  if (UndoAllMoves() || kind != PuzHistory::KindDrop) {
    history.Write(HistoryRecord::kEnd, kind);
    history.SetKind(0);
    history.EndAndFlush();
  } else if (!history.IsEmpty()) {
    // The journal would skip this drop; undoing past it would be wrong.
    history.Reset();
  }
}
