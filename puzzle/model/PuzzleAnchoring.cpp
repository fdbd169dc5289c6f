#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

void Puzzle::SetAnchoring(bool on) {
  for (IdxPiece i = 0; i < CountPieces(); ++i) GetPiece(i)->ReleaseAnchoredImage();
  if (on) {
    KwParms quiet;
    quiet.Set(KwParms::kNoHighlight);
    for (IdxPiece i = 0; i < CountPieces(); ++i) {
      Pieces group(this, GetPiece(i));
      group.SnapToHome(quiet);
    }
  } else {
    for (IdxPiece i = 0; i < CountPieces(); ++i) GetPiece(i)->SetAnchored(false);
  }
}
