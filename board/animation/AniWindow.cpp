/*
 * Moves a picture across the screen in a popup window of its own. WinAnimated paints the picture
 * and owns it, while AniWindow sets the window's rectangle and opacity on each step. The two point
 * at each other, and whichever is deleted first clears the other's pointer. The animator deletes
 * itself at the end, so it must be made with new.
 */
#include "board/animation/AniWindow.h"

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"

namespace {

WPrms AnimatedPrms() {
  WPrms prms;
  prms.SetFrameless().SetTopLevel().SetPopup();
  return prms;
}

// Cuts off the fraction: 100 to 201 at 0.5 gives 150. At f = 1 the result is exactly to.
int Between(int from, int to, double f) { return int(double(from) + double(to - from) * f); }

}  // namespace

WinAnimated::WinAnimated(Window* parent, Image* picture, const Rect& rect, AniWindow* owner)
    : Window(parent, AnimatedPrms()), Picture(picture), Owner(owner) {
  SetGlobalFrameRect(rect);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  setEnabled(false);
}

WinAnimated::~WinAnimated() {
  delete Picture;
  Picture = nullptr;
  // The animator's next Step finds Win null and ends itself.
  if (Owner) Owner->Win = nullptr;
}

long WinAnimated::Event(Evn& event) {
  if (event.kind == CmdPaint::evnKind) {
    auto& paint = static_cast<CmdPaint&>(event);
    event.SetHandled();
    // The picture follows the window's size.
    if (paint.painter && Picture) paint.painter->DrawImage(Rect(0, 0, width(), height()), *Picture);
    return 1;
  }
  if (EvnSetVar::Answer(event)) return 1;
  return Window::Event(event);
}

AniWindow::AniWindow(Window* parent, Image* picture, qint64 durationMs, qint64 moveDelayMs, const Rect& from,
                     const Rect& to)
    : KwAnimator(kWindow), FromRect(from), ToRect(to) {
  Win = new WinAnimated(parent, picture, FromRect, this);
  Start(durationMs, 0);
  MoveDelay = moveDelayMs;
}

AniWindow::~AniWindow() {
  if (Win) {
    // Cleared first, so the window's destructor does not write back into this half-destroyed
    // animator.
    Win->Owner = nullptr;
    delete Win;
    Win = nullptr;
  }
}

bool AniWindow::Step(bool finish) {
  ++Steps;
  if (!Win) {
    delete this;
    return false;
  }
  const qint64 elapsed = Elapsed();
  // Negative during the delay and then clamped to 0, so the picture waits at FromRect. With a
  // duration of 400 and a delay of 100, 300 ms gives 0.5 and the flight ends at 500.
  double f = Duration > 0 ? double(elapsed - MoveDelay) / double(Duration) : 1.0;
  if (finish) f = 1.0;
  f = qBound(0.0, f, 1.0);
  const Rect now(Between(FromRect.x, ToRect.x, f), Between(FromRect.y, ToRect.y, f),
                 Between(FromRect.width, ToRect.width, f), Between(FromRect.height, ToRect.height, f));
  Win->SetGlobalFrameRect(now);
  // Shown only after the rectangle is set, and already during the delay.
  if (Shown == 0) {
    Win->setFocusPolicy(Qt::NoFocus);
    Win->Show(WPrms());
    ++Shown;
  }
  if (elapsed < MoveDelay && !finish) return true;
  // With FadeFrom 0.75, f = 0.875 gives opacity 0.5. A FadeFrom of 1 would divide by zero, so it
  // goes straight to 0.
  if (FadeFrom > 0 && FadeFrom <= f) Win->SetOpacity(FadeFrom >= 1 ? 0.0f : float(1.0 - (f - FadeFrom) / (1.0 - FadeFrom)));
  if (f >= 1) {
    delete this;
    return false;
  }
  Win->update();
  ++Steps;
  return true;
}
