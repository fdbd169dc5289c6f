/*
 * Switches anchoring on or off for all pieces and reports progress with anchored pieces taken into
 * account. The reports ask the player's option on each call, so anchored flags count only while it
 * is on.
 */
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

bool CanAnchor() {
  UserOptions* options = UserOptions::Current();
  // Without options the answer is no, whereas PlaceAnchoredPieces then allows anchoring.
  return options && options->canAnchor.GetBool();
}

}  // namespace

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

bool Puzzle::IsAnchoringOn() const { return CanAnchor() && !IsCompleted(); }

float Puzzle::GetPercentLinked() const {
  const bool anchoring = CanAnchor();
  qint64 total = 0;
  qint64 done = 0;
  for (int i = 0; i < CountPieces(); ++i) {
    const Piece* piece = GetPiece(i);
    const int n = piece->CountNeighbours();
    // Four pieces with two neighbours each total 8; one anchored piece without links adds 2,
    // giving 25 percent.
    total += n;
    // An anchored piece counts as fully linked before it touches a neighbour.
    done += (anchoring && piece->IsAnchored()) ? n : piece->CountLinks();
  }
  // An empty puzzle ends here, before the division by zero.
  if (total <= 0) return 0.0f;
  return float(100.0 * double(done) / double(total));
}

int Puzzle::CountAnchored() const {
  if (!CanAnchor()) return 0;
  int count = 0;
  for (int i = 0; i < CountPieces(); ++i)
    if (GetPiece(i)->IsAnchored()) ++count;
  return count;
}
