/*
 * Animates a piece or picture between two window places. Step deletes the flight at its first
 * call, so a flight must come from new and its pointer is dead afterwards.
 */
#include "board/AniSprite.h"

#include "image/Image.h"
#include "puzzle/Piece.h"

AniSprite::AniSprite(Piece& piece, const PosInWin& from, const PosInWin& to, const Angle& angle, const KwAniParms&)
    : KwAnimator(kSprite), From(from), To(to), Turn(angle.Degrees()) {
  (void)piece;
}
AniSprite::AniSprite(const PosInWin& from, Image* picture, const Point&, const PosInWin& to, qint64 ms)
    : KwAnimator(kSprite), From(from), To(to) {
  // The flight takes the picture over, so the caller must not use or delete it after this call.
  delete picture;
  HoldMs = 0;
  Start(ms, 0);
}
AniSprite::~AniSprite() = default;
// The floor of 1 holds when the extras outweigh the duration: 300 - 100 - 250 gives 1, not -50.
qint64 AniSprite::FlightMs() const { return qMax<qint64>(1, Duration - ExtraMs - HoldMs); }
bool AniSprite::Step(bool) {
  delete this;
  return false;
}
void AniSprite::Draw(Painter&, WinKw*, const Rect&, const Point&) {}
Rect AniSprite::TurnArea(const Rect&, const Point&, double) { return Rect(); }

AniSprite* NewPieceFlight(Piece& piece, const PosInWin& from, const PosInWin& to, const Angle& angle,
                          const KwAniParms& parms) {
  auto* flight = new AniSprite(piece, from, to, angle, parms);
  flight->Flags |= AniSprite::kConnectAtEnd;
  return flight;
}
