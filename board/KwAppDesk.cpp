#include "board/KwAppDesk.h"

#include "Ze4/win/window/Window.h"
#include "app/SecoMonsUpdateLock.h"

namespace {

// The last update lock flushes what the mirror boards gathered meanwhile.
void FlushSecoMons(int mode) {
  SecoMonUpdate update;
  update.kind = SecoMonUpdate::kFlushPending;
  update.mode = mode;
  KwAppDesk::UpdateSecoMons(update);
}

}  // namespace

KwAppDesk::KwAppDesk() : puzzle(std::make_unique<Puzzle>()) {
  SetRotateMenu(&rotateGrMenu);
  SecoMonsUpdateLock::SetFlusher(FlushSecoMons);
  Puzzle::SetCurrent(puzzle.get());
}

KwAppDesk::~KwAppDesk() {
  // The puzzle goes first: its Close still reads the application.
  Puzzle::SetCurrent(nullptr);
  puzzle.reset();
  SecoMonsUpdateLock::SetFlusher(nullptr);
  SetRotateMenu(nullptr);
}

long KwAppDesk::Event(Evn& event) { return KwApp::Event(event); }

QWidget* KwAppDesk::DialogParent() { return MainWindow(); }

void KwAppDesk::UpdateSecoMons(const SecoMonUpdate& update) { (void)update; }

Application* CreateApplication(AppCreateRecord& record) {
  record.stop = false;
  return new KwAppDesk;
}
