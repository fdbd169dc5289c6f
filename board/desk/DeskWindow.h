#pragma once
// The program's main window: the top-level window that frames the main
// board, with the action bar below it, the menu bar and the floating mini
// score. It remembers where it was under "posBoard" (a first start opens
// full screen), fades in, keeps its title up to date with the game's
// progress and carries the window-state protocol for minimising, restoring
// and full screen. The puzzle creator's editing desk is a WKwDesk made in
// editing mode: full screen at once, with none of the desk's parts.

#include "Ze4/win/window/WinPos.h"
#include "Ze4/win/window/Window.h"
#include "app/options/AnimationParms.h"

class EvnCommand;
class EvnWinStateChanged;
class DeskMenuBar;
class QVBoxLayout;
class WAcBar;
class WMiniScore;
class WPuz;

class WKwDesk : public Window {
 public:
  // The state flags.
  enum : quint16 {
    // Maximised when it entered full screen, or restored as maximised.
    kWasMaximized = 0x1,
    // Full screen when the player minimised it: full screen comes back.
    kFullBeforeMinimize = 0x2,
    kMinimized = 0x8,
    kEditing = 0x10,
  };
  // The desk's own commands.
  enum : int {
    CmdCloseAll = 56,
    CmdStateSettled = 118,
    CmdSettleParam = 160,
    CmdAwait = 130,
    CmdAwaited = 131,
    CmdQuit = 151,
    CmdMinimize = 159,
    CmdFullScreen = 161,
    CmdClose = 164,
    CmdPendingFade = 12444,
    // The Help menu's "More help".
    CmdMoreHelp = 215,
  };
  // The plain rectangle of a saved placement whose width or height is
  // smaller takes the primary screen's available size.
  static constexpr int kMinPlacedSide = 30;
  static constexpr int kFadeInMs = 300;

  // The parent is the existing desk for an editing desk, else null.
  WKwDesk(Window* parent, bool editing);
  ~WKwDesk() override;

  // The one desk; null while there is none.
  static WKwDesk* Get();
  // The main board the one desk made; null without one.
  static WPuz* MainBoard();

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The title line: the program's name, then the game's title and its
  // progress while one is played.
  void UpdateTitle();
  // The title line of the current game, and the line for given facts.
  static String TitleText();
  static String TitleLine(bool playing, const String& title, int connections, float percent, int anchored);
  // A game starts (true) or closes: the action bar and the menu set follow.
  void SetPlayingMode(bool playing);
  // The player's choice of the action bar, kept in the options.
  void SetAcBarShown(bool shown);
  void RestoreFromMinimised();
  void FitIntoPrimaryScreen();
  // Closes the window once; a second call does nothing.
  void CloseOnce();
  void SetFullScreen(bool on);
  void ShowAcBar(bool show);

  // Reads a saved "posBoard" text into the placement (the primary screen's
  // default when it is empty); true when the placement is applied with its
  // maximised and full-screen states, false for a plain rectangle, which
  // has been fitted to the screens.
  static bool ReadPlacement(WinPos& placement, const String& text);

  bool IsEditing() const { return (stateFlags & kEditing) != 0; }
  quint16 StateFlags() const { return stateFlags; }
  WinPos& Placement() { return placement; }
  AnimationParms& WindowAnimation() { return windowAnimation; }
  WAcBar* AcBar() const { return acBar; }
  DeskMenuBar* MenuBar() const { return menuBar; }
  int MenuMode() const;

 protected:
  WinPos placement;
  WAcBar* acBar = nullptr;
  QVBoxLayout* layout = nullptr;
  // Owned; its mode is the menu mode: -1 none yet, 0 idle, 1 playing.
  DeskMenuBar* menuBar = nullptr;
  quint16 stateFlags = 0;
  AnimationParms windowAnimation;

 private:
  void RestorePlacement();
  void BuildLayout();
  void HandleCommand(EvnCommand& command);
  // False when the event is to end here, unseen by the base handler.
  bool HandleWinState(const EvnWinStateChanged& event);
  void ForwardCommand(EvnCommand& command);
  // Command 12444: the fade the window-animation record holds back starts.
  void StartPendingFade();
  bool closing = false;
};
