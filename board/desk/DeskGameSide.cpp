// The hooks of the lower layers that only the desk can fill.

#include <algorithm>

#include "app/AppSeams.h"
#include "app/KwImgParms.h"
#include "app/graphics/Bkg.h"
#include "board/desk/DeskLayerHooks.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/TabletState.h"
#include "board/menus/DeskMenuBar.h"
#include "board/windows/AniSprite.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/MiniImage.h"
#include "image/Image.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Nails.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

WPuz* MainBoardWindow() { return PuzWindowOf(WinId(WinId::kMainBoard)); }

// ---- Hooks

void FlyNail(const Image& picture, const Point& hotSpot, const PosInWin& from, const PosInWin& to, int ms) {
  // The flight owns its copy of the picture and ends by itself.
  if (!from.id.GetWindow()) return;
  new AniSprite(from, picture.Clone(), hotSpot, to, ms);
}

Error LoadPuzzleTexture(const Bkg& bkg, Image** out, const ::Size& wanted) {
  (void)bkg;
  const Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || puzzle->puzzleFile.isEmpty()) return Error(IdNum(BagFile::ErrBagRead), String());
  return BagFile::LoadTexture(puzzle->puzzleFile, out, wanted);
}

::Size MainBoardSize() {
  const WPuz* board = MainBoardWindow();
  return board ? ::Size(board->width(), board->height()) : ::Size();
}

// The scale the current puzzle's pieces show its picture at: the shown
// picture against the picture the game works from.
float PuzzlePictureScale() {
  const Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || !puzzle->workingPicture || !puzzle->Picture()) return 1.0f;
  const int working = puzzle->workingPicture->Width();
  if (working <= 0 || puzzle->Picture()->Width() <= 0) return 1.0f;
  return float(puzzle->Picture()->Width()) / float(working);
}

// A picture drawn smaller than it was made loses its fine detail: the
// relief gives it a light unsharp mask, stronger the more it is reduced.
// At full size and above the relief keeps the plain defaults.
void ReliefForScale(KwImgParms& parms, float effectiveScale) {
  if (!(effectiveScale > 0.0f) || effectiveScale >= 1.0f) return;
  parms.sharpBox = 3;
  parms.sharpAmount = 1.0f + 0.6f * std::min(1.0f, 1.0f - effectiveScale);
}

// A board's background repaints every board window and mirror board; a
// tray's, its own window.
void RefreshBackground(const Bkg& bkg) {
  if (bkg.winId.IsBoard()) {
    BoardRoles::Repaint().InvalidateBoard();
    return;
  }
  if (WPuz* window = PuzWindowOf(bkg.winId)) window->InvalidateRect(Rect());
}

}  // namespace

void DeskLayerHooks::Install() {
  PuzzleSeams::nailFlyer = FlyNail;
  AppSeams::loadBagTexture = LoadPuzzleTexture;
  AppSeams::mainBoardSize = MainBoardSize;
  AppSeams::refreshBkgWindows = RefreshBackground;
  KwImgParms::SetScaleSource(PuzzlePictureScale);
  KwImgParms::SetBevelMaker(ReliefForScale);
}

void DeskLayerHooks::Remove() {
  if (PuzzleSeams::nailFlyer == FlyNail) PuzzleSeams::nailFlyer = nullptr;
  if (AppSeams::loadBagTexture == LoadPuzzleTexture) AppSeams::loadBagTexture = nullptr;
  if (AppSeams::mainBoardSize == MainBoardSize) AppSeams::mainBoardSize = nullptr;
  if (AppSeams::refreshBkgWindows == RefreshBackground) AppSeams::refreshBkgWindows = nullptr;
  KwImgParms::SetScaleSource(nullptr);
  KwImgParms::SetBevelMaker(nullptr);
}
