// The drop of a group and the connect test after it: which neighbours the
// dropped pieces join, the snap, the score's count and the follow-up work
// posted to the puzzle.

#include "puzzle/model/Pieces.h"

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/System.h"
#include "app/graphics/Tray.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "puzzle/model/FitTurns.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/ScoreDisplay.h"
#include "puzzle/model/TrayWindows.h"

namespace {

enum : int { kLinkSaveDelayMs = 500, kAnimationCutMs = 200 };

}  // namespace

void Pieces::DropAndConnect(KwParms& parms) {
  KwParms snap;
  parms.snapCount = SnapToHome(snap);
  Piece* first = GetPiece(0);
  if (!first || !owner) return;
  Puzzle* puzzle = owner;

  Pieces partners(puzzle);
  parms.SetPartners(&partners);
  TryConnectAll(parms);

  // Neighbours joined through other pieces may still have their own link
  // open; the group is marked so that membership is one look-up.
  PendProcPieces inGroup(puzzle);
  Pieces group(puzzle, first, &inGroup);
  // Once a member's own pass is over, its links no longer change: every
  // open one to the group closed then, and a later member closing one to
  // it finds that side closed already. So its record can be taken there,
  // for the walks of the same group below.
  GroupLinks groupLinks(puzzle);
  int closed = 0;
  for (int g = 0; g < group.Count(); ++g) {
    Piece* member = group.GetPiece(g);
    for (int i = 0; i < member->CountNeighbours(); ++i) {
      const IdxPiece other = member->GetNeighbour(i);
      if (other < 0 || other >= puzzle->CountPieces() || !inGroup.IsVisited(other) || member->IsLinked(i)) continue;
      parms.connectionTotal += member->SetLink(i, false);
      ++closed;
    }
    groupLinks.Record(*member);
  }
  // The group walked again from another member, from the records where
  // the walk stays within them; while nothing has moved since the records,
  // their places too.
  const auto walkFrom = [&](Piece* start, Pieces& set, PendProcPieces& visited, bool placesAsRecorded) {
    if (!groupLinks.Walk(start, set, visited, placesAsRecorded)) start->GetConnecteds(set, &visited);
  };
  if (closed > 0) puzzle->CheckCompleted(false);

  if (partners.Count() > 0) {
    Piece* partner = partners.GetPiece(0);
    // The reordering and the arranging walk the partner's group alike, and
    // nothing between them changes a link: they share one walk. So does the
    // second arranging with the walk above when that closed nothing.
    // Both arrangings ask for the same turns.
    PendProcPieces reached(puzzle);
    Pieces partnerGroup(puzzle);
    // A completed puzzle celebrates, which may move pieces: after a closing
    // the places are read from the pieces.
    walkFrom(partner, partnerGroup, reached, closed == 0);
    FitTurns turns(partnerGroup.Count());
    partner->MoveWalkedGroupInOrder(first->GetOrderSlot() + 1, partnerGroup);
    const bool laidUpright = partner->ArrangeWalkedGroup(partnerGroup, reached, turns);
    // Laid upright, every member fits every other: arranged again from the
    // dropped piece, over the same members, none would move.
    if (Count() <= 1 && !laidUpright) {
      if (closed == 0) {
        first->ArrangeWalkedGroup(group, inGroup, turns);
      } else {
        PendProcPieces reachedFromFirst(puzzle);
        Pieces firstGroup(puzzle);
        walkFrom(first, firstGroup, reachedFromFirst, false);
        first->ArrangeWalkedGroup(firstGroup, reachedFromFirst, turns);
      }
    }

    // A piece that snapped into its place is moved by the arranging to fit
    // a partner lying a few pixels off its own: it would stay marked as in
    // its place while it is not, and the next start lays it there without
    // the rest of its group. It goes back, the group is arranged to it, and
    // so all of the group lies in its place.
    if (parms.snapCount != 0 && first->IsAnchored() && first->GetPos() != first->GetHomePos()) {
      first->MoveTo(PosInWin(first->GetHomePos(), first->GetWindow()));
      PendProcPieces placed(puzzle);
      Pieces joined(puzzle);
      walkFrom(first, joined, placed, false);
      first->ArrangeWalkedGroup(joined, placed, turns);
      for (int i = 0; i < joined.Count(); ++i)
        if (Piece* member = joined.GetPiece(i)) member->SetAnchored(true);
    }

    if (Tray* tray = first->GetTray()) {
      UpdateBounds();
      BoardRoles::Trays().TakeIntoTray(*tray, Bounds());
    }

    QVector<int> positions(Count());
    for (int i = 0; i < positions.size(); ++i) positions[i] = i;
    for (int i = positions.size() - 1; i > 0; --i) std::swap(positions[i], positions[Random(i + 1)]);
    for (const int position : positions) {
      Piece* member = GetPiece(position);
      if (member && member->IsLinkedInDrop()) {
        puzzle->HighlightSet().Add(member);
        ++parms.linkCount;
      }
    }
    PostCommand(puzzle, IdNum(EvnKwDropAgent::CmdHiliteLinked), 0, EvnKwDropAgent::kDropDelayMs);

    // The group joined one that lies at its solution place.
    if (partner->IsAnchored())
      for (int i = 0; i < Count(); ++i)
        if (Piece* member = GetPiece(i)) member->SetAnchored(true);
    if (parms.linkCount != 0)
      PostCommand(puzzle, IdNum(EvnKwDropAgent::CmdAutoSave), EvnKwDropAgent::kSaveAfterLink, kLinkSaveDelayMs);
    // The score line shows the links counted: this drop's come first.
    puzzle->score.AddConnections(parms.connectionTotal);
    BoardRoles::Score().RefreshScoreLine();
  }
  // Also after a drop whose only links the closing pass made: a mark left
  // standing would count and highlight the piece again at the next drop.
  for (int i = 0; i < puzzle->CountPieces(); ++i) puzzle->GetPiece(i)->SetFlag(Piece::kLinkedInDrop, false);
  // The partner set dies with this call; the record must not point at it.
  parms.SetPartners(nullptr);

  if (parms.linkCount != 0 && parms.snapCount != 0) BoardRoles::Animations().CutFirstAnimation(kAnimationCutMs);
}

int Pieces::TryConnectAll(KwParms& parms) {
  for (int i = 0; i < Count(); ++i) {
    Piece* piece = GetPiece(i);
    if (!piece) continue;
    Piece* partner = piece->TryConnect(parms, this);
    if (partner && parms.Partners()) parms.Partners()->AddIfAbsent(partner);
  }
  return 0;
}
