#include "board/KwAppDesk.h"

#include "Ze4/win/window/Window.h"

KwAppDesk::KwAppDesk() = default;

KwAppDesk::~KwAppDesk() = default;

long KwAppDesk::Event(Evn& event) { return KwApp::Event(event); }

QWidget* KwAppDesk::DialogParent() { return MainWindow(); }

Application* CreateApplication(AppCreateRecord& record) {
  record.stop = false;
  return new KwAppDesk;
}
