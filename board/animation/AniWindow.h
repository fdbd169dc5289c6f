#pragma once
// A picture flown in its own frameless popup window from one screen
// rectangle to another, place and size changing together, fading out near
// the end when asked. The gallery flies a puzzle's thumbnail this way from
// one shelf place to another.

#include "Ze4/win/window/Window.h"
#include "board/animation/Animator.h"

class AniWindow;
class Image;

// The window that shows the flown picture; it never takes focus or input.
class WinAnimated : public Window {
 public:
  // Takes the picture.
  WinAnimated(Window* parent, Image* picture, const Rect& rect, AniWindow* owner);
  ~WinAnimated() override;

  long Event(Evn& event) override;

  Image* Picture = nullptr;
  AniWindow* Owner = nullptr;
};

class AniWindow : public KwAnimator {
 public:
  // Takes the picture; the rectangles are in screen coordinates.
  AniWindow(Window* parent, Image* picture, qint64 durationMs, qint64 moveDelayMs, const Rect& from,
            const Rect& to);
  ~AniWindow() override;

  bool Step(bool finish) override;

  // Null once someone else deleted the window.
  WinAnimated* Win = nullptr;
  Rect FromRect;
  Rect ToRect;
  qint64 MoveDelay = 0;
  int Shown = 0;
  // The progress (0..1) from which the window fades out; 0 none.
  float FadeFrom = 0;
};
