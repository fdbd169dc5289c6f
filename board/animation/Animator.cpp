/*
 * Keeps the clock, target and list membership that animators share. Construction enlists an
 * animator in the current list, Start sets its start mark, and destruction leaves the list before
 * hiding or closing the target. Progress is derived from the start mark, so FastForward compresses
 * the remaining play by moving that mark before each Step.
 */
#include "board/animation/Animator.h"

#include <algorithm>
#include <limits>

#include "Ze4/win/shell/DebugLog.h"
#include "Ze4/win/window/Window.h"

namespace {

qint64 Now() { return qint64(System::ElapsedMs()); }

}  // namespace

Animator::Animator(int kind) : StartMark(TimeMark::Unset()) { Enlist(kind); }

Animator::Animator(int kind, const AnimationParms& parms)
    : Parms(parms), StartMark(TimeMark::Unset()), Duration(parms.duration) {
  if (AWidget* widget = dynamic_cast<AWidget*>(parms.target)) {
    targetGuard = AWidget::ToQWidget(widget);
    watchesTarget = true;
  }
  Enlist(kind);
}

Animator::~Animator() {
  if (list) list->Remove(this);
  if (IsOn(kHideAtEnd))
    if (AWidget* widget = TargetWidget()) widget->Hide();
  if (IsOn(kCloseAtEnd)) {
    AWidget* widget = TargetWidget();
    // TargetWidget answers null once this is cleared, so the widget is fetched first.
    Parms.target = nullptr;
    if (AWindow* window = dynamic_cast<AWindow*>(widget)) window->CloseWithResult(0);
  }
}

void Animator::Enlist(int kind) {
  Kind = kind;
  list = AnimatorList::Current();
  if (!list) return;
  serial = ++list->serials;
  if (kind == kMovePieces) {
    // The cursor follows every removal, also those a destructor causes.
    for (AnimatorList::Cursor c(*list, 0); c.at < list->Count(); ++c.at) {
      Animator* other = list->At(c.at);
      // Deleting index 2 moves the cursor back to 1; the loop's increment then returns to 2, where
      // the next animator now sits.
      if (other->Kind == kMovePieces) delete other;
    }
  }
  list->Add(this);
  Running = false;
}

Object* Animator::Target() const {
  // Only widget targets are guarded; any other target is returned as stored.
  if (watchesTarget && targetGuard.isNull()) return nullptr;
  return Parms.target;
}

AWidget* Animator::TargetWidget() const { return dynamic_cast<AWidget*>(Target()); }

qint64 Animator::Elapsed() const {
  if (StartMark.IsUnset()) return std::numeric_limits<qint32>::min();
  return StartMark.Elapsed();
}

void Animator::SetElapsed(qint64 ms) { StartMark = TimeMark(Now() - ms); }

void Animator::Start(qint64 ms, qint64 delay) {
  if (IsOn(kShowAtStart))
    if (AWidget* widget = TargetWidget()) widget->Show(WPrms());
  StartMark = TimeMark(Now() + delay);
  if (ms > 0) Duration = ms;
  Running = true;
}

qint64 Animator::SpanWithin(qint64 ms) const { return std::max<qint64>(0, std::min(ms, Duration - Elapsed())); }

void Animator::PlaceInSpan(qint64 span, const TimeMark& t0) {
  // A zero span goes straight to the end and avoids dividing by zero.
  const double x = span == 0 ? 1.0 : std::min(1.0, double(t0.Elapsed()) / double(span));
  // With Duration 1000, 200 elapsed and ms 300, the span is 300: play jumps to 700 and stands at
  // 850 halfway through.
  SetElapsed(Duration - span + qint64(double(span) * x));
}

void Animator::FastForward(qint64 ms) {
  const TimeMark t0;
  const qint64 span = SpanWithin(ms);
  const int kind = Kind;
  for (int round = 0; round < kWaitRounds; ++round) {
    PlaceInSpan(span, t0);
    if (!Step(true)) return;
    // An animator that should have ended long ago never will.
    if (t0.Elapsed() > span + kWaitLimitMs) break;
  }
  LogLine(String("FastForward gave up: an animator of kind ") + String::FromInt(kind) + String(" did not end"));
}
