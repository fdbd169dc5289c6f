#include "board/desk/KwAppDesk.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>

#include "Ze4/sys/System.h"
#include "Ze4/win/window/Window.h"
#include "app/AppSeams.h"
#include "app/SecoMonsUpdateLock.h"
#include "app/graphics/Bkg.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"
#include "board/desk/AutoPlayer.h"
#include "board/desk/DeskLayerHooks.h"
#include "board/desk/DeskRoles.h"
#include "board/dialogs/BkgChooserInstall.h"
#include "board/input/KeyMover.h"
#include "board/input/Sprite.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/WarningWindow.h"
#include "puzzle/model/BoardRoles.h"

namespace {

int ClassMarker = 0;
// The registration slot; the first desk takes it.
KwAppDesk* deskSlot = nullptr;
// The plain pointer through which the board, the trays and the loupe reach
// the desk.
KwAppDesk* theDesk = nullptr;

// The last update lock flushes what the board windows gathered meanwhile.
void FlushSecoMons(int mode) { KwAppDesk::UpdateSecoMons(SecoMonUpdate::Flush(mode)); }

Point SystemPointer() { return Point(QCursor::pos()); }

}  // namespace

Point (*KwAppDesk::pointerPos)() = SystemPointer;

Point KwAppDesk::PointerOnScreen() { return pointerPos ? pointerPos() : SystemPointer(); }

// The sprite reads the value where it has always kept it.
int& KwAppDesk::SpriteShadowOverride() { return Sprite::shadowSizeOverride; }
int (*KwAppDesk::keyModifiers)() = KeyboardModifiers;

KwAppDesk::KwAppDesk() : registration(&deskSlot, this), puzzle(std::make_unique<Puzzle>()) {
  SecoMonList.SetOwnsItems(false);
  theDesk = this;
  DeskWindows::SetCurrent(&windows);
  SetRotateMenu(&rotateGrMenu);
  SecoMonsUpdateLock::SetFlusher(FlushSecoMons);
  Puzzle::SetCurrent(puzzle.get());
  // The board window finds its background through the puzzle it shows.
  Bkg::puzzleBkg = &puzzle->background;
  boardRoles = std::make_unique<DeskRoles>(*this);
  BoardRoles::Install(boardRoles->Set());
  animators = new AnimatorList;
  AnimatorList::SetCurrent(animators);
  RebuildBoardKeys();
  AppSeams::warningMaker = &WWarn::Make;
  UpdateKeyMover();
  InstallBkgChooser();
  DeskLayerHooks::Install();
}

KwAppDesk::~KwAppDesk() {
  // The player sends its events to the desk's windows.
  StopAutoPlayer();
  // The trays' windows go while the desk they enter themselves in is whole.
  windows.trays.Clear();
  if (AppSeams::warningMaker == &WWarn::Make) AppSeams::warningMaker = nullptr;
  delete animators;
  animators = nullptr;
  // The end's last dispatches may still start a game (the start-up load
  // comes due there), and with it a colour grouping that reads its pieces:
  // it is stopped and joined through the board side that made it, before
  // that side goes and the puzzle frees the pieces.
  if (puzzle) puzzle->StopColourGrouping();
  DeskLayerHooks::Remove();
  BoardRoles::Install(BoardRoleSet());
  boardRoles.reset();
  // Nothing posted now would be delivered: the puzzle's close posts its
  // reset only while the application goes on.
  SetTerminating(true);
  // The puzzle goes first: its Close still reads the application.
  Puzzle::SetCurrent(nullptr);
  if (Bkg::puzzleBkg == &puzzle->background) Bkg::puzzleBkg = nullptr;
  puzzle.reset();
  loupe.reset();
  SecoMonsUpdateLock::SetFlusher(nullptr);
  SetRotateMenu(nullptr);
  SecoMonList.Clear();
  if (DeskWindows::Current() == &windows) DeskWindows::SetCurrent(nullptr);
  if (theDesk == this) theDesk = nullptr;
}

KwAppDesk* KwAppDesk::Get() { return theDesk; }

const void* KwAppDesk::ClassTag() const { return &ClassMarker; }

void KwAppDesk::End() {
  // The automatic player sends its events to the windows the end deletes,
  // and the colour grouping reads the game's pieces: both stop, and their
  // threads are joined, before anything of the game or the desk goes.
  StopAutoPlayer();
  if (puzzle) puzzle->StopColourGrouping();
  // The animators work on windows that the end deletes, the loupe first:
  // they reach their end state and go before any of them.
  if (animators) {
    FinishAnimators(*animators, 100);
    animators->DeleteAll();
  }
  // The property animations get their finishing pass while their targets
  // still exist.
  AnimationDriver::Shutdown();
  loupe.reset();
  KwApp::End();
}

QWidget* KwAppDesk::DialogParent() { return DialogParent(MainWindow()); }

QWidget* KwAppDesk::DialogParent(QWidget* proposed) {
  if (gallery && gallery->isVisible()) return gallery.data();
  return proposed;
}

void KwAppDesk::SetLoupe(std::unique_ptr<Loupe> made) { loupe = std::move(made); }

WPuz* KwAppDesk::MainBoard() const {
  for (int i = 0; i < SecoMonList.Count(); ++i)
    if (SecoMonList.At(i)->GetWinId() == WinId(WinId::kMainBoard)) return SecoMonList.At(i);
  return nullptr;
}

WPuz* KwAppDesk::CommandWindow(bool useTray) {
  WPuz* window = dynamic_cast<WPuz*>(QApplication::activeWindow());
  if (useTray)
    if (Tray* tray = FirstOpenTray())
      if (auto* trayWindow = dynamic_cast<WPuz*>(tray->GetWindow())) window = trayWindow;
  return window ? window : MainBoard();
}

Tray* KwAppDesk::FirstOpenTray() {
  for (int i = 0; i < trayOrder.Count(); ++i)
    if (Tray* tray = FindTrayById(windows.trays, trayOrder.At(i)))
      if (!tray->IsMinimized() || (tray->flags & Tray::kSecondState)) return tray;
  return nullptr;
}

void KwAppDesk::MoveTrayInOrder(int tray, int position) {
  for (int i = 0; i < trayOrder.Count(); ++i)
    if (trayOrder.At(i) == tray) {
      trayOrder.Remove(i);
      break;
    }
  if (position >= 0) trayOrder.insert(qMin(position, trayOrder.Count()), tray);
  if (loupe) loupe->RefreshOnSecoMons();
}

Point KwAppDesk::MinimizedTrayPos(int trayIndex) {
  int n = windows.trays.Count();
  int k = trayIndex;
  if (User().hideEmptyTrays.GetBool()) {
    n = 0;
    k = 0;
    for (int i = 0; i < windows.trays.Count(); ++i) {
      if (windows.trays.At(i)->count <= 0) continue;
      ++n;
      if (i < trayIndex) ++k;
    }
  }
  const Rect board = WinId(WinId::kMainBoard).ScreenRect();
  const float f = Scaling().Factor();
  const float button = 26.0f * f;
  const float x = float(board.Right()) - (button + 2.0f) * float(n - k);
  const float y = float(board.Bottom()) - button - 2.0f;
  return Point(int(x), int(y));
}

Application* CreateApplication(AppCreateRecord& record) {
  record.stop = false;
  return new KwAppDesk;
}

WPuz* KwAppDesk::BoardWindowAt(const Point& screenPos, bool skipMinimized) {
  return PuzWindowOf(WinIdAtScreenPos(PosInWin(screenPos, WinId::kScreen), skipMinimized));
}
