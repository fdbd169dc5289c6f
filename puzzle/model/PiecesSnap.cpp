// The pull of a dropped group to its solution place, and its anchoring there.

#include <cmath>

#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

enum : int { kSnappedHighlight = 24 };

// A move or a repaint that the snap sets off may start another snap; only
// the outer one acts. Main thread only.
int snapNesting = 0;

class SnapScope {
 public:
  SnapScope() { ++snapNesting; }
  ~SnapScope() { --snapNesting; }
  SnapScope(const SnapScope&) = delete;
  SnapScope& operator=(const SnapScope&) = delete;
};

}  // namespace

int Pieces::SnapToHome(const KwParms& parms) {
  if (!owner || !owner->IsAnchoringOn() || snapNesting != 0) return 0;
  SnapScope scope;
  Piece* first = GetPiece(0);
  if (!first || first->GetWindow() != WinId(WinId::kMainBoard) || first->GetRotation() != 0) return 0;
  const Point offset(int(std::lround(parms.offset.x)), int(std::lround(parms.offset.y)));
  if (!first->IsNearHome(offset)) return 0;
  if (parms.IsTestOnly()) return 1;

  first->MoveTo(PosInWin(first->GetHomePos(), first->GetWindow()));
  first->MoveInOrder(owner->CountPieces() - 1);
  first->ArrangePosConnecteds(nullptr, 0, nullptr);
  for (int i = 0; i < Count(); ++i)
    if (Piece* member = GetPiece(i)) member->SetAnchored(true);

  if (!BoardRoles::Controls().IsLoupeShown() && !parms.Has(KwParms::kNoHighlight)) {
    KwParms highlight;
    highlight.Set(kSnappedHighlight);
    BoardRoles::Sprite().HighlightPiece(*first, highlight);
  }
  return 1;
}
