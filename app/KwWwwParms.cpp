#include "app/KwWwwParms.h"

#include "Ze4/win/window/Window.h"
#include "app/KwApp.h"

KwWwwParms::KwWwwParms(int) {
  seedMask = kSeedMask;
  SetMinimise(GalleryShown());
}

KwWwwParms& KwWwwParms::SetMinimise(bool on) {
  flags = on ? quint16(flags | Minimise) : quint16(flags & ~Minimise);
  return *this;
}

KwWwwParms& KwWwwParms::SetPageKindD() {
  KwApp* app = KwApp::Get();
  versionLetter = app && (app->giftPlayer & 1) ? QChar('g') : QChar('d');
  return *this;
}

bool KwWwwParms::GalleryShown() {
  KwApp* app = KwApp::Get();
  Window* gallery = app ? app->GetGallery() : nullptr;
  return gallery && gallery->isVisible();
}
