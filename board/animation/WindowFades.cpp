#include "board/animation/WindowFades.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QPainter>
#include <cmath>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/WidgetCoords.h"
#include "board/animation/AnimationDriver.h"

EvnKind EvnAnimation::evnKind;

namespace {

// Lets a window shown just before the fade reach the screen first. The
// program clock may stand still (a paused or injected clock), so the real
// time bounds the wait as well.
void LetShownWindowsAppear() {
  constexpr qint64 kSettleMs = 15;
  const TimeMark begun;
  QElapsedTimer real;
  real.start();
  do {
    ProcessQtEvents(Application::Get());
  } while (begun.Elapsed() < kSettleMs && real.elapsed() < kSettleMs);
}

AnimationParms OverlayParms(AWidget* covered) {
  AnimationParms parms(covered);
  return parms;
}

WinOverlay::MoveSeam overlayMoveSeam = nullptr;

bool IsNullColor(const Color& c) { return c.red() == 0 && c.green() == 0 && c.blue() == 0 && c.alpha() == 0; }

}  // namespace

// --- AniOpacity ---

AniOpacity::AniOpacity(const AnimationParms& parms) : Animator(kOpacity, parms) {
  LetShownWindowsAppear();
  qint64 d = Parms.duration;
  AnimatorList* running = List();
  const int found = running ? FindAnimator(*running, this, kOpacity, Parms.target) : -1;
  if (auto* old = found >= 0 ? dynamic_cast<AniOpacity*>(running->At(found)) : nullptr) {
    float cur = Parms.startValue;
    if (old->Profile) cur = old->CurrentValue();
    // The share of the time that the way left needs. The old fade can stand
    // beyond the new end, so the way is measured without its direction; a
    // fade that has no way at all keeps its duration.
    const float whole = std::fabs(Parms.endValue - Parms.startValue);
    if (whole > 0) d = qint64(double(d) * std::fabs(Parms.endValue - cur) / whole);
    // A fade with any way left takes at least a millisecond, so that its
    // profile never divides by a zero duration.
    if (d < 1 && Parms.duration > 0) d = 1;
    Parms.startValue = cur;
    // The old fade is freed without its end actions: it was replaced, so
    // it neither hides nor closes the window this fade now works on.
    old->Parms.flags[kHideAtEnd] = 0;
    old->Parms.flags[kCloseAtEnd] = 0;
    delete old;
  }
  if (IsOn(kStartNow)) Start(d, 0);
}

AniOpacity::~AniOpacity() = default;

void AniOpacity::BuildProfile() {
  Profile = std::make_unique<ValueProfile>();
  Profile->Init(-1);
  Profile->StartValue = Parms.startValue;
  const float way = Parms.endValue - Parms.startValue;
  const qint64 d = Duration;
  // The first three quarters run at the even speed of the whole fade, the
  // last quarter lands exactly on the end value.
  Profile->AddSpeedSegment(qint64(0.75 * double(d)), d > 0 ? way / float(d) : 0.0f);
  Profile->AddDistanceSegment(qint64(0.25 * double(d)), way * 0.25f);
}

float AniOpacity::CurrentValue() {
  if (!Profile) BuildProfile();
  const float v = Elapsed() < Duration ? Profile->ValueAt(-1) : Parms.endValue;
  return float(std::round(double(v) * 1000.0) / 1000.0);
}

bool AniOpacity::Step(bool finish) {
  (void)finish;
  AWidget* window = TargetWidget();
  // The first step, also when the value was read before it.
  if (Steps == 0 && IsOn(kShowOnFirstStep)) {
    // A window shown at opacity 0 may not be mapped at all by the window
    // system; it starts barely visible instead.
    if (Parms.startValue == 0) {
      Parms.startValue = 0.01f;
      Profile.reset();
    }
    if (window) {
      window->SetOpacity(Parms.startValue);
      window->Show(WPrms());
      window->RepaintNow();
    }
  }
  if (!Profile) BuildProfile();
  ++Steps;
  const float v = CurrentValue();
  if (window) window->SetOpacity(v);
  const float from = Parms.startValue;
  const float to = Parms.endValue;
  const bool done = (to >= from && v >= to) || (from >= to && v <= to);
  if (!done) return true;
  if (Parms.notifyTo && !notified) {
    notified = true;
    PostEvn(new EvnAnimation(0), Parms.notifyTo);
  }
  if (IsOn(kKeepAtEnd)) return true;
  delete this;
  return false;
}

// --- AniOverlay ---

AniOverlay::AniOverlay(AWidget* covered, qint64 ms, const Color& color, float from, float to)
    : KwAnimator(kOverlay, OverlayParms(covered)) {
  Profile = std::make_unique<ValueProfile>();
  Profile->Init(-1);
  Profile->NoContinuity = 1;
  Profile->StartValue = from;
  // Half of the change in the first quarter, the other half evenly after.
  Profile->AddDistanceSegment(qint64(0.25 * double(ms)), (to - from) / 2);
  Profile->AddDistanceSegment(qint64(0.75 * double(ms)), (to - from) / 2);
  Overlay = new WinOverlay(covered, false, false);
  overlayAlive = AWidget::ToQWidget(Overlay);
  Overlay->FillColor = color;
  Overlay->SetOpacity(from);
  Overlay->Show(WPrms());
  Start(ms, 0);
}

AniOverlay::~AniOverlay() {
  // The overlay is a child of the covered window and goes with it.
  if (overlayAlive) delete Overlay;
  Overlay = nullptr;
}

WinOverlay* AniOverlay::LiveOverlay() const { return overlayAlive ? Overlay : nullptr; }

void AniOverlay::FadeOut(qint64 ms) {
  // From where the overlay stands, which is the start value plus the way
  // it went, not the way alone.
  const float x = Profile->StartValue + Profile->TotalDistance();
  Profile = std::make_unique<ValueProfile>();
  Profile->Init(-1);
  Profile->StartValue = x;
  Profile->AddDistanceSegment(ms, -x);
  EndWhenDone = 1;
  Start(ms, 0);
}

bool AniOverlay::Step(bool finish) {
  ++Steps;
  WinOverlay* overlay = LiveOverlay();
  if (!Profile->IsFinished()) {
    if (overlay) overlay->SetOpacity(Profile->ValueAt(-1));
    return true;
  }
  if (overlay) overlay->SetOpacity(Profile->StartValue + Profile->TotalDistance());
  if (EndWhenDone == 0 && !finish && overlay) return true;
  delete this;
  return false;
}

// --- WinOverlay ---

namespace {

WPrms OverlayWPrms(bool stayOnTop) {
  WPrms prms;
  prms.SetSeparateWindow().SetFrameless().SetNotInLayout();
  if (stayOnTop) prms.SetStayOnTop();
  return prms;
}

}  // namespace

WinOverlay::WinOverlay(AWidget* covered, bool global, bool stayOnTop)
    : Window(covered, OverlayWPrms(stayOnTop)), FillColor(0, 0, 0, 0), Global(global) {
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  setMouseTracking(false);
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setFocusPolicy(Qt::NoFocus);
  if (covered) {
    const Rect r = global ? GlobalRectOf(covered) : covered->MappedFrameRect();
    setGeometry(r.x, r.y, r.width, r.height);
  }
}

void WinOverlay::SetMouseMoveSeam(MoveSeam seam) { overlayMoveSeam = seam; }

long WinOverlay::Event(Evn& event) {
  if (event.IsPassToBase()) return Window::Event(event);
  if (auto* paint = dynamic_cast<CmdPaint*>(&event)) {
    event.SetHandled();
    if (!paint->painter) return 1;
    if (!IsNullColor(FillColor)) {
      paint->painter->FillRect(RectF(0, 0, width(), height()), FillColor);
    } else if (!Rendered) {
      if (QWidget* covered = parentWidget())
        covered->render(paint->painter->Qp(), QPoint(0, 0), QRegion(),
                        QWidget::DrawWindowBackground | QWidget::DrawChildren);
      Rendered = true;
    }
    return 1;
  }
  if (auto* mou = dynamic_cast<EvnMou*>(&event)) {
    event.SetHandled();
    if (mou->IsMove() && overlayMoveSeam) overlayMoveSeam();
    return 1;
  }
  if (dynamic_cast<EvnFocus*>(&event)) {
    event.SetHandled();
    return 1;
  }
  return Window::Event(event);
}

AnimationParms FadeOutAndCloseParms(QWidget* window, qint64 ms) {
  auto* target = dynamic_cast<AWidget*>(window);
  if (AnimationDriver* driver = AnimationDriver::Get(false)) {
    ArrayR<IdNum> fadeIn;
    fadeIn.Add(IdNum(71));
    driver->CancelProperties(target, fadeIn);
  }
  AnimationParms parms(target);
  parms.startValue = float(window->windowOpacity());
  parms.endValue = 0;
  parms.duration = ms;
  parms.flags[Animator::kHideAtEnd] = 1;
  parms.flags[Animator::kCloseAtEnd] = 1;
  return parms;
}
