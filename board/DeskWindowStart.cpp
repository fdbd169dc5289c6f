#include "Ze4/win/window/WinPos.h"
#include "board/DeskWindow.h"
#include "board/KwAppDesk.h"

WKwDesk* KwAppDesk::Desk() const { return WKwDesk::Get(); }

bool KwAppDesk::CreateDeskWindow() {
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
