#include "board/desk/DeskRoles.h"

#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Puzzle.h"

Point DeskGeometry::PuzzleAreaTopLeft() {
  const WPuz* board = DeskRoles::MainBoardWindow();
  return board ? board->solutionFrame.TopLeft() : Point();
}

void DeskGeometry::ResetPuzzleArea() {
  if (WPuz* board = DeskRoles::MainBoardWindow()) board->solutionFrame = Rect();
  BoardLayout::Get().frameCorner = Point(WPuz::kUnset, WPuz::kUnset);
}

Rect DeskGeometry::SolutionFrame() {
  const WPuz* board = DeskRoles::MainBoardWindow();
  return board ? board->solutionFrame : Rect();
}

Rect DeskGeometry::NewSolutionFrame() {
  const WPuz* board = DeskRoles::MainBoardWindow();
  return board ? board->ComputeFrameRect(false) : Rect();
}

void DeskGeometry::SetSolutionFrame(const Rect& frame) {
  WPuz* board = DeskRoles::MainBoardWindow();
  if (!board) return;
  board->InvalidateRect(board->solutionFrame);
  board->solutionFrame = frame;
  board->InvalidateRect(frame);
}

Rect DeskGeometry::DeskRect() {
  const WPuz* board = DeskRoles::MainBoardWindow();
  return board ? Rect(0, 0, board->width(), board->height()) : Rect();
}

void DeskGeometry::RefitBoardFrame() {
  WPuz* board = DeskRoles::MainBoardWindow();
  if (!board) return;
  const QWidget* frame = board->window();
  if (frame && (frame->isMaximized() || frame->isFullScreen())) return;
  // The board may not shrink past the pieces lying at its right and bottom.
  board->UpdateMinSize(4 | 8, true);
}

float DeskGeometry::ScaleFactor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

Rect DeskGeometry::BoardVisibleRect() {
  const WPuz* board = DeskRoles::MainBoardWindow();
  if (!board) return Rect();
  const QRect visible = board->visibleRegion().boundingRect();
  return visible.isEmpty() ? Rect(0, 0, board->width(), board->height()) : Rect(visible);
}

// The base play size: the picture factor fitted to the board (a saved game
// keeps its own), times the piece scale. The game start applies the resize
// factor on top of it; a saved game's display factor follows the desk
// window here.
SizeF DeskGeometry::PictureSizeOnBoard(const Size& picture, bool preview, float pieceScale) {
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

bool DeskGeometry::FitRectInView(Rect& rect, WinId window) { return desk.ResolveOnSecoMons(rect, window); }

