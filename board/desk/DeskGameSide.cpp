// The hooks of the lower layers that only the desk can fill.

#include "app/AppSeams.h"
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

// Looked up afresh at each call and not kept, as the board can come and go while the hooks stay
// installed; callers test for null.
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
  // Without a current puzzle, or with one that has no file, there is nothing to read from. The
  // read error is returned and the output pointer stays untouched.
  if (!puzzle || puzzle->puzzleFile.isEmpty()) return Error(IdNum(BagFile::ErrBagRead), String());
  // The texture comes from the current puzzle's file, whichever background asks for it.
  return BagFile::LoadTexture(puzzle->puzzleFile, out, wanted);
}

Error StorePuzzleTexture(const String& path, const ByteArray& bytes) {
  BagFile file(path, true);
  if (file.OpenFailed()) return Error(IdNum(BagFile::ErrBagWrite), path);
  Error put = file.PutBlob(BagFile::BlobTexture, bytes);
  // A failed write returns its own error. Otherwise the result of closing is the answer, so an
  // error that shows up only then still reaches the caller.
  if (!put.IsOk()) return put;
  return file.Close();
}

::Size MainBoardSize() {
  const WPuz* board = MainBoardWindow();
  return board ? ::Size(board->width(), board->height()) : ::Size();
}

// A board's background repaints every board window and mirror board; a
// tray's, its own window.
void RefreshBackground(const Bkg& bkg) {
  if (bkg.winId.IsBoard()) {
    BoardRoles::Repaint().InvalidateBoard();
    return;
  }
  // A tray without a window has nothing to repaint.
  if (WPuz* window = PuzWindowOf(bkg.winId)) window->InvalidateRect(Rect());
}

}  // namespace

// The lower layers call these functions through plain global pointers, so that they need not know
// the desk. Installing overwrites whatever a pointer held before.
void DeskLayerHooks::Install() {
  PuzzleSeams::nailFlyer = FlyNail;
  AppSeams::loadBagTexture = LoadPuzzleTexture;
  AppSeams::storeBagTexture = StorePuzzleTexture;
  AppSeams::mainBoardSize = MainBoardSize;
  AppSeams::refreshBkgWindows = RefreshBackground;
}

// Each pointer is cleared only while it still holds the function set by Install, so a later
// replacement survives. If mainBoardSize was given another function in the meantime, it keeps that
// one while the other four become null. Functions added to Install need their line here too, or
// the pointer stays set after the removal.
void DeskLayerHooks::Remove() {
  if (PuzzleSeams::nailFlyer == FlyNail) PuzzleSeams::nailFlyer = nullptr;
  if (AppSeams::loadBagTexture == LoadPuzzleTexture) AppSeams::loadBagTexture = nullptr;
  if (AppSeams::storeBagTexture == StorePuzzleTexture) AppSeams::storeBagTexture = nullptr;
  if (AppSeams::mainBoardSize == MainBoardSize) AppSeams::mainBoardSize = nullptr;
  if (AppSeams::refreshBkgWindows == RefreshBackground) AppSeams::refreshBkgWindows = nullptr;
}
