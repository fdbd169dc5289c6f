#include "Ze4/win/window/WinPos.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/menus/DeskMenuBar.h"
#include "board/windows/BoardWindows.h"

WKwDesk* KwAppDesk::Desk() const { return WKwDesk::Get(); }

Object* KwAppDesk::DeskWindowObject() { return Desk(); }

AWindow* KwAppDesk::HelpParent() { return MainBoard(); }

bool KwAppDesk::CreateDeskWindow() {
  if (!WKwDesk::Get()) new WKwDesk(nullptr, false);  // EndDeskWindow deletes it
  // One loupe for the whole game; End deletes it.
  if (!loupe) loupe = std::make_unique<Loupe>();
  return true;
}

void KwAppDesk::EndDeskWindow() {
  WKwDesk* desk = WKwDesk::Get();
  if (!desk) return;
  // Minimised from full screen, it is kept as full screen.
  if (desk->StateFlags() & WKwDesk::kFullBeforeMinimize) desk->ShowFullScreen();
  desk->Placement().Save(String("posBoard"));
  delete desk;
}

void KwAppDesk::HideGallery() {
  if (gallery && gallery->isVisible()) gallery->hide();
}

void KwAppDesk::ShowMiniImageWindow(Window* window, bool show, int fadeMs) {
  (void)window, (void)fadeMs;
  if (!show) {
    if (miniImage) miniImage->Hide();
    return;
  }
  if (!miniImage) {
    Window* desk = DeskWindow();
    if (!desk) return;
    new WImage(desk, true);
    if (!miniImage) return;
  }
  WImage* mini = miniImage.data();
  // The game's window is made before its picture is read: it takes the
  // picture's size when it is first shown.
  mini->Layout();
  mini->show();
  mini->raise();
  mini->activateWindow();
  mini->setFocus();
  EvnOptionChanged changed(nullptr, IdNum(WImage::CmdShown));
  changed.value = 1;
  SendEvn(changed, this);
}
