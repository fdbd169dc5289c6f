#include "gallery/GiftFile.h"

#include "app/KwApp.h"

Error OpenGiftFile(const String& path, int flag) {
  Q_UNUSED(flag);
  KwApp* app = KwApp::Get();
  if (app) app->giftPlayer |= 1;
  // No gift installer in this build: the open fails, and a failed open
  // leaves the program as no gift player.
  if (app) app->giftPlayer &= ~quint32(1);
  return Error(IdNum(ErrGiftUnavailable), path);
}
