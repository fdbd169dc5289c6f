/*
 * Carries out tray requests on the tray windows: showing, focusing, repainting and enlarging them.
 * The calls that change one window look it up from the tray and skip it when there is none, while
 * laying out all trays together is left to the desk's PlaceTrays.
 */
#include "board/desk/DeskRoles.h"

#include "app/graphics/DeskWindows.h"
#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "board/trays/Tray.h"
#include "board/windows/BoardWindows.h"

void DeskTrayWindows::CreateTrays() { BoardTray::CreateTrays(); }

void DeskTrayWindows::RelayoutTrays() {
  if (KwAppDesk* desk = KwAppDesk::Get()) desk->PlaceTrays();
}

void DeskTrayWindows::ReadTraysState(const String& stateText) {
  (void)stateText;
  desk.PlaceTrays();
}

void DeskTrayWindows::TrayCountChanged(Tray& tray) {
  WTray* view = dynamic_cast<WTray*>(tray.GetWindow());
  if (!view) return;
  view->UpdateTitle(String());
  if (tray.IsMinimized()) view->InvalidateRect(Rect());
}

void DeskTrayWindows::TakeIntoTray(Tray& tray, const Rect& rect) {
  BoardTray* own = BoardTray::Of(&tray);
  WTray* view = own ? own->TrayWindow() : nullptr;
  if (!view) return;
  const Point origin = view->ScreenRect().TopLeft();
  // The rectangle comes in relative to the window's corner and is handed on in screen coordinates:
  // with the window at (200, 100), a corner at (10, 20) becomes (210, 120).
  own->GrowWindowToHold(rect.Translated(origin.x, origin.y));
}

bool DeskTrayWindows::IsTrayShown(const Tray& tray) {
  // Qt also answers false when a parent of the window is hidden.
  return tray.GetWindow() && tray.GetWindow()->isVisible();
}

bool DeskTrayWindows::IsTrayMinimised(const Tray& tray) { return shared.IsTrayMinimised(tray); }

Rect DeskTrayWindows::TrayScreenRect(const Tray& tray) { return ScreenRectOf(tray.GetWindow()); }

void DeskTrayWindows::RestoreTray(Tray& tray) {
  if (tray.IsMinimized()) tray.Open();
}

void DeskTrayWindows::FocusTray(Tray& tray) {
  if (auto* view = dynamic_cast<WTray*>(tray.GetWindow())) {
    view->Activate();
    view->setFocus();
  }
}

void DeskTrayWindows::RepaintTrayNow(Tray& tray) {
  // repaint paints before it returns, where update would wait for the event loop.
  if (QWidget* view = tray.GetWindow()) view->repaint();
}

void DeskTrayWindows::ShowTrayWindow(Tray& tray, bool show) {
  if (QWidget* view = tray.GetWindow()) view->setVisible(show);
}

