// The puzzle's piece filter: setting it, the colour-group filter, and the
// border-filter and filter-dialog commands. Main thread only.

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/SecoMonsUpdateLock.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/ColourGrouping.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/SoundsAndNotices.h"

namespace {

// Synchronously, so that the desk's menus show the new filter before the
// pieces are repainted.
void TellOptionChanged(int optionId, qint32 value) {
  KwApp* app = KwApp::Get();
  if (!app) return;
  EvnOptionChanged changed(nullptr, IdNum(optionId));
  changed.value = value;
  SendEvn(changed, app);
}

// The cached answers about what covers a piece depend on which pieces show.
void ForgetCoverCaches(Piece& piece) { piece.SetFlag(Piece::kCoversOthers | Piece::kPlaceCache, false); }

}  // namespace

void Puzzle::SetPieceFilter(const PieceFilter& newFilter) {
  SecoMonsUpdateLock mirrors(0);
  if (newFilter.flags & PieceFilter::kBorder) {
    score.CountBorderSides(this);
    state |= StFilterOn;
  } else {
    state &= ~quint32(StFilterOn);
  }
  const bool border = ((newFilter.flags | filter.flags) & PieceFilter::kBorder) != 0;
  TellOptionChanged(border ? OptBorderFilter : OptPieceFilter, qint32(newFilter.flags));
  filter = newFilter;
  const int count = CountPieces();
  for (int i = 0; i < count; ++i) {
    Piece& piece = *GetPiece(i);
    // Any non-zero copy hides the piece; the accepted groups are shown below.
    piece.hideFlags = newFilter.flags;
    piece.hideValue = newFilter.value;
    ForgetCoverCaches(piece);
  }
  BoardRoles::Repaint().UpdateMirrorBoards(Rect());
  if (!newFilter.IsOn()) return;
  PendProcPieces visited(this);
  for (int i = 0; i < count; ++i) {
    Piece* piece = GetPiece(i);
    if (visited.IsVisited(i) || !newFilter.Accepts(*piece)) continue;
    // The walk marks the group's members visited.
    Pieces group(this, piece, &visited);
    for (int k = 0; k < group.Count(); ++k) group.GetPiece(k)->hideFlags = 0;
  }
}

void Puzzle::SetColourFilter(bool on) {
  SecoMonsUpdateLock mirrors(0);
  if (on)
    state |= StFilterOn;
  else
    state &= ~quint32(StFilterOn);
  filter.flags = on ? quint16(filter.flags | PieceFilter::kColourGroups)
                    : quint16(filter.flags & ~PieceFilter::kColourGroups);
  TellOptionChanged(OptBorderFilter, on ? 1 : 0);
  if (colourWorker) BoardRoles::Colours().ApplyColourChoice(*colourWorker);
}

void Puzzle::BorderFilterCommand() {
  if (filter.IsOn() && !(filter.flags & PieceFilter::kBorder)) {
    BoardRoles::Sounds().OpenFilterDialog(*this);
    return;
  }
  if (state & StFilterOn) {
    // Switching off is allowed even where helps are forbidden. What is left
    // of a border filter without its border bit (a narrowing bit alone)
    // would accept no piece, so off means no filter at all.
    SetPieceFilter(PieceFilter());
  } else if (CanUseHelps(true)) {
    PieceFilter border;
    border.flags = PieceFilter::kBorder;
    SetPieceFilter(border);
  }
}

void Puzzle::OpenFilterDialog() {
  if (CountPieces() == 0 || !CanUseHelps(false) || !HidePiecesOpts::ForPuzzle().DialogAllowed()) return;
  BoardRoles::Sounds().OpenFilterDialog(*this);
}
