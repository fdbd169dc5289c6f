// Turning a piece about a pivot in quarter turns, moving and turning whole
// sets, detaching a piece from its group, and the small set operations the
// board and the sprite use to decide what to move.

#include <QtCore/QMutexLocker>
#include <cmath>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "app/graphics/Tray.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "Ze4/sys/System.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/PieceAnimations.h"

namespace {

// The nearest multiple of 90, half-way cases away from zero.
int RoundToQuarter(double degrees) { return int(std::lround(degrees / 90.0)) * 90; }

enum : int { CmdAfterDetach = 12441 };

// Posts the command to the puzzle unless one is already waiting for it.
void PostCommandOnce(Puzzle* puzzle, int cmd, int delayMs) {
  {
    QMutexLocker lock(QueueLock());
    QueueFilter filter(EvnCommand::evnKind, puzzle);
    for (int at = FindQueueRecord(filter, true); at >= 0; at = FindQueueRecord(filter, true)) {
      filter.next = QueueFilter::NextAfterLast;
      const QueueRecord* record = QueueRecordAt(at);
      if (record && record->event && static_cast<const EvnCommand*>(record->event)->cmd == IdNum(cmd)) return;
    }
  }
  PostCommand(puzzle, IdNum(cmd), 0, delayMs);
}

// The turn the arranging and the undo of moves ask for. On a worker it is
// asked only for the item's own piece, about a point of the piece's own
// window, so no window is read.
void TurnPiece(Piece& piece, int angle, const PosInWin& pivot, bool noBevel) {
  KwParms parms;
  parms.angle = Degree(angle, true);
  parms.window = pivot.id;
  parms.point = PointF(pivot.point);
  parms.Set(KwParms::kNoBevel, noBevel);
  piece.Rotate(parms).MarkSeen();
}

[[maybe_unused]] const bool turnerInstalled = (Piece::turner = TurnPiece, true);

}  // namespace

Error Piece::Rotate(const KwParms& parms) {
  const int turned = RoundToQuarter(double(std::lround(parms.angle.Degrees())));
  const Rect old = rect;
  int turn = (turned - rotation) % 360;
  if (turn < 0) turn += 360;
  turn = RoundToQuarter(turn) % 360;

  const int before = rotation;
  SetRotation(turned);
  if (cutImage) {
    // The picture made for the new rotation gives the rectangle its size; a
    // piece whose picture cannot be turned keeps its turn and its place.
    Error error = SetImageForRotation(parms);
    if (!error.IsOk()) {
      SetRotation(before);
      rect = old;
      return error;
    }
  } else if (turn == 90 || turn == 270) {
    // A piece not cut yet has no picture: a quarter turn swaps the sides.
    rect.width = old.height;
    rect.height = old.width;
  }

  const PosInWin pivotAt(Point(int(std::lround(parms.point.x)), int(std::lround(parms.point.y))), parms.window);
  const Point pivot = pivotAt.ToWin(window);
  // The corner that becomes the new top-left is carried round the pivot; the
  // old rectangle's right and bottom edges are its last pixels.
  switch (turn) {
    case 90: {
      const Point d(old.x - pivot.x, old.Bottom() - pivot.y);
      rect.SetPos(pivot.x - d.y - 1, pivot.y + d.x);
      break;
    }
    case 180: {
      const Point d(old.Right() - pivot.x, old.Bottom() - pivot.y);
      rect.SetPos(pivot.x - d.x, pivot.y - d.y);
      break;
    }
    case 270: {
      const Point d(old.Right() - pivot.x, old.y - pivot.y);
      rect.SetPos(pivot.x + d.y, pivot.y - d.x - 1);
      break;
    }
    default:
      break;
  }
  return Error();
}

void Piece::Detach(int position) {
  const int from = position < 0 ? 0 : position;
  const int to = position < 0 ? CountNeighbours() : qMin(position + 1, CountNeighbours());
  for (int i = from; i < to; ++i) {
    if (!IsLinked(i)) continue;
    if (SetLink(i, true)) owner->score.AddConnections(-2);
  }
  SetAnchored(false);
  owner->state &= ~quint32(PuzHeader::StCompleted | PuzHeader::StCompletedAtLoad);
  owner->completedOn = DateTime();
  BoardRoles::Repaint().RepaintSolutionFrame();
  BoardRoles::Animations().StopPieceAnimations(100);
  PostCommandOnce(owner, CmdAfterDetach, 20);
}

int Piece::CountGroup() { return Pieces(owner, this).Count(); }

Tray* Piece::GetTray() const { return window.GetTray(); }

void Pieces::MoveAndTurn(const PosInWin* destination, const KwParms* turn, bool keepState, quint8 moveOptions) {
  const bool journal = destination && owner && !(moveOptions & kMoveNoHistory);
  if (journal) owner->BeginHistory(PuzHistory::KindMoveSets);
  for (int i = 0; i < Count(); ++i) {
    Piece* member = GetPiece(i);
    if (!member) continue;
    if (turn) {
      const Rect beforeRect = member->GetRect();
      const PointF before(beforeRect.width / 2.0f, beforeRect.height / 2.0f);
      int degrees = int(float(member->GetRotation()) + turn->angle.Degrees()) % 360;
      if (degrees < 0) degrees += 360;
      KwParms parms;
      parms.angle = Degree(degrees, true);
      parms.window = turn->window;
      parms.point = turn->point;
      member->Rotate(parms).MarkSeen();
      const Rect afterRect = member->GetRect();
      const PointF after(afterRect.width / 2.0f, afterRect.height / 2.0f);
      member->dragOffset = member->dragOffset + Point(int(std::lround(before.x - after.x)),
                                                      int(std::lround(before.y - after.y)));
    }
    const WinId before = member->window;
    if (destination) {
      if (journal) owner->RecordMove(*member);
      const Point to = destination->point + member->dragOffset;
      member->MoveTo(PosInWin(to, destination->id));
    }
    if (!keepState) {
      member->SetFlag(Piece::kDragged, false);
      member->InvalidateRect();
      BoardRoles::Repaint().UpdateMiniImageCover(before);
      if (member->window != before) BoardRoles::Repaint().UpdateMiniImageCover(member->window);
    }
  }
  if (journal) owner->EndHistory(PuzHistory::KindMoveSets);
  UpdateBounds();
  FreeBackdrops();
}

void Pieces::SendToWindow(WinId target, quint8 sendOptions) {
  if (!owner) return;
  owner->BeginHistory(PuzHistory::KindMoveSets);
  PendProcPieces visited(owner);
  for (int i = 0; i < Count(); ++i) {
    Piece* member = GetPiece(i);
    if (!member || visited.IsVisited(member->index)) continue;
    Pieces group(owner, member);
    for (int k = 0; k < group.Count(); ++k)
      if (const Piece* piece = group.GetPiece(k)) visited.SetVisited(piece->index);
    const PosInWin from = member->GetPosInWin();
    owner->RecordMoves(group);
    // The flight shows the group again when it lands; without one it is
    // never hidden.
    const bool flies = !(sendOptions & kSendNoAnimation) && BoardRoles::Animations().GroupFlightsOn();
    if (flies) group.SetHideBits(0x8000);
    BoardRoles::Animations().PutGroupInWindow(group, target);
    if (flies) BoardRoles::Animations().FlyGroup(group, *member, from, member->GetPosInWin(), 300 + Random(300));
  }
  owner->EndHistory(PuzHistory::KindMoveSets);
}

void Pieces::CollectSelected(bool clearSelection, bool skipFixed) {
  if (!owner) return;
  for (int slot = 0; slot < owner->order.Count(); ++slot) {
    Piece* piece = owner->GetPieceInOrder(slot);
    if (!piece || !piece->HasFlag(Piece::kSelected)) continue;
    if (skipFixed && (piece->IsNailed() || piece->IsAnchored())) continue;
    Add(piece);
    if (clearSelection) piece->SetFlag(Piece::kSelected, false);
  }
}

int Pieces::AddWellVisibleGroups() {
  if (!owner) return 0;
  const Rect visible = BoardRoles::Geometry().BoardVisibleRect();
  int added = 0;
  for (int i = 0; i < owner->CountPieces(); ++i) {
    Piece* piece = owner->GetPiece(i);
    if (!piece || piece->window.Value() > WinId::kMainBoard) continue;
    const Rect cell = piece->GetRotatedCellRect();
    if (!(double(cell.Intersection(visible).Area()) > 0.8 * double(cell.Area()))) continue;
    Pieces group(owner, piece);
    for (int k = 0; k < group.Count(); ++k) {
      AddIfAbsent(group.GetPiece(k));
      ++added;
    }
  }
  return added;
}

void Pieces::AddPieceAt(IdxPiece index) {
  if (owner) Add(owner->GetPiece(index));
}

void Pieces::AddGroupOf(Piece* piece) {
  if (!piece) return;
  Pieces group(owner, piece);
  for (int i = 0; i < group.Count(); ++i) AddIfAbsent(group.GetPiece(i));
}

void Pieces::UpdateBounds() {
  bounds = Rect();
  bool any = false;
  for (int i = 0; i < Count(); ++i) {
    const Piece* member = GetPiece(i);
    if (!member) continue;
    bounds = any ? bounds.Union(member->GetRect()) : member->GetRect();
    any = true;
  }
}

Rect Pieces::GetBoundsGlobal() const {
  const Piece* first = GetPiece(0);
  if (!first) return bounds;
  const Point origin = first->GetWindow().ScreenRect().TopLeft();
  return bounds.Translated(origin.x, origin.y);
}

Piece* Pieces::PieceNearestCentre() {
  UpdateBounds();
  const PointF centre = bounds.CenterF();
  double best = 1e11;
  Piece* nearest = GetPiece(0);
  for (int i = 0; i < Count(); ++i) {
    Piece* member = GetPiece(i);
    if (!member) continue;
    const PointF at = member->GetRect().CenterF();
    const double dx = double(at.x) - centre.x;
    const double dy = double(at.y) - centre.y;
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist < best) {
      best = dist;
      nearest = member;
    }
  }
  return nearest;
}

void Pieces::SetHideBits(quint16 mask) {
  for (int i = 0; i < Count(); ++i)
    if (Piece* member = GetPiece(i)) member->hideFlags = quint16(member->hideFlags | mask);
}

void Pieces::ClearHideBits(quint16 mask) {
  for (int i = 0; i < Count(); ++i)
    if (Piece* member = GetPiece(i)) member->hideFlags = quint16(member->hideFlags & ~mask);
}
