/*
 * Collects piece moves and marks a highlighted piece as animators. Both classes delete themselves
 * in their first Step and return false, so they must be made with new and not touched after that
 * call.
 */
#include "board/PieceAnimators.h"

#include "image/Image.h"
#include "puzzle/GameEvents.h"
#include "puzzle/Piece.h"
#include "puzzle/Puzzle.h"

int AniMovePieces::flyInChoice = -1;

AniMovePieces::AniMovePieces() : Animator(kMovePieces) {}
AniMovePieces::~AniMovePieces() = default;
// One move has the same index in all three lists, so they must grow together. Delays and Durations
// get no entry here, though Clear empties them too.
void AniMovePieces::Add(IdxPiece piece, const Point& from, const Point& to) {
  PieceIdx.append(piece);
  FromPos.append(from);
  ToPos.append(to);
}
void AniMovePieces::Clear() {
  PieceIdx.clear();
  FromPos.clear();
  ToPos.clear();
  Delays.clear();
  Durations.clear();
}
void AniMovePieces::Run(WinId target, qint64 ms) { Start(ms, 0), TargetWin = target; }
bool AniMovePieces::IsAlive() { return Puzzle::IsPlaying(Puzzle::Current()); }
bool AniMovePieces::Step(bool) {
  delete this;
  return false;
}

AniHilitePiece::AniHilitePiece(int mode, IdxPiece piece) : KwAnimator(kHilitePiece), PieceIdx(piece), Mode(mode) {}
AniHilitePiece::~AniHilitePiece() { delete Glow; }
void AniHilitePiece::Init(const QVector<qint32>&) {}
float AniHilitePiece::OpacityAt(qint64) const { return 0; }
bool AniHilitePiece::Step(bool) {
  delete this;
  return false;
}
void AniHilitePiece::Draw(Painter&, WinKw*, const Rect&, const Point&) {}

// The caller must not keep the returned pointer past the first step.
AniHilitePiece* StartHilite(Piece& piece, const KwParms&) { return new AniHilitePiece(0, piece.GetIndex()); }
