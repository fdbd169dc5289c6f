#include "board/DeskWindow.h"
#include "board/KwAppDesk.h"

WKwDesk* KwAppDesk::Desk() const { return WKwDesk::Get(); }

bool KwAppDesk::CreateDeskWindow() { return false; }

void KwAppDesk::EndDeskWindow() {}

void KwAppDesk::HideGallery() {
  if (gallery && gallery->isVisible()) gallery->hide();
}
