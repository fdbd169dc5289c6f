#include "Ze4/win/window/WinPos.h"
#include "board/ActionBar.h"
#include "board/DeskWindow.h"
#include "board/KwAppDesk.h"

WKwDesk* KwAppDesk::Desk() const { return WKwDesk::Get(); }

namespace {
void HideActionBar() {
  if (WKwDesk* desk = WKwDesk::Get()) desk->SetAcBarShown(false);
}
}  // namespace

bool KwAppDesk::CreateDeskWindow() {
  // The player's "hide the bar" on the action bar is the desk's choice.
  WAcBar::DeskHooks hooks = WAcBar::Hooks();
  if (!hooks.hideBar) {
    hooks.hideBar = HideActionBar;
    WAcBar::SetDeskHooks(hooks);
  }
  if (!WKwDesk::Get()) new WKwDesk(nullptr, false);  // EndDeskWindow deletes it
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
