// The warning when the player asks to turn a piece of a puzzle that forbids
// turning. Main thread only.

#include "app/KwApp.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/SoundsAndNotices.h"

bool Puzzle::WarnNoRotation(Piece* piece) {
  if (!IsNoRotable()) return false;
  const KwApp* app = KwApp::Get();
  // The gift player keeps its own answer, so that a player who ticked the
  // box in the full game still sees the warning in a gift.
  const bool gift = app && app->IsGiftPlayer();
  BoardRoles::Sounds().ShowWarning(IdNum(gift ? TextNoRotationGift : TextNoRotation),
                               String(gift ? "GiftWarnNoRota" : "WarnNoRota"), piece);
  state |= StRotationWarned;
  return true;
}
