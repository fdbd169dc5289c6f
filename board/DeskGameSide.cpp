// The desk's answers at the start of a game, at the end of a drop, for the
// board's fade and for the halos of anchored pieces, and the hooks of the
// lower layers that only the desk can fill.

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>

#include "Ze4/obj/EvnCommand.h"
#include "app/AppSeams.h"
#include "app/KwImgParms.h"
#include "app/graphics/Bkg.h"
#include "board/AniSprite.h"
#include "board/BoardWindows.h"
#include "board/DeskBoardSide.h"
#include "board/DeskMenuBar.h"
#include "board/DeskWindow.h"
#include "board/KwAppDesk.h"
#include "board/MiniImage.h"
#include "board/TabletState.h"
#include "image/Image.h"
#include "puzzle/BagFile.h"
#include "puzzle/Nails.h"
#include "puzzle/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

// The application's busy flag of a board fade at a change of puzzle; the
// board clears it when that fade ends.
constexpr int kBusyPuzzleChangeFade = 1;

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
    BoardSide::Get().InvalidateBoard();
    return;
  }
  if (WPuz* window = PuzWindowOf(bkg.winId)) window->InvalidateRect(Rect());
}

}  // namespace

void DeskBoardSide::InstallHooks() {
  PuzzleSeams::nailFlyer = FlyNail;
  AppSeams::loadBagTexture = LoadPuzzleTexture;
  AppSeams::mainBoardSize = MainBoardSize;
  AppSeams::refreshBkgWindows = RefreshBackground;
  KwImgParms::SetScaleSource(PuzzlePictureScale);
  KwImgParms::SetBevelMaker(ReliefForScale);
}

void DeskBoardSide::RemoveHooks() {
  if (PuzzleSeams::nailFlyer == FlyNail) PuzzleSeams::nailFlyer = nullptr;
  if (AppSeams::loadBagTexture == LoadPuzzleTexture) AppSeams::loadBagTexture = nullptr;
  if (AppSeams::mainBoardSize == MainBoardSize) AppSeams::mainBoardSize = nullptr;
  if (AppSeams::refreshBkgWindows == RefreshBackground) AppSeams::refreshBkgWindows = nullptr;
  KwImgParms::SetScaleSource(nullptr);
  KwImgParms::SetBevelMaker(nullptr);
}

// ---- Game start

void DeskBoardSide::PrepareDeskForGame(bool showActionBar) {
  WKwDesk* window = WKwDesk::Get();
  if (!window) return;
  window->RestoreFromMinimised();
  window->ShowAcBar(showActionBar);
  if (DeskMenuBar* bar = window->MenuBar()) bar->Build(true);
}

void DeskBoardSide::FocusBoard() {
  if (WPuz* board = MainBoardWindow()) board->setFocus(Qt::OtherFocusReason);
}

void DeskBoardSide::EnsureDefaultBackground(Puzzle& puzzle) {
  Bkg& background = puzzle.background;
  // A puzzle file that named no texture leaves the background empty: it
  // takes the player's default for puzzles, or the built-in one.
  if (background.tex.kind != TexId::Unknown) return;
  background.Reset(false);
  background.Changed();
}

void DeskBoardSide::PostBoardCommand(int cmd, qint64 param) {
  if (WPuz* board = MainBoardWindow()) PostCommand(board, IdNum(cmd), param, 0);
}

// ---- The drop's end

void DeskBoardSide::FinishDrop(WinId window) {
  if (WPuz* board = PuzWindowOf(window)) {
    board->RepaintNow();
    if (QWidget::mouseGrabber() == board) board->releaseMouse();
  }
  // The carried group hid the pointer on whichever board it crossed.
  for (int i = 0; i < desk.SecoMonList.Count(); ++i) {
    WPuz* mirror = desk.SecoMonList.At(i);
    if (mirror && mirror->IsFurtherBoard()) mirror->UpdateCursor(0, false);
  }
}

void DeskBoardSide::RefitBoardFrame() {
  WPuz* board = MainBoardWindow();
  if (!board) return;
  const QWidget* frame = board->window();
  if (frame && (frame->isMaximized() || frame->isFullScreen())) return;
  // The board may not shrink past the pieces lying at its right and bottom.
  board->UpdateMinSize(4 | 8, true);
}

void DeskBoardSide::UpdateGraphicMenus() {
  TabletState::UpdateMenu();
}

void DeskBoardSide::CloseGraphicMenus() {
  // A closed menu stays as it is: closing animates.
  GrMenu& menu = desk.RotateGrMenu();
  if (menu.IsOpen()) menu.Close();
  TabletState::Get().Set(TabletState::kMenuState1, false);
}

void DeskBoardSide::RebuildBoardMenu() { desk.FillRotateMenu(); }

void DeskBoardSide::PlaySound(int slot) { desk.PlaySound(slot); }

// ---- Fade, frame and backdrop

void DeskBoardSide::SetFadeFlag(bool on) {
  WPuz* board = MainBoardWindow();
  if (!board) return;
  board->flags = on ? quint16(board->flags | WPuz::kPuzzleChangeFade) : quint16(board->flags & ~WPuz::kPuzzleChangeFade);
  desk.SetBusy(kBusyPuzzleChangeFade, on);
}

void DeskBoardSide::FadeBoard(int ms) {
  if (WPuz* board = MainBoardWindow()) board->StartCrossFade(ms);
}

void DeskBoardSide::RepaintSolutionFrame() {
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->RepaintFrame(true);
}

void DeskBoardSide::PaintBoardUnder(WinId window, Painter& painter, const Rect& area, const Point& offset) {
  WPuz* board = PuzWindowOf(window);
  if (!board) return;
  // Raised, the board's paint stops before the halos: building one never
  // builds or draws another.
  ++WPuz::haloBuilding;
  board->DrawPieces(painter, area, offset);
  --WPuz::haloBuilding;
}

// ---- Windows

float DeskBoardSide::ScaleFactor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

Rect DeskBoardSide::BoardVisibleRect() {
  const WPuz* board = MainBoardWindow();
  if (!board) return Rect();
  const QRect visible = board->visibleRegion().boundingRect();
  return visible.isEmpty() ? Rect(0, 0, board->width(), board->height()) : Rect(visible);
}

void DeskBoardSide::CloseAuxWindow() {
  if (desk.miniImage) desk.miniImage->Hide();
}

void DeskBoardSide::ResetMiniImageZoom() {
  WImage* mini = desk.miniImage.data();
  if (!mini || !mini->isVisible()) return;
  mini->SetScale(1.0f);
  mini->update();
}

void DeskBoardSide::WaitForWindows(int ms) {
  QElapsedTimer waited;
  waited.start();
  do QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
  while (waited.elapsed() < ms);
}
