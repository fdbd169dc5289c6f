/*
 * Takes back journal records from the end until a start marker or the journal's beginning. Pure
 * shifts are gathered into one animation, which starts only after the reading; other records are
 * applied at once. Without an animation, each record is applied directly.
 */
#include "Ze4/sys/System.h"
#include "app/options/UserOptions.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/MoveAnimation.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/PuzHistory.h"
#include "puzzle/model/Puzzle.h"

namespace {

enum : int { kUndoMs = 900, kUndoSpreadMs = 200 };

bool NoAnimatedUndo() {
  UserOptions* options = UserOptions::Current();
  return options && options->scatterNoAnim.GetBool();
}

}  // namespace

void Puzzle::UndoStep(PuzHistory& journal) {
  journal.undoAnimation = nullptr;
  MoveAnimation* animation = NoAnimatedUndo() ? nullptr : BoardRoles::Animations().NewMoveAnimation();
  journal.undoAnimation = animation;
  while (journal.IsOpen() && journal.Pos() > 0) {
    if (ReadBackMove(journal, animation) == HistoryRecord::kStart) break;
  }
  if (!animation) return;
  // With nothing to slide, the animation is deleted here unrun, and the journal's pointer is
  // cleared so that it does not dangle.
  if (animation->CountMoves() == 0) {
    delete animation;
    journal.undoAnimation = nullptr;
    return;
  }
  Piece* first = GetPiece(animation->FirstMove());
  animation->RunMoves(first ? first->GetWindow() : WinId(WinId::kMainBoard), kUndoMs + Random(kUndoSpreadMs));
}

int Puzzle::ReadBackMove(PuzHistory& journal, MoveAnimation* animation) {
  qint64 position = 0;
  const HistoryRecord* read = journal.ReadLast(position);
  if (!read) return 0;
  const HistoryRecord record = *read;
  if (record.IsMarker()) return record.index;
  Piece* piece = GetPiece(record.index);
  // Only a shift within the same window at an unchanged angle can slide; the record counts
  // rotation in steps of 15, so 6 matches a piece at 90.
  if (piece && animation && piece->GetRotation() == record.rotation * 15 &&
      piece->GetWindow() == WinId(record.window)) {
    animation->AddMove(piece->GetIndex(), piece->GetPos(), Point(record.x, record.y));
  } else {
    // A record that names no piece, or a window that is gone, is refused
    // and changes nothing; the step goes on with the records before it.
    Piece::ApplyHistoryRecord(*this, record).MarkSeen();
  }
  journal.Seek(position).MarkSeen();
  return 0;
}
