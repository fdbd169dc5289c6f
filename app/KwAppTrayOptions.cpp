// Per-tray switches kept in one option text, the anchoring test and the
// gift file.
#include "app/KwApp.h"

bool KwApp::MiniImageAlwaysInTray(int tray) {
  const String text = userOptions.miniImageInTraysAlways.GetString();
  if (tray < 0 || tray >= text.size()) return false;
  const QChar c = text.at(tray);
  return c.isDigit() && c != QLatin1Char('0');
}

void KwApp::SetMiniImageAlwaysInTray(int tray, bool on) {
  if (tray < 0) return;
  String text = userOptions.miniImageInTraysAlways.GetString();
  if (tray >= text.size()) {
    if (!on) return;
    text.append(String(tray - text.size() + 1, QLatin1Char('0')));
  }
  text[tray] = on ? QLatin1Char('1') : QLatin1Char('0');
  userOptions.miniImageInTraysAlways.SetValue(Value(text));
}

bool KwApp::CanAnchorNow() {
  if (!userOptions.canAnchor.GetBool()) return false;
  return !(game && game->IsCompleted());
}

Error KwApp::OpenGift(const String& path) {
  giftFile = path;
  const KwAppServices& s = Services();
  if (!s.openGiftFile) return Error(IdNum(ErrNoGiftInstaller), path);
  return s.openGiftFile(giftFile, 0);
}
