#pragma once
// The board's trays: a tray of the game with its window. Every change of
// state (minimise, open, maximise) ends with a fresh window, built for the
// new state, never with the old window reconfigured. The trays of the game
// live in the desk's tray list; the open ones in the tray order, front
// first (KwAppDesk::MoveTrayInOrder).

#include "app/graphics/Tray.h"
#include "app/graphics/WinId.h"

class WTray;

class BoardTray : public Tray {
 public:
  // Starts minimised, without a window.
  explicit BoardTray(int number);
  // A tray entered in the desk's list, minimised, its window built hidden
  // until the desk lays out the row of minimised squares; null without a desk.
  static BoardTray* Create(int number);
  ~BoardTray() override;

  void Minimize(bool quiet) override;
  void Open() override;
  void Maximize() override;
  // Replaces the window by one built for the current state; quiet builds
  // it hidden.
  void BuildWindow(bool quiet);
  // The open rectangle (open) or the minimised place (minimised) from
  // where the window stands now.
  void SaveGeometry();
  // Some other tray is maximised (and neither minimised nor raised by key)
  // and this one stands at or behind it in the tray order.
  bool IsCoveredByMaximized() const;
  WTray* TrayWindow() const;
  // The window's screen geometry in the coordinates of the window of the id.
  Rect WindowRectIn(WinId id) const;
  // Grows the window to hold the screen rectangle.
  void GrowWindowToHold(const Rect& screenRect);

  // The tray as the board's tray; null for a tray of the least kind.
  static BoardTray* Of(Tray* tray) { return dynamic_cast<BoardTray*>(tray); }
  // The trays of the desk's list, made for a new game: numbers 0 to 5.
  static void CreateTrays();
  // The board input's tray operations of the digit keys (WinKw::toggleTray
  // and WinKw::trayCoveredByMaximized): the tray opens or goes, and whether
  // a maximised tray covers it; a tray of the least kind is never covered.
  static void ToggleByKey(Tray& tray);
  static bool CoveredByMaximizedTray(const Tray& tray);

 private:
  // The other trays' windows hidden for a maximised tray are shown again.
  void ShowHiddenForMaximized();
};

// Minimises every open or maximised tray.
void MinimizeExpandedTrays();
