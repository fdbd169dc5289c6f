#include "board/animation/Animation.h"

#include <algorithm>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/Clock.h"
#include "Ze4/sys/Functor.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/window/Animable.h"
#include "board/animation/AniCurve.h"
#include "board/animation/AnimationDriver.h"

namespace {
bool IsDead(const Animable* target) {
  const AnimationDriver* driver = AnimationDriver::Get(false);
  return !target || (driver && driver->IsDeadTarget(target));
}
}  // namespace

// ---- Animation

Animation::Animation(const AniParms& parms) : AniParms(parms) {
  AnimationDriver::Get(true);
  if (!flags[Wait] && !predecessor && start == kNotStarted) start = 0;
  current = from;
}

Animation::~Animation() {
  // The end functor belongs to the animation until it ran.
  if (onEnd && !onEnd->IsKept()) delete onEnd;
  onEnd = nullptr;
}

qint64 Animation::EndTime(bool groupTime) const {
  const qint64 end = start + duration;
  if (!groupTime || !group) return end;
  // The group clock's time at which the group's local time line, which
  // restarts with every cycle of the group, reaches this end.
  return group->start + end + qint64(group->repetitions) * group->cycleLength;
}

void Animation::Start(qint64& t) {
  Q_UNUSED(t);
  if (cancels.Count() > 0)
    if (AnimationDriver* driver = AnimationDriver::Get(false))
      driver->CancelProperties(target ? target : (group ? group->target : nullptr), cancels, this);
  running = true;
}

qint64 Animation::Step(qint64 now, Animable* stepTarget) {
  if (ended) return 0;
  if (start == kNotStarted) {
    // Waiting for the predecessor; one whose predecessor went follows at once.
    const bool follows = predecessor ? predecessor->ended : !flags[Wait];
    if (!follows) return 0;
    start = now;
    predecessor = nullptr;
  }
  Animable* aim = stepTarget ? stepTarget : (group ? group->target : nullptr);
  if (IsDead(aim)) return now;

  bool stopsRunning = false;
  if (running && start > now) {
    start = now;
    stopsRunning = true;
  }
  if (!running) {
    if (now < start) return 0;
    Start(now);
    if (IsDead(aim)) return now;
    aim->AniEvent(0, this);
    if (IsDead(aim)) return now;
  }

  bool endsNow = now >= start + duration;
  if (endsNow) now = start + duration;
  if (endFired && !endsNow) endFired = false;
  // A cycle of no length is over at once, at To.
  progress = duration > 0 ? double(now - start) / double(duration) : 1.0;
  if (flags[NoTween]) {
    current = from.IsEmpty() ? AniValue(1.0) : from;
  } else {
    const AAniCurve* easing = curve ? curve : AniCurveLinealInstance();
    current = AniValue::Interpolate(from, to, easing->Value(progress, curveParm1, curveParm2));
  }
  if (superseded) endsNow = true;
  if (valueOut) *valueOut = current.AsFloat();
  if (endsNow && repeat != -1 && repetitions + 1 >= repeat && !flags[Hold]) ended = true;
  if (!superseded) aim->SetAniValue(property, current, this);
  if (IsDead(aim)) return now;
  lastStep = now;

  // A held animation keeps its final value on every step, but its end
  // actions run only once.
  if (endsNow && !endFired) {
    ++repetitions;
    if (repeat == -1 || repetitions < repeat) {
      aim->AniEvent(1, this);
      start = now;
      if (flags[Accumulate]) {
        const AniValue oldFrom = from;
        from = to;
        to = AniValue::Sum(to, AniValue::Difference(to, oldFrom));
      }
    } else {
      endFired = flags[Hold];
      FireEnd(aim);
    }
  }
  if (stopsRunning) running = false;
  return now;
}

void Animation::FireEnd(Animable* aim) {
  aim->AniEvent(2, this);
  const bool alive = !IsDead(aim);
  if (endCommand != IdNum()) {
    Object* receiver = endReceiver ? endReceiver : (alive ? dynamic_cast<Object*>(aim) : nullptr);
    if (receiver) {
      if (flags[SendEndNow])
        SendCommand(receiver, endCommand, endParam);
      else
        PostCommand(receiver, endCommand, endParam);
    }
  }
  if (Functor* functor = onEnd) {
    onEnd = nullptr;
    CallFunctor(functor);
  }
  if (flags[DeleteTarget] && !IsDead(aim)) delete aim;
}

// ---- AnimationGroup

namespace {
AniParms GroupParms(const AniParms& parms) {
  AniParms own;
  own.target = parms.target;
  own.flags[AniParms::KeepGroup] = parms.flags[AniParms::KeepGroup];
  own.flags[AniParms::OwnsClock] = parms.flags[AniParms::OwnsClock];
  own.clock = parms.clock;
  return own;
}
}  // namespace

AnimationGroup::AnimationGroup(const AniParms& parms) : Animation(GroupParms(parms)) {
  clock = AniParms::clock ? AniParms::clock : (System::Get() ? System::Get()->HeldClock(0) : nullptr);
  start = kNotStarted;
  // No clock reading is before this, so a first step at time 0 runs too.
  lastStep = -1;
}

AnimationGroup::~AnimationGroup() {
  if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->Detach(this);
  animations.Clear();
  if (flags[OwnsClock]) delete AniParms::clock;
}

qint64 AnimationGroup::ClockNow() const { return clock ? clock->Now().Ms() : qint64(System::ElapsedMs()); }

qint64 AnimationGroup::LocalNow() const {
  if (start == kNotStarted) return 0;
  return qint64(qint32(ClockNow() - start)) - qint64(repetitions) * cycleLength;
}

Animation* AnimationGroup::AddAnimation(const AniParms& parms) {
  Animation* added = new Animation(parms);
  AniParms live(parms);
  live.onEnd = nullptr;
  live.flags[LiveOnly] = true;
  const int oldIndex = FindIndex(live);
  Animation* old = oldIndex >= 0 ? animations.At(oldIndex) : nullptr;
  added->group = this;
  animations.Add(added);
  if (!old) return added;

  const bool keep = flags[KeepGroup];
  flags[KeepGroup] = true;
  if (parms.flags[JoinFinish]) {
    added->start = kNotStarted;
    added->predecessor = old;
    // The old one reaches its end now and fires its end actions; its
    // follower starts on the group's next step. Pending Qt events are not
    // run here: they could delete this group or its target mid-call.
    old->Step(old->start + old->duration, target);
    old->ended = true;
  } else if (parms.flags[JoinRetarget]) {
    added->start = LocalNow();
    added->from = old->current;
    added->current = old->current;
    old->superseded = true;
    old->ended = true;
    if (!added->onEnd) {
      added->onEnd = old->onEnd;
      old->onEnd = nullptr;
    }
  }
  flags[KeepGroup] = keep;
  return added;
}

qint64 AnimationGroup::EndTime(bool groupTime) const {
  qint64 latest = 0;
  for (int i = 0; i < animations.Count(); ++i) latest = std::max(latest, animations.At(i)->EndTime(groupTime));
  return latest;
}

void AnimationGroup::Start(qint64& t) {
  if (t == kNow) t = ClockNow();
  start = t;
  running = true;
  Step(t);
}

namespace {
// A zero property or tag and a null target match any.
bool Matches(const AniParms& parms, const Animation& a) {
  if (parms.target && parms.target != a.target) return false;
  if (parms.property != IdNum() && parms.property != a.property) return false;
  if (parms.tag != IdNum() && parms.tag != a.tag) return false;
  return !(parms.flags[AniParms::LiveOnly] && a.ended);
}
}  // namespace

int AnimationGroup::FindIndex(const AniParms& parms) const {
  for (int i = 0; i < animations.Count(); ++i)
    if (Matches(parms, *animations.At(i))) return i;
  return -1;
}

int AnimationGroup::RemoveMatching(const AniParms& parms, const Animation* except) {
  int removed = 0;
  for (int i = 0; i < animations.Count(); ++i) {
    const Animation* a = animations.At(i);
    if (a == except || !Matches(parms, *a)) continue;
    Unlink(a);
    animations.Remove(i--);
    ++removed;
  }
  return removed;
}

void AnimationGroup::Unlink(const Animation* gone) {
  // A follower of a removed animation starts on its next step.
  for (int i = 0; i < animations.Count(); ++i)
    if (animations.At(i)->predecessor == gone) animations.At(i)->predecessor = nullptr;
}

qint64 AnimationGroup::Step(qint64 t, Animable*) {
  if (start == kNotStarted || t == lastStep) return 0;
  backwards = t < lastStep;
  if (ended && !backwards) return start + qint64(repetitions + 1) * cycleLength;
  if (t < start && !backwards) return 0;
  if (backwards) ended = false;
  lastStep = t;

  ++stepping;
  for (;;) {
    const qint64 lt = qint64(qint32(t - start)) - qint64(repetitions) * cycleLength;
    int pending = 0;
    cycleEnd = 0;
    for (int i = 0; i < animations.Count(); ++i) {
      Animation* a = animations.At(i);
      if (a->ended) {
        if (!backwards) continue;
        if (lt <= a->EndTime(false)) {
          a->ended = false;
        }
      }
      const qint64 reached = a->Step(lt, target);
      if (doomed) {
        --stepping;
        return 1;
      }
      // Starting may cancel animations of this group: go on after this one.
      const int at = animations.IndexOfItem(a);
      if (at < 0) {
        --i;
        continue;
      }
      i = at;
      if (!a->ended) {
        ++pending;
        continue;
      }
      cycleEnd = std::max(cycleEnd, reached);
      for (int j = i + 1; j < animations.Count(); ++j) {
        Animation* next = animations.At(j);
        if (next->predecessor != a) continue;
        next->start = a->start + a->duration;
        next->from = a->to;
      }
    }
    if (pending > 0) break;
    const qint64 reached = cycleEnd;
    const CycleResult result = EndCycle();
    if (result == CycleDeleted) return reached;
    if (result == CycleDone) break;
    for (int i = 0; i < animations.Count(); ++i) {
      Animation* a = animations.At(i);
      a->ended = false;
      a->running = false;
      if (a->predecessor) a->start = kNotStarted;
    }
  }
  --stepping;
  return cycleEnd;
}

AnimationGroup::CycleResult AnimationGroup::EndCycle() {
  ended = true;
  cycleLength = cycleEnd;
  // A cycle of no length would repeat within the same step without end.
  if (repeat != 0 && (repeat == -1 || repeat > repetitions + 1) && cycleLength > 0) {
    ++repetitions;
    running = true;
    ended = false;
    return CycleAgain;
  }
  if (flags[KeepGroup]) return CycleDone;
  --stepping;
  delete this;
  return CycleDeleted;
}

// ---- StartAnimation

AnimationGroup* StartAnimation(const AniParms& parms, bool stepNow) {
  if (!parms.target) {
    if (parms.onEnd && !parms.onEnd->IsKept()) delete parms.onEnd;
    return nullptr;
  }
  AnimationDriver* driver = AnimationDriver::Get(true);
  // A new object may live where a dead one was.
  for (int i = driver->dead.Count() - 1; i >= 0; --i)
    if (driver->dead.At(i) == parms.target) driver->dead.Remove(i);

  AnimationGroup* group = nullptr;
  if (parms.flags[AniParms::JoinFinish] || parms.flags[AniParms::JoinRetarget])
    group = driver->Find(AniParms(parms.target, parms.property));
  if (!group) {
    group = new AnimationGroup(parms);
    driver->running.Add(group);
  }
  AniParms copy(parms);
  copy.flags[AniParms::Wait] = false;
  group->AddAnimation(copy);
  if (stepNow && !group->running) {
    qint64 now = Animation::kNow;
    group->Start(now);
    // A group whose animations all ended in that step may be gone already.
    if (driver->running.IndexOfItem(group) < 0) return nullptr;
  }
  return group;
}
