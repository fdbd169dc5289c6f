// The desk's answers for the picture's scale: the sizes of the board and
// desk windows, and the size a loaded picture takes on the board.

#include "board/DeskBoardSide.h"
#include "board/desk/DeskWindow.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Puzzle.h"

Size DeskBoardSide::BoardWindowSize() {
  const QWidget* board = WinId(WinId::kCurrentBoard).GetWindow();
  return board ? Size(board->width(), board->height()) : Size();
}

Size DeskBoardSide::DeskWindowSize() {
  const WKwDesk* window = WKwDesk::Get();
  return window ? Size(window->width(), window->height()) : Size();
}

// The base play size: the picture factor fitted to the board (a saved game
// keeps its own), times the piece scale. The game start applies the resize
// factor on top of it; a saved game's display factor follows the desk
// window here.
SizeF DeskBoardSide::PictureSizeOnBoard(const Size& picture, bool preview, float pieceScale) {
  Puzzle* puzzle = Puzzle::Current();
  float factor = 1.0f;
  if (!puzzle) {
    factor = 1.0f;
  } else if (preview) {
    factor = puzzle->FitPictureFactor(picture, Size());
  } else if (!puzzle->IsSavedGame()) {
    puzzle->PlaySize(pieceScale, true, picture);
    factor = puzzle->savedPictureFactor;
  } else {
    puzzle->PlaySize(puzzle->resizeFactor, false, picture);
    factor = puzzle->savedPictureFactor;
  }
  return SizeF(float(picture.x) * factor * pieceScale, float(picture.y) * factor * pieceScale);
}
