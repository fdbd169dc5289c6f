#pragma once
// The trays' windows: the six of a game, their titles following their counts,
// their layout and saved state, and their windows as the help to join clears
// its way.
//
// NullTrayWindows answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"

class Tray;

class TrayWindows {
 public:
  virtual ~TrayWindows() = default;
  // A tray's piece count changed: rewrite its window's title and repaint
  // it while minimised.
  virtual void TrayCountChanged(Tray& tray) = 0;
  // Widens the tray's scrollable area when the rectangle, in the tray's
  // coordinates, falls outside its current area.
  virtual void TakeIntoTray(Tray& tray, const Rect& rect) = 0;
  // Creates the six trays 0 to 5.
  virtual void CreateTrays() = 0;
  // Puts the trays' windows and minimised squares where the desk has them.
  virtual void RelayoutTrays() = 0;
  // The trays' state from a saved game's state text.
  virtual void ReadTraysState(const String& stateText) = 0;
  // The trays' windows as the help clears its way: whether a tray's window
  // is shown and where it lies on the screen (empty without a window),
  // whether it is minimised; restoring a minimised tray, giving it the focus
  // and repainting it at once; hiding its window and showing it again.
  virtual bool IsTrayShown(const Tray& tray) = 0;
  virtual bool IsTrayMinimised(const Tray& tray) = 0;
  virtual Rect TrayScreenRect(const Tray& tray) = 0;
  virtual void RestoreTray(Tray& tray) = 0;
  virtual void FocusTray(Tray& tray) = 0;
  virtual void RepaintTrayNow(Tray& tray) = 0;
  virtual void ShowTrayWindow(Tray& tray, bool show) = 0;
};

class NullTrayWindows : public TrayWindows {
 public:
  void TrayCountChanged(Tray& tray) override { (void)tray; }
  void TakeIntoTray(Tray& tray, const Rect& rect) override { (void)tray, (void)rect; }
  void CreateTrays() override {}
  void RelayoutTrays() override {}
  void ReadTraysState(const String& stateText) override { (void)stateText; }
  bool IsTrayShown(const Tray& tray) override { return (void)tray, false; }
  bool IsTrayMinimised(const Tray& tray) override;
  Rect TrayScreenRect(const Tray& tray) override { return (void)tray, Rect(); }
  void RestoreTray(Tray& tray) override { (void)tray; }
  void FocusTray(Tray& tray) override { (void)tray; }
  void RepaintTrayNow(Tray& tray) override { (void)tray; }
  void ShowTrayWindow(Tray& tray, bool show) override { (void)tray, (void)show; }
};
