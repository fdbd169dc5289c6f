#pragma once
// The board's warning balloon: a small frameless window with one short text
// over the board, beside the piece that caused it or in the middle of the
// screen. It never blocks play and goes by itself at the next key press or
// click, when it loses the focus, after ten seconds, or when another
// warning replaces it. A warning with a don't-ask-again key carries a check
// box; the window stores the player's tick when it goes.

#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"
#include "app/KwApp.h"

class Animator;
class Painter;
class CheckBox;
class QFont;

class WWarn : public Window, public WarningWindow {
 public:
  enum : int {
    kCmdFadeIn = 12444,
    kResultCancel = 131,
    kTextDontAsk = 236,
  };
  static constexpr int kLifeMs = 10000;
  static constexpr int kFadeInDelayMs = 300;
  static constexpr int kFadeInMs = 400;
  static constexpr int kFadeOutMs = 200;
  static constexpr int kFinishMs = 50;
  static constexpr float kShownOpacity = 0.75f;

  // Builds, places and shows the window for the text; a null position
  // centres it on the first screen, otherwise the anchor (the piece on the
  // screen) is what it moves above when it would pass the screen's bottom.
  WWarn(IdNum textId, const String& dontAskKey, const Point& position, const Rect& anchor);
  ~WWarn() override;

  // The application's maker of its warning window.
  static WarningWindow* Make(IdNum textId, const String& key, const Point& at, const Rect& near);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  IdNum TextId() const override { return textId; }
  // Fades out, or with atOnce ends a running fade within 50 ms or goes
  // without one.
  void Close(bool atOnce) override;

  // What the window is made of, for its painting and its tests.
  CheckBox* DontAskBox() const { return dontAsk; }
  const Rect& TextRect() const { return textRect; }
  int Margin() const { return margin; }
  int LifeTimer() const { return lifeTimer; }
  Animator* ClosingAnimator() const { return closing; }
  const String& Key() const { return key; }

 private:
  friend class WarnFade;
  void Paint(Painter& painter);
  // The first screen's rectangle, or a stand-in when no screen is known.
  static Rect ScreenZero();

  IdNum textId;
  QFont* textFont = nullptr;
  int margin = 0;
  String key;
  CheckBox* dontAsk = nullptr;
  Rect textRect;
  float shownOpacity = kShownOpacity;
  Animator* closing = nullptr;
  int lifeTimer = 0;
  // Above 0 while the window handles one of its own events: a close at
  // once then hides it and leaves the deletion to the framework.
  int handling = 0;
  bool closed = false;
};
