#include "Ze4/win/window/WinPos.h"
#include "board/ActionBar.h"
#include "board/BoardWindows.h"
#include "board/DeskMenuBar.h"
#include "board/DeskWindow.h"
#include "board/KwAppDesk.h"

WKwDesk* KwAppDesk::Desk() const { return WKwDesk::Get(); }

Object* KwAppDesk::DeskWindowObject() { return Desk(); }

AWindow* KwAppDesk::HelpParent() { return MainBoard(); }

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
