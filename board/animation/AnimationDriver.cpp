#include "board/animation/AnimationDriver.h"

#include <algorithm>
#include <vector>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/Animable.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"

namespace {
// The driver of a run without an application object (tools, benchmarks).
AnimationDriver* appless = nullptr;
// The live driver, whoever keeps it: one that nobody shut down goes with the
// application object.
AnimationDriver* live = nullptr;

void StepDriver(AnimationDriver* driver, bool finish) { driver->StepAll(finish); }
void ForgetInDriver(AnimationDriver* driver, Animable* target) { driver->ForgetTarget(target); }
}  // namespace

AnimationDriver::AnimationDriver() {
  doomed.SetOwnsItems(false);
  for (int i = 0; i < kAniCurveCount; ++i) curves[i] = AniCurveAt(i);
}

AnimationDriver::~AnimationDriver() {
  ++shuttingDown;
  running.Clear();
  doomed.Clear();
  dead.RemoveAll();
  Application* app = Application::Get();
  if (app && app->Animations() == this) app->SetAnimations(nullptr);
  if (appless == this) appless = nullptr;
  if (live == this) live = nullptr;
}

AnimationDriver* AnimationDriver::Get(bool create) {
  Application* app = Application::Get();
  AnimationDriver* driver = app ? app->Animations() : appless;
  if (driver || !create) return driver;
  driver = new AnimationDriver;
  live = driver;
  if (app) {
    app->SetAnimations(driver);
    // No finishing pass then: the targets may be gone already.
    QObject::connect(app, &QObject::destroyed, [driver] {
      if (live == driver) delete driver;
    });
  } else {
    appless = driver;
  }
  Application::SetAnimationStepper(&StepDriver);
  Animable::SetTargetForgetter(&ForgetInDriver);
  return driver;
}

void AnimationDriver::Shutdown() {
  AnimationDriver* driver = Get(false);
  if (!driver) return;
  driver->StepAll(true);
  delete driver;
}

void AnimationDriver::StepAll(bool finish) {
  ++passDepth;
  // From the last group to the first: a group may delete itself while it is
  // stepped, and others may go with it, so the index is checked each time.
  for (int i = running.Count() - 1; i >= 0; --i) {
    if (i >= running.Count()) continue;
    AnimationGroup* group = running.At(i);
    // A group that is in its own step already (this pass runs inside it) is
    // left to that step.
    if (group->doomed || group->IsStepping()) continue;
    qint64 t = group->ClockNow();
    // Finishing never moves a group back in time.
    if (finish) t = std::max(t, group->EndTime(true));
    group->Step(t);
  }
  if (--passDepth == 0) EndPass();
}

void AnimationDriver::EndPass() {
  while (doomed.Count() > 0) delete doomed.At(doomed.Count() - 1);
  if (dead.Count() > 0) dead.RemoveAll();
}

Animation* AnimationDriver::FindRunning(Animable* target, IdNum property, IdNum tag) {
  AniParms parms(target, property);
  parms.tag = tag;
  Animation* found = nullptr;
  Find(parms, &found);
  return found;
}

AnimationGroup* AnimationDriver::Find(const AniParms& parms, Animation** found) {
  if (found) *found = nullptr;
  for (int i = 0; i < running.Count(); ++i) {
    AnimationGroup* group = running.At(i);
    if (group->doomed) continue;
    const int index = group->FindIndex(parms);
    if (index < 0) continue;
    if (found) *found = group->At(index);
    return group;
  }
  return nullptr;
}

int AnimationDriver::FinishAll(Animable* target) {
  // End commands sent at once may start or end other groups meanwhile.
  const std::vector<AnimationGroup*> groups(running.begin(), running.end());
  int stepped = 0;
  for (AnimationGroup* group : groups) {
    if (running.IndexOfItem(group) < 0 || group->doomed || !group->target) continue;
    if (target && group->target != target) continue;
    ++group->stepping;
    for (int j = 0; j < group->Count() && !group->doomed; ++j) {
      Animation* a = group->At(j);
      if (!a->running || a->ended) continue;
      a->Step(a->EndTime(false), group->target);
      ++stepped;
      const int at = group->animations.IndexOfItem(a);
      j = at < 0 ? j - 1 : at;
    }
    --group->stepping;
  }
  return stepped;
}

void AnimationDriver::ForgetTarget(Animable* target) {
  if (!target) return;
  for (int i = 0; i < running.Count(); ++i) {
    AnimationGroup* group = running.At(i);
    if (group->target != target) continue;
    group->target = nullptr;
    group->doomed = true;
    doomed.Add(group);
  }
  dead.Add(target);
}

int AnimationDriver::CancelProperties(Animable* target, const ArrayR<IdNum>& properties, const Animation* except) {
  int removed = 0;
  for (int i = 0; i < properties.Count(); ++i) {
    const AniParms parms(target, properties.At(i));
    if (AnimationGroup* group = Find(parms)) removed += group->RemoveMatching(parms, except);
  }
  return removed;
}

bool AnimationDriver::IsDeadTarget(const Animable* target) const {
  for (int i = 0; i < dead.Count(); ++i)
    if (dead.At(i) == target) return true;
  return false;
}

long AnimationDriver::Event(Evn& event) {
  if (EvnSetVar::Answer(event) && !event.IsPassToBase()) return 1;
  return Object::Event(event);
}

const AAniCurve* AnimationDriver::Curve(int index) const {
  return index >= 0 && index < kAniCurveCount ? curves[index] : curves[0];
}

void AnimationDriver::Detach(AnimationGroup* group) {
  if (shuttingDown) return;
  {
    MutexLocker lock(running.Mutex());
    const int index = running.IndexOfItem(group);
    if (index >= 0) running.removeAt(index);
  }
  MutexLocker lock(doomed.Mutex());
  const int index = doomed.IndexOfItem(group);
  if (index >= 0) doomed.removeAt(index);
}
