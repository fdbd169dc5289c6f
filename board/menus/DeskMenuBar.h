#pragma once
// The desk window's menu bar: the idle set while no game is played, the
// playing set with the game's helps and view switches while one is. Every
// item is a command action that reaches the desk window; an item the
// application's mode refuses is left out. On Linux the bar sits in the desk
// window itself: a parentless native bar shows nowhere without a global-menu
// service.

#include <QtCore/QPointer>
#include <QtWidgets/QMenuBar>

#include "Ze4/sys/IdNum.h"

class Object;
class QWidget;

class DeskMenuBar {
 public:
  enum : int { kNone = -1, kIdle = 0, kPlaying = 1 };

  // The desk window: the owner of the commands and the bar's parent.
  DeskMenuBar(Object* desk, QWidget* host);
  ~DeskMenuBar();
  DeskMenuBar(const DeskMenuBar&) = delete;
  DeskMenuBar& operator=(const DeskMenuBar&) = delete;

  // Builds the set of the mode; nothing happens when it is built already.
  void Build(bool playing);
  // Sets the check of the action with the id in every menu (the view
  // switches follow their options); false when no action has it.
  bool SetCheck(IdNum id, bool checked);
  // Whether the id is one whose check follows its option.
  static bool FollowsOption(IdNum id);

  // The desk's menu bar, or null while there is none.
  static DeskMenuBar* Current();

  QMenuBar* Bar() const { return bar; }
  int Mode() const { return mode; }

  // What the sets ask of the game and the desk; tests put in theirs. Null
  // asks the desk.
  struct Hooks {
    // The current puzzle allows helps.
    bool (*helpsAllowed)() = nullptr;
    bool (*loupeActive)() = nullptr;
    // The desk's placement says full screen.
    bool (*fullScreen)() = nullptr;
    // A user option is on, by key.
    bool (*optionOn)(const char* key) = nullptr;
  };
  static void SetHooks(const Hooks& hooks);

 private:
  Object* desk;
  QPointer<QWidget> host;
  QPointer<QMenuBar> bar;
  int mode = kNone;
};
