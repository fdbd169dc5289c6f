#include "board/desk/DeskRoles.h"

#include <QtWidgets/QLayout>

#include "Ze4/obj/EvnCommand.h"
#include "app/graphics/Bkg.h"
#include "board/desk/DeskScatter.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "board/menus/DeskMenuBar.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/MiniImage.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Beyond the completed frame's drawn band, what its repaint takes in.
constexpr int kCompletedBandSlack = 4;

// The mini image's rectangle at a place, at the size the board paints it
// before any adjustment to the frame.
Rect MiniImageAt(const Point& place) {
  const Puzzle* puzzle = Puzzle::Current();
  const Image* picture = puzzle ? (puzzle->workingPicture ? puzzle->workingPicture.get() : puzzle->Picture()) : nullptr;
  if (!picture) return Rect();
  return Rect(place, Size(int(float(picture->Width()) * 0.5f) + 2, int(float(picture->Height()) * 0.5f) + 2));
}

}  // namespace

void DeskGameWindows::CloseMirrorBoards() { desk.OpenSecoMons(false); }

void DeskGameWindows::SetUpMirrorBoards(bool on) { desk.OpenSecoMons(on); }

void DeskGameWindows::LayOutPuzzleArea(bool sizeOnly) {
  WPuz* board = DeskRoles::MainBoardWindow();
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

void DeskGameWindows::PlaceMiniImageAtStart() {
  WPuz* board = DeskRoles::MainBoardWindow();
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

void DeskGameWindows::PrepareDeskForGame(bool showActionBar) {
  WKwDesk* window = WKwDesk::Get();
  if (!window) return;
  window->RestoreFromMinimised();
  window->ShowAcBar(showActionBar);
  if (DeskMenuBar* bar = window->MenuBar()) bar->Build(true);
}

void DeskGameWindows::EnsureDefaultBackground(Puzzle& puzzle) {
  Bkg& background = puzzle.background;
  // A puzzle file that named no texture leaves the background empty: it
  // takes the player's default for puzzles, or the built-in one.
  if (background.tex.kind != TexId::Unknown) return;
  background.Reset(false);
  background.Changed();
}

void DeskGameWindows::PostBoardCommand(int cmd, qint64 param) {
  if (WPuz* board = DeskRoles::MainBoardWindow()) PostCommand(board, IdNum(cmd), param, 0);
}

void DeskGameWindows::ResetMiniImageZoom() {
  WImage* mini = desk.miniImage.data();
  if (!mini || !mini->isVisible()) return;
  mini->SetScale(1.0f);
  mini->update();
}

int DeskGameWindows::Scatter(Puzzle& puzzle, const ScatterParms& parms) { return DeskScatter::Scatter(puzzle, parms); }

// A new game gets a mini-image window of its own, hidden until the player
// asks for it; the old one showed the previous picture at its scale.
void DeskGameWindows::ReplaceMiniImage() {
  KwAppDesk* desk = KwAppDesk::Get();
  if (!desk) return;
  if (desk->miniImage) delete desk->miniImage.data();
  if (Window* deskWindow = desk->DeskWindow()) new WImage(deskWindow, true);  // the desk's window owns it
}

void DeskGameWindows::BringIntoView(Piece& piece) { KwSprite::EnsureVisible(piece); }

void DeskGameWindows::ClearLastCapturePath() {
  if (KwAppDesk* desk = KwAppDesk::Get()) desk->CaptureName = String();
}
