#pragma once
// The application object the program really makes: the game's application
// with the desk's part. Until the desk window exists it adds no members;
// its handler sees every event addressed to the application first and
// passes on what it does not take.

#include "Ze4/win/shell/ProgramEntry.h"
#include "app/KwApp.h"

class KwAppDesk : public KwApp {
 public:
  KwAppDesk();
  ~KwAppDesk() override;

  long Event(Evn& event) override;
  // The main window when there is one, else none: dialogs then stand alone.
  QWidget* DialogParent() override;
  // Nothing of the desk can fail yet.
  Error DeskStatus() override { return Error(); }
};

// The factory the program entry hands to the framework: makes the desk
// application; the entry goes on with the start.
Application* CreateApplication(AppCreateRecord& record);
