/*
 * Moves a tray between minimised, open and maximised by changing its flags and then building a
 * fresh window that reads them. The state methods save the old window's rectangle while it still
 * exists, set the flags, call BuildWindow and then bring focus, the shown loupe and a carried
 * group in line with the new window. openRect and minimizedRect belong to the tray, so they carry
 * geometry from one window to the next. BuildWindow deletes the old window, so a window pointer
 * taken before it is dead afterwards.
 */
#include "board/trays/Tray.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/System.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/Loupe.h"
#include "puzzle/model/Puzzle.h"

namespace {

KwAppDesk* Desk() { return KwAppDesk::Get(); }

// Without current options a setting reads as false, so empty trays stay visible and several may be
// open.
bool Setting(Option UserOptions::*option) {
  UserOptions* options = UserOptions::Current();
  return options && (options->*option).GetBool();
}

float Factor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

// The union of every screen; -1 asks the list for it.
Rect AllScreens() { return System::Get() ? System::Get()->ScreenList().ScreenRect(-1) : Rect(); }

// The screen that overlaps the rectangle most; screen 0 when none does.
Rect MostOverlappedScreen(const Rect& rect) {
  if (!System::Get()) return Rect();
  Screens& screens = System::Get()->ScreenList();
  int best = 0;
  qint64 bestArea = 0;
  for (int i = 0; i < screens.Count(); ++i) {
    const Rect overlap = screens.ScreenRect(i).Intersection(rect);
    const qint64 area = qint64(overlap.width) * overlap.height;
    // Both sides are tested as well as the area, because two negative sides would multiply to a
    // positive one: -10 by -20 gives 200.
    if (overlap.width > 0 && overlap.height > 0 && area > bestArea) {
      best = i;
      bestArea = area;
    }
  }
  return screens.ScreenRect(best);
}

// Skips empty slots, trays that are no BoardTray and self, so act needs no checks of its own.
template <class F>
void ForOtherTrays(const BoardTray& self, F&& act) {
  KwAppDesk* desk = Desk();
  if (!desk) return;
  TrayList& trays = desk->Windows().trays;
  for (int i = 0; i < trays.Count(); ++i)
    if (BoardTray* other = BoardTray::Of(trays.At(i)); other && other != &self) act(*other);
}

// The screen rectangle in the coordinates of the widget's parent; a
// top-level widget is placed in screen coordinates.
QRect InParent(const QWidget& widget, const Rect& screenRect) {
  QPoint at = screenRect.TopLeft().ToQPoint();
  if (!widget.isWindow() && widget.parentWidget()) at = widget.parentWidget()->mapFromGlobal(at);
  return QRect(at, QSize(screenRect.width, screenRect.height));
}

// Keeps the loupe from painting while a tray's window is rebuilt under it;
// a floating-only guard leaves a docked loupe painting, since the rebuild
// cannot move under it.
class LoupeSuspension {
 public:
  explicit LoupeSuspension(bool onlyWhileFloating) {
    KwAppDesk* desk = Desk();
    Loupe* found = desk ? desk->GetLoupe() : nullptr;
    // The suspended loupe is remembered, so the destructor lowers exactly the count raised here
    // even if the loupe is docked or undocked in between.
    if (found && (!onlyWhileFloating || !found->IsDocked())) {
      loupe = found;
      ++loupe->suspend;
    }
  }
  ~LoupeSuspension() {
    if (loupe) --loupe->suspend;
  }
  LoupeSuspension(const LoupeSuspension&) = delete;
  LoupeSuspension& operator=(const LoupeSuspension&) = delete;

 private:
  Loupe* loupe = nullptr;
};

Loupe* ShownLoupe() {
  KwAppDesk* desk = Desk();
  Loupe* loupe = desk ? desk->GetLoupe() : nullptr;
  return loupe && loupe->IsShown() ? loupe : nullptr;
}

// A carried group is drawn by the windows it stands over; a tray window that
// came or went changes which those are.
void RedrawCarriedGroup() {
  Puzzle* puzzle = Puzzle::Current();
  KwSprite* sprite = puzzle ? puzzle->sprite : nullptr;
  if (sprite && !sprite->IsHidden()) Sprite::RepaintOnBoards(Sprite::WithLoupe(sprite->ScreenRect(true)), false);
}

// The pointer's position in the given window's own coordinates.
PosInWin PointerIn(const WPuz& window) {
  // With the pointer at (500, 300) and the window's content starting at (420, 250), the result is
  // (80, 50).
  return PosInWin(KwAppDesk::PointerOnScreen() - Point(window.mapToGlobal(QPoint(0, 0))), window.GetWinId());
}

}  // namespace

BoardTray::BoardTray(int number) : Tray(number) {
  openRect = DefaultRect(number);
  flags |= kMinimized;
}

BoardTray* BoardTray::Create(int number) {
  KwAppDesk* desk = Desk();
  if (!desk) return nullptr;
  auto* tray = new BoardTray(number);
  // In the list first: the window takes its style from the tray's state.
  desk->Windows().trays.Add(tray);
  tray->BuildWindow(true);
  return tray;
}

BoardTray::~BoardTray() { delete window.data(); }

WTray* BoardTray::TrayWindow() const { return dynamic_cast<WTray*>(window.data()); }

// HideForMaximized(false) acts only on windows that carry its mark, so a window never hidden for a
// maximised tray is left as it is.
void BoardTray::ShowHiddenForMaximized() {
  ForOtherTrays(*this, [](BoardTray& other) {
    if (WTray* view = other.TrayWindow()) view->HideForMaximized(false);
  });
}

void BoardTray::SaveGeometry() {
  WTray* view = TrayWindow();
  if (!view) return;
  if (IsOpen())
    openRect = view->ScreenRect();
  else if (IsMinimized())
    minimizedRect.MoveTo(Point(view->frameGeometry().topLeft()));
}

void BoardTray::Minimize(bool quiet) {
  if (IsOpen() && TrayWindow()) openRect = TrayWindow()->ScreenRect();
  LoupeSuspension suspension(true);
  // Set before the build, which picks the geometry from it. kMaximized is not cleared, so a tray
  // minimised from full screen carries both flags until Open removes them; BuildWindow therefore
  // tests for minimised first.
  flags |= kMinimized;
  BuildWindow(quiet);
  KwAppDesk* desk = Desk();
  if (desk && Setting(&UserOptions::hideEmptyTrays)) desk->PlaceTrays();
  if (desk) desk->MoveTrayInOrder(number, -1);
  RedrawCarriedGroup();
  if (Loupe* loupe = ShownLoupe()) {
    // The loupe may have stood over the window just deleted, so it gets the board window now under
    // the pointer, or else the main board. desk needs no check: ShownLoupe finds nothing without
    // one.
    WPuz* under = desk->BoardWindowAt(KwAppDesk::PointerOnScreen(), true);
    if (!under) under = desk->MainBoard();
    if (under) loupe->SetPosition(under, PointerIn(*under), loupe->IsDocked());
  }
  ShowHiddenForMaximized();
  if (desk)
    if (WPuz* board = desk->MainBoard()) board->setFocus();
}

void BoardTray::Open() {
  ShowHiddenForMaximized();
  if (Setting(&UserOptions::oneTrayAtATime))
    ForOtherTrays(*this, [](BoardTray& other) {
      if (!other.IsMinimized()) other.Minimize(false);
    });
  LoupeSuspension suspension(true);
  // Has to run before the flags change and the window is replaced, since it chooses the rectangle
  // to save by the old state.
  SaveGeometry();
  flags &= ~(kMinimized | kMaximized);
  BuildWindow(false);
  KwAppDesk* desk = Desk();
  if (desk) desk->MoveTrayInOrder(number, 0);
  WTray* view = TrayWindow();
  if (!view) return;
  view->raise();
  // The title strip stays reachable on a screen.
  Rect strip(Point(view->frameGeometry().topLeft()), Size(view->frameGeometry().width(), 32));
  const Point before = strip.TopLeft();
  // Only the shift is applied to the window: a strip pushed from (40, -12) to (40, 0) moves it
  // down by 12.
  if (System::Get() && System::Get()->ScreenList().FitOnScreens(strip, 1.0f) &&
      strip.TopLeft() != before)
    view->move(view->pos() + (strip.TopLeft() - before).ToQPoint());
  if (boxFlags & kBoxMiniImage) view->UpdateMiniImageCover();
  // DetectEdgeResize compares against lastGeometry, so it is refreshed after the window was moved
  // here; otherwise that move could later count towards an edge drag.
  view->lastGeometry = view->ScreenRect();
  view->Activate();
  view->setFocus();
  RedrawCarriedGroup();
  if (Loupe* loupe = ShownLoupe()) {
    if (!loupe->IsDocked()) {
      if (WPuz* board = desk ? desk->MainBoard() : nullptr) loupe->SetPosition(board, PointerIn(*board), false);
    } else if (loupe->LensRect().Intersects(Rect(view->frameGeometry()))) {
      loupe->SetPosition(view, PointerIn(*view), true);
    } else {
      loupe->Repaint();
    }
  }
  view->lastGeometry = view->ScreenRect();
  if (Puzzle* puzzle = Puzzle::Current()) ++puzzle->trayOpenings;
}

void BoardTray::Maximize() {
  // A full-screen window can come up under a docked loupe too, so this suspension covers both
  // kinds.
  LoupeSuspension suspension(false);
  // BuildWindow uses openRect to choose the screen to fill, and a later Open returns to it.
  if (IsOpen() && TrayWindow()) openRect = TrayWindow()->ScreenRect();
  ForOtherTrays(*this, [](BoardTray& other) {
    if (WTray* view = other.TrayWindow()) view->HideForMaximized(true);
  });
  flags |= kMaximized;
  BuildWindow(false);
  if (WTray* view = TrayWindow()) {
    view->Activate();
    view->setFocus();
    RedrawCarriedGroup();
    if (Loupe* loupe = ShownLoupe()) loupe->SetPosition(view, PointerIn(*view), false);
  }
}

void BoardTray::BuildWindow(bool quiet) {
  // While this flag is set, WTray::Event does not take a hide of the window for a minimise by the
  // system.
  flags |= kRebuilding;
  Point miniImagePos;
  if (WTray* old = TrayWindow()) {
    miniImagePos = old->miniImagePos;
    old->releaseMouse();
    old->hide();
    // The window dies at once, so a caller running inside one of its methods must not touch its
    // members afterwards.
    delete old;
  }
  KwAppDesk* desk = Desk();
  WPuz* board = desk ? desk->MainBoard() : nullptr;
  auto* view = new WTray(*this, board, WPuz::ParamsFor(WinId(number)));
  // The tray deletes its window itself; a close must not do so as well.
  view->setAttribute(Qt::WA_DeleteOnClose, false);
  window = view;
  // While adjusting is above zero, the size changes made here neither count as an edge drag nor
  // scroll the pieces.
  ++view->adjusting;
  if (IsMinimized()) {
    // The side is cut to whole pixels: a factor of 1.25 gives 32.5 and so 32.
    const int side = int(26.0f * Factor());
    const Point at = desk ? desk->MinimizedTrayPos(number) : minimizedRect.TopLeft();
    minimizedRect = Rect(at, Size(side, side));
    view->setGeometry(InParent(*view, minimizedRect));
  } else if (IsMaximized()) {
    // This branch finishes the build by itself: it ignores quiet and has to clear kRebuilding and
    // lower adjusting before it returns.
    view->setWindowState(Qt::WindowFullScreen);
    view->setGeometry(MostOverlappedScreen(openRect).ToQRect());
    flags &= ~kRebuilding;
    view->miniImagePos = miniImagePos;
    view->show();
    QApplication::processEvents();
    --view->adjusting;
    background.texOrigin = Point(0, 0);
    return;
  } else {
    if (openRect.IsNull()) openRect = DefaultRect(number);
    const Rect screens = AllScreens();
    if (!screens.IsNull()) openRect.FitInto(screens, true, false);
    view->setGeometry(InParent(*view, openRect));
    view->UpdateTitle(String());
    view->raise();
    view->lastGeometry = view->ScreenRect();
  }
  view->miniImagePos = miniImagePos;
  const bool hidden =
      quiet || (IsMinimized() && IsEmpty() && Setting(&UserOptions::hideEmptyTrays));
  // Pending events of the new window run while adjusting is still raised, before the window is
  // shown.
  QApplication::processEvents();
  view->setVisible(!hidden);
  QApplication::processEvents();
  if (IsOpen()) view->UpdateTrayView();
  flags &= ~kRebuilding;
  // The new window's content starts at its origin.
  background.texOrigin = Point(0, 0);
  --view->adjusting;
}

bool BoardTray::IsCoveredByMaximized() const {
  KwAppDesk* desk = Desk();
  if (!desk) return false;
  const ArrayR<int>& order = desk->TrayOrder();
  const int mine = order.indexOf(number);
  bool covered = false;
  ForOtherTrays(*this, [&](BoardTray& other) {
    if (!other.IsMaximized() || other.IsMinimized() || (other.flags & kRaisedByKey)) return;
    // The front tray has index 0. In the order 3, 0, 5 with tray 3 maximised, tray 5 is covered
    // because 2 >= 0.
    if (mine >= order.indexOf(other.number)) covered = true;
  });
  return covered;
}

Rect BoardTray::WindowRectIn(WinId id) const {
  WTray* view = TrayWindow();
  if (!view) return Rect();
  const Rect screen = view->ScreenRect();
  return Rect(PosInWin(screen.TopLeft(), WinId(WinId::kScreen)).ToWin(id), screen.GetSize());
}

void BoardTray::GrowWindowToHold(const Rect& screenRect) {
  WTray* view = TrayWindow();
  if (!view) return;
  const Rect now = view->ScreenRect();
  if (RectContains(now, screenRect)) return;
  // The union never shrinks the window: one from x 100 to 300 asked to hold a rectangle ending at
  // 350 becomes 250 wide.
  view->setGeometry(InParent(*view, now.Union(screenRect)));
}

void BoardTray::CreateTrays() {
  KwAppDesk* desk = Desk();
  if (!desk) return;
  TrayList& trays = desk->Windows().trays;
  // The list is emptied first, so each tray's index equals its number; PlaceTrays finds the
  // squares' places by index, BuildWindow by number.
  trays.Clear();
  desk->TrayOrder().RemoveAll();
  for (int n = 0; n < 6; ++n) Create(n);
}

void BoardTray::ToggleByKey(Tray& tray) {
  // A key in the tray's own window must not delete it under the key's
  // handling: the window posts itself the toggle.
  if (auto* view = dynamic_cast<WTray*>(tray.GetWindow()))
    PostCommand(view, IdNum(WTray::CmdToggleOpen), tray.number);
  else if (tray.IsMinimized())
    tray.Open();
  else
    tray.Minimize(false);
}

bool BoardTray::CoveredByMaximizedTray(const Tray& tray) {
  const auto* own = dynamic_cast<const BoardTray*>(&tray);
  return own && own->IsCoveredByMaximized();
}

void MinimizeExpandedTrays() {
  KwAppDesk* desk = KwAppDesk::Get();
  if (!desk) return;
  // The loop walks the tray list and not the tray order, because Minimize changes the order as it
  // goes.
  TrayList& trays = desk->Windows().trays;
  for (int i = 0; i < trays.Count(); ++i)
    if (Tray* tray = trays.At(i); tray && tray->IsExpanded() && !tray->IsMinimized())
      tray->Minimize(false);
}
