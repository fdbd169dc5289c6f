// The board's warning balloon: the player's don't-ask-again answer, its
// placement beside a piece and the one warning window of the application.

#include <QtWidgets/QApplication>

#include "Ze4/win/shell/Settings.h"
#include "app/AppSeams.h"
#include "app/KwApp.h"

namespace {

void SystemBeep() { QApplication::beep(); }

}  // namespace

int (*KwApp::warningModifiers)() = &KeyboardModifiers;
void (*KwApp::warningBeep)() = &SystemBeep;

void KwApp::ShowWarning(IdNum textId, const String& key, const Rect& pieceRect, WinId pieceWindow) {
  if (!key.isEmpty()) {
    Settings* store = UserSettings();
    const String group(kDontAskGroup);
    if (store && ReadSetting(*store, group, key).variant.toInt() != 0) {
      const int modifiers = warningModifiers ? warningModifiers() : 0;
      if (!(modifiers & Qt::ShiftModifier)) {
        if (warningBeep) warningBeep();
        return;
      }
      // Shift asks for the warning again, from now on too.
      WriteSetting(*store, group, key, Value(0));
    }
  }
  Rect near;
  Point at;
  if (!pieceRect.IsNull()) {
    const Point topLeft = PosInWin(Point(pieceRect.x, pieceRect.y), pieceWindow).ToScreen();
    near = Rect(topLeft.x, topLeft.y, pieceRect.width, pieceRect.height);
    at = Point(near.x - near.width, near.y + near.height - 1 + near.height / 8);
  }
  if (warning) {
    if (warning->TextId() == textId) return;
    CloseWarning(true);
  }
  if (AppSeams::warningMaker) warning = AppSeams::warningMaker(textId, key, at, near);
}

int KwApp::CloseWarning(bool atOnce) {
  if (!warning) return 0;
  WarningWindow* closing = warning;
  warning = nullptr;
  closing->Close(atOnce);
  return 1;
}

void KwApp::WarningClosed(WarningWindow* window) {
  if (warning == window) warning = nullptr;
}
