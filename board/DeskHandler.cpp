// The desk's handler of application-wide commands and system events.

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnDestroyed.h"
#include "Ze4/obj/EvnHelpInfo.h"
#include "board/KwAppDesk.h"

KwAppDesk::HandlerHooks& KwAppDesk::Hooks() {
  static HandlerHooks hooks;
  return hooks;
}

long KwAppDesk::Event(Evn& event) { return KwApp::Event(event); }
