// The desk's answers about the main board's puzzle area (its solution
// frame) at a game's start and end and in the re-rendering, the mini
// image's first place, and the box of the board's clock.

#include <QtWidgets/QLayout>

#include "board/DeskBoardSide.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Beyond the completed frame's drawn band, what its repaint takes in.
constexpr int kCompletedBandSlack = 4;

WPuz* Board() { return PuzWindowOf(WinId(WinId::kMainBoard)); }

// The mini image's rectangle at a place, at the size the board paints it
// before any adjustment to the frame.
Rect MiniImageAt(const Point& place) {
  const Puzzle* puzzle = Puzzle::Current();
  const Image* picture = puzzle ? (puzzle->workingPicture ? puzzle->workingPicture.get() : puzzle->Picture()) : nullptr;
  if (!picture) return Rect();
  return Rect(place, Size(int(float(picture->Width()) * 0.5f) + 2, int(float(picture->Height()) * 0.5f) + 2));
}

}  // namespace

// ---- The puzzle area

Point DeskBoardSide::PuzzleAreaTopLeft() {
  const WPuz* board = Board();
  return board ? board->solutionFrame.TopLeft() : Point();
}

void DeskBoardSide::ResetPuzzleArea() {
  if (WPuz* board = Board()) board->solutionFrame = Rect();
  BoardLayout::Get().frameCorner = Point(WPuz::kUnset, WPuz::kUnset);
}

void DeskBoardSide::LayOutPuzzleArea(bool sizeOnly) {
  WPuz* board = Board();
  if (!board) return;
  // The desk may just have shown or hidden its bars: the board takes its
  // new size before the frame is placed in it.
  if (QLayout* layout = board->window()->layout()) layout->activate();
  Rect frame = board->ComputeFrameRect(false);
  if (frame.IsNull()) return;
  // A frame the player moved, or one the game keeps, stays at its corner;
  // a corner is only known once a frame was placed or read back.
  const Puzzle* puzzle = Puzzle::Current();
  const Rect old = board->solutionFrame;
  const bool moved = puzzle && puzzle->solutionFrameMoved;
  if (moved || (sizeOnly && old.width > 0 && old.height > 0)) frame.MoveTo(old.TopLeft());
  // The completed puzzle's frame is drawn around the area: the area keeps
  // that band inside the board (a frame saved on a larger board too).
  const int band = puzzle ? puzzle->GetFrameMargin(frame) + kCompletedBandSlack : 0;
  Rect outer = frame;
  outer.Inflate(2 * band, 2 * band, Rect::kInflateCentre);
  outer.FitInto(Rect(0, 0, board->width(), board->height()), false, false);
  frame.MoveTo(outer.x + band, outer.y + band);
  board->InvalidateRect(old);
  board->solutionFrame = frame;
  board->InvalidateRect(frame);
}

void DeskBoardSide::PlaceMiniImageAtStart() {
  WPuz* board = Board();
  if (!board) return;
  board->miniImagePos = Point(0, 0);
  const Rect frame = board->solutionFrame;
  const Rect top = MiniImageAt(Point(0, 0));
  if (top.IsNull()) return;
  const Point low(0, board->height() - top.height);
  const Rect bottom = MiniImageAt(low);
  const double atTop = top.Intersects(frame) ? double(top.Intersection(frame).Area()) : 0.0;
  const double atBottom = bottom.Intersects(frame) ? double(bottom.Intersection(frame).Area()) : 0.0;
  if (0.9 * atTop > atBottom) board->miniImagePos = low;
}

// ---- The solution frame of the re-rendering

Rect DeskBoardSide::SolutionFrame() {
  const WPuz* board = Board();
  return board ? board->solutionFrame : Rect();
}

Rect DeskBoardSide::NewSolutionFrame() {
  const WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard));
  return board ? board->ComputeFrameRect(false) : Rect();
}

void DeskBoardSide::SetSolutionFrame(const Rect& frame) {
  WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard));
  if (!board) return;
  board->InvalidateRect(board->solutionFrame);
  board->solutionFrame = frame;
  board->InvalidateRect(frame);
}

Rect DeskBoardSide::DeskRect() {
  const WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard));
  return board ? Rect(0, 0, board->width(), board->height()) : Rect();
}

void DeskBoardSide::InvalidateClock() {
  if (WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard))) board->InvalidateRect(board->ClockRect());
}
