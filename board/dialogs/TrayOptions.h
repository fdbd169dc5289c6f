#pragma once
// The options of one tray: its name, whether it shows the mini image in this
// game or in every game, whether only one tray may be open at a time, and
// its background. The board opens it on command 13065 with the tray's
// number; the dialog runs modally and is gone when Open returns.

#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"

class Painter;
class Tray;
class WTray;

class WTrayOptions : public Window {
 public:
  enum : int {
    kTitle = 13065,
    kName = 13066,
    kTitleText = 13067,
    kBackground = 13068,
    kMiniHere = 13069,
    kMiniAlways = 13070,
    kOneTray = 13071,
    kOk = 130,
    kCancel = 131,
    kHelp = 169,
    kBringForward = 12444,
  };
  static constexpr int kFadeInMs = 300;
  static constexpr int kFadeOutMs = 100;
  static constexpr int kForwardFadeMs = 200;
  static constexpr int kTitleHeight = 42;

  // Builds the dialog over the parent for the tray, runs it until OK or
  // Escape ends it, then marks the current puzzle changed since its last
  // save, whichever way it closed.
  static void Open(Object* parent, int trayNumber);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  int TrayNumber() const { return trayNumber; }
  // The title's text: text 13067 with the tray's number counted from 1.
  static String TitleText(int trayNumber);

 private:
  WTrayOptions(Object* parent, int trayNumber);
  // Found again by number each time: the tray list may change under a
  // modal dialog.
  Tray* FindTray() const;
  WTray* TrayWindow() const;
  void Apply();
  void Close();
  void OpenBackground();
  void DrawTitle(Painter& painter, const Rect& rect);
  void PaintBackground(Painter& painter);

  int trayNumber;
  bool closing = false;
};
