#pragma once
// The application object the program really makes: the game's application
// with the desk's part. Its handler sees every event addressed to the
// application first and passes on what it does not take.

#include "Ze4/sys/tRect.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "app/KwApp.h"
#include "board/GrMenu.h"
#include "puzzle/Puzzle.h"

// A repaint of the mirror boards on further monitors.
struct SecoMonUpdate {
  enum Kind { kRect = 1, kFlushPending = 2 };
  int kind = kRect;
  // The board area to repaint; empty with kFlushPending.
  Rect rect;
  // 1: repaint at once; 0: schedule a repaint.
  int mode = 1;
};

class KwAppDesk : public KwApp {
 public:
  KwAppDesk();
  ~KwAppDesk() override;

  long Event(Evn& event) override;
  // The main window when there is one, else none: dialogs then stand alone.
  QWidget* DialogParent() override;
  // Nothing of the desk can fail yet.
  Error DeskStatus() override { return Error(); }

  // Applies the update to every mirror board. Until the desk makes mirror
  // boards there is none to repaint.
  static void UpdateSecoMons(const SecoMonUpdate& update);

  GrMenu& RotateGrMenu() { return rotateGrMenu; }

 private:
  GrMenu rotateGrMenu;
  // The program's one puzzle, current while the application lives.
  std::unique_ptr<Puzzle> puzzle;
};

// The factory the program entry hands to the framework: makes the desk
// application; the entry goes on with the start.
Application* CreateApplication(AppCreateRecord& record);
