// Requests the puzzle runs when asked: highlighting the pieces the last
// drop linked, the automatic save, and rebuilding at a new scale.

#include <QtCore/QFileInfo>
#include <QtCore/QVariant>

#include "Ze4/obj/Macro.h"
#include "Ze4/obj/Value.h"
#include "Ze4/sys/System.h"
#include "app/KwApp.h"
#include "app/KwImgParms.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The save flag of an automatic save, the save macro's input.
constexpr unsigned kAutomaticSave = 0x10;
// Each next piece of the highlight starts up to this many ms later.
enum : int { kHiliteStepMs = 100 };

}  // namespace

void Puzzle::HiliteLinkedPieces() {
  for (int i = 0; i < highlight->Count(); ++i) {
    const IdxPiece index = highlight->GetIndex(i);
    Piece* piece = GetPiece(index);
    if (!piece) break;
    KwParms parms;
    parms.Set(kHiliteOptionStyle);
    parms.slot32 = i * Random(kHiliteStepMs);
    BoardRoles::Sprite().HighlightPiece(*piece, parms);
  }
  highlight = std::make_unique<Pieces>(this);
}

void Puzzle::AutoSave(int reasons) {
  if (!IsAutosaveReady() || !IsPlaying() || (state & StTryOut)) return;
  int wanted = (reasons & 1) ? 1 : 0;
  if (sprite) return;
  // No save yet in this game counts as long ago.
  if ((reasons & 2) && (lastSave.IsUnset() || lastSave.Elapsed() > AutoSaveIntervalMs)) ++wanted;
  if (reasons & 4) ++wanted;
  if (wanted == 0) return;

  KwApp* app = KwApp::Get();
  if (!app) return;
  const Value result = app->SaveMacro().Evaluate(Value(QVariant(kAutomaticSave)));
  Error failure = result.IsError() ? result.error : Error();
  if (failure.Check() || IsAutosaveFailureReported()) return;
  // Let go unlooked-at, it reaches the player; later failures of this game
  // stay quiet.
  const Error report(IdNum(ErrAutoSaveFailed), QFileInfo(savedGameFile).absolutePath());
  SetAutosaveFailureReported(true);
}

void Puzzle::ResizeTo(const KwImgParms* parms, float scale) {
  const float current = resizeFactor > 0 ? resizeFactor : 1.0f;
  if (scale == current && !parms) return;
  const KwImgParms relative(scale / current);
  Resize(this, parms ? *parms : relative);
  BoardRoles::Game().ResetMiniImageZoom();
}
