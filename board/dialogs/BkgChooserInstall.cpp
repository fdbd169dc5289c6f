/*
 * Opens the background dialog for a board window or for the frame of the current puzzle. Both
 * openers are reached through the pointers InstallBkgChooser sets, so it has to run before either
 * is used.
 */
#include "board/dialogs/BkgChooserInstall.h"

#include "app/graphics/Bkg.h"
#include "board/desk/BoardSeams.h"
#include "board/dialogs/WBkg.h"
#include "board/input/BoardPointer.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Puzzle.h"

namespace {

Image* PuzzlePicture() {
  Puzzle* puzzle = Puzzle::Current();
  return puzzle && puzzle->workingPicture ? puzzle->workingPicture.get() : nullptr;
}

void OpenBkgChooser(QWidget* parent, WPuz& window) {
  Bkg* background = Bkg::OfWin(window.GetWinId());
  if (!background) return;
  // A parent that is null or no Object fails the cast, and the board window becomes the owner.
  Object* owner = dynamic_cast<Object*>(parent);
  WBkg::Run(owner ? owner : &window, *background, PuzzlePicture(), false);
}

// The frame round a completed puzzle belongs to the puzzle's background,
// drawn in the window that was pressed.
void OpenFrameBackground(WPuz& window) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return;
  puzzle->background.winId = window.GetWinId();
  WBkg::Run(&window, puzzle->background, nullptr, true);
}

}  // namespace

void InstallBkgChooser() {
  BoardSeams::openBkgChooser = &OpenBkgChooser;
  PointerHooks().openFrameBackground = &OpenFrameBackground;
}
