/*
 * Helpers the desk's bars share, each of which works without an application: the factor falls back
 * to 1, the gift mode to false, and no command is refused.
 */
#include "board/desk/DeskBars.h"

#include <QtWidgets/QApplication>

#include "Ze4/obj/EvnCommand.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/menus/ActionBar.h"
#include "board/menus/DeskMenuBar.h"
#include "board/windows/MiniScore.h"
#include "puzzle/model/Puzzle.h"

namespace deskbars {

float Factor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

bool GiftPlayer() {
  KwApp* app = KwApp::Get();
  return app && app->IsGiftPlayer();
}

Color DefaultTextColour() {
  const QColor colour = QApplication::palette().color(QPalette::WindowText);
  return Color(colour.red(), colour.green(), colour.blue());
}

bool RefusedCommand(Evn& event) {
  // The kind test must come first, as the cast below relies on it. With an application, its
  // current mode decides on the command; a refused one is marked unhandled before true tells the
  // window to stop.
  if (event.kind != EvnCommand::evnKind) return false;
  // The flag word of a window asking before it runs a command.
  enum : quint16 { kAskedByWindow = 0x80 };
  Application* app = Application::Get();
  if (!app || app->IsCommandAllowed(static_cast<EvnCommand&>(event).cmd, kAskedByWindow)) return false;
  event.SetHandled(false);
  return true;
}

}  // namespace deskbars
