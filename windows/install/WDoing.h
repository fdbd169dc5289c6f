#pragma once
// The progress window: the small frameless window that lists the running
// operations while one of them is due. Only the list opens and closes it,
// and there is never more than one. Each entry shows its caption in bold, a
// second line, a countdown, an "X" for one the player may dismiss, and a
// progress bar. Seeing every event of the application first, it ends the
// closable operations on a click or Escape anywhere, the lifetimes on its
// timer and the end-on-activation ones when the application's activation
// changes; the events still reach their receivers.

#include <memory>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/Window.h"

class Painter;

class WDoing : public Window {
 public:
  // Made by the list's Update only.
  WDoing();
  ~WDoing() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;
  void HandlerEvent(Evn& event) override;

  // Sizes and centres the window on the listed operations.
  void Layout();
  // The parent of a new window: the last stay-on-top window, else the
  // topmost modal one, else the main window.
  static Window* ParentWindow();

  // The measures: margin, the gap between caption, second line and bar,
  // the bar's height, and the gap between entries (from the last layout).
  static float Margin();
  static float LineGap();
  static float BarHeight();
  int EntryGap() const { return gap; }
  bool IsPlaced() const { return placed; }

 private:
  void Paint(Painter& painter);
  void EndOnActivation();
  void EndLifetimes();
  // Ends the newest closable operation; true when there was one.
  bool EndNewestClosable();
  void EndClosables();

  bool placed = false;
  int gap = 0;
  int timerId = 0;
  std::unique_ptr<GlobalPreHandler> preHandler;
  // The press the application-wide handler has just passed to Event: its
  // delivery to this window ends no second operation.
  const Evn* preHandled = nullptr;
};
