#include <algorithm>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DebugLog.h"
#include "app/KwApp.h"
#include "app/SecoMonsUpdateLock.h"
#include "app/graphics/WinId.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"

namespace {

AnimatorList* current = nullptr;

// Holds the list busy for a scope, so that a timer tick inside it does not
// step the list again.
class BusyScope {
 public:
  explicit BusyScope(AnimatorList& list) : busy(list.Busy()) { ++busy; }
  ~BusyScope() { --busy; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int& busy;
};

void StepOnTick() {
  if (current && !current->IsEmpty()) StepAnimators(*current);
}

// Long work steps the animators, then the property animations.
void StepInLongWork() {
  StepAnimators();
  if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->StepAll(false);
}

// Play ends after this: what is still running reaches its end state, then
// goes, while the windows it works on still exist.
void EndOfPlay() {
  if (!current) return;
  FinishAnimators(*current, 100);
  current->DeleteAll();
}

void LogGaveUp(const char* what) { LogLine(String(what) + String(" gave up: the animators did not end in time")); }

}  // namespace

// ---- The list

AnimatorList::AnimatorList() {
  items.SetOwnsItems(false);
  cursors.append(&resumeAfter);
}

AnimatorList::~AnimatorList() {
  DeleteAll();
  if (current == this) SetCurrent(nullptr);
}

AnimatorList* AnimatorList::Current() { return current; }

void AnimatorList::SetCurrent(AnimatorList* list) {
  current = list;
  AnimatorHooks hooks;
  if (list) {
    hooks.step = StepOnTick;
    hooks.end = EndOfPlay;
    hooks.running = [] { return current && current->Count() > 0; };
  }
  KwApp::SetAnimatorHooks(hooks);
  SetAnimationStepper(list ? StepInLongWork : nullptr);
}

void AnimatorList::Add(Animator* animator) { items.Add(animator); }

void AnimatorList::Remove(Animator* animator) {
  const int index = items.IndexOfItem(animator);
  if (index < 0) return;
  items.Remove(index);
  for (int* at : cursors)
    if (index <= *at) --*at;
}

AnimatorList::Cursor::Cursor(AnimatorList& list, int start) : list(list), at(start) { list.cursors.append(&at); }

AnimatorList::Cursor::~Cursor() { list.cursors.removeOne(&at); }

void AnimatorList::DeleteAll() {
  // Each destructor takes its animator out, and may take others with it.
  while (!IsEmpty()) delete At(Count() - 1);
}

int AnimatorList::RemoveTarget(Object* target) {
  if (!target) return Count();
  const void* whole = dynamic_cast<const void*>(target);
  for (Cursor c(*this, 0); c.at < Count(); ++c.at) {
    Animator* animator = At(c.at);
    Object* aimed = animator->Parms.target;
    bool match = aimed == target;
    // Only a target still known to live is looked at as a whole object; an
    // unwatched one may already be gone.
    if (!match && aimed && animator->watchesTarget && !animator->targetGuard.isNull())
      match = dynamic_cast<const void*>(aimed) == whole;
    if (!match) continue;
    animator->Parms.target = nullptr;
    animator->Parms.flags[Animator::kHideAtEnd] = 0;
    animator->Parms.flags[Animator::kCloseAtEnd] = 0;
    delete animator;
  }
  return Count();
}

void AnimatorList::DrawRunning(Painter& painter, WinKw* window, const Rect& area, const Point& offset) {
  if (drawing != 0) return;
  drawing = 1;
  for (Cursor c(*this, 0); c.at < Count(); ++c.at) {
    Animator* animator = At(c.at);
    if (animator->Running && animator->Elapsed() >= 0) animator->Draw(painter, window, area, offset);
  }
  drawing = 0;
}

// ---- Stepping

namespace {

// Steps the animator at the cursor when it is due; true when the pass ran
// out of time.
bool StepOne(AnimatorList& list, int at, const TimeMark& passStart) {
  Animator* animator = list.At(at);
  if (!animator->Running || animator->Elapsed() < 0) return false;
  if (!animator->IsAlive()) return false;
  if (animator->RestartOnFirstStep) {
    animator->StartMark = TimeMark();
    animator->RestartOnFirstStep = false;
  }
  animator->Step(false);
  return passStart.Elapsed() > AnimatorList::kPassBudgetMs;
}

}  // namespace

void StepAnimators(AnimatorList& list) {
  if (list.busy != 0) return;
  const TimeMark passStart;
  BusyScope busy(list);
  if (list.IsEmpty()) return;
  SecoMonsUpdateLock lock(1);
  // The pass starts after the animator that ended the last one, and wraps
  // around to it, so that a slow head of the list cannot starve its tail.
  const int start = list.resumeAfter + 1 < list.Count() ? list.resumeAfter + 1 : 0;
  AnimatorList::Cursor last(list, start - 1);
  for (AnimatorList::Cursor c(list, start); c.at < list.Count(); ++c.at)
    if (StepOne(list, c.at, passStart)) {
      list.resumeAfter = c.at;
      return;
    }
  for (AnimatorList::Cursor c(list, 0); c.at <= last.at && c.at < list.Count(); ++c.at)
    if (StepOne(list, c.at, passStart)) {
      list.resumeAfter = c.at;
      return;
    }
  list.resumeAfter = -1;
}

void StepAnimators() {
  if (current) StepAnimators(*current);
}

void WaitForAnimator(AnimatorList& list, Animator* animator, float fraction) {
  const int index = list.IndexOf(animator);
  if (index < 0) return;
  const quint64 serial = animator->serial;
  BusyScope busy(list);
  const TimeMark t0;
  for (int round = 0; !list.IsEmpty(); ++round) {
    if (round >= Animator::kWaitRounds || t0.Elapsed() > Animator::kWaitLimitMs) {
      LogGaveUp("WaitForAnimator");
      return;
    }
    int pending = 0;
    for (AnimatorList::Cursor c(list, 0); c.at < list.Count(); ++c.at) {
      Animator* b = list.At(c.at);
      if (b->serial == serial) {
        if (fraction == 1) ++pending;
        const double reached = b->Duration > 0 ? double(b->Elapsed()) / double(b->Duration) : (b->Elapsed() >= 0 ? 1 : 0);
        if (fraction > reached) ++pending;
      }
      if (b->Running && b->Elapsed() >= 0) b->Step(false);
    }
    ProcessQtEvents(Application::Get());
    if (pending == 0) return;
  }
}

int FindAnimator(const AnimatorList& list, const Animator* skip, int kind, const Object* target) {
  for (int i = 0; i < list.Count(); ++i) {
    const Animator* animator = list.At(i);
    if (skip && animator == skip) continue;
    if (kind != 0 && animator->Kind != kind) continue;
    if (target && animator->Target() != target) continue;
    return i;
  }
  return -1;
}

void FinishAnimators(AnimatorList& list, qint64 ms, const QVector<int>& excludedKinds) {
  const TimeMark t0;
  if (ms < 1) {
    for (int round = 0; !list.IsEmpty() && t0.Elapsed() < 3000; ++round) {
      if (round >= Animator::kWaitRounds) {
        LogGaveUp("FinishAnimators");
        break;
      }
      StepAnimators(list);
      ProcessQtEvents(Application::Get());
    }
  }
  BusyScope busy(list);
  int done = 0;
  for (int repetition = 0; repetition < 11 && done < list.Count(); ++repetition) {
    SecoMonsUpdateLock lock(1);
    for (AnimatorList::Cursor c(list, 0); c.at < list.Count(); ++c.at) {
      Animator* a = list.At(c.at);
      if (excludedKinds.contains(a->Kind)) {
        if (repetition == 0) ++done;
        continue;
      }
      a->PlaceInSpan(a->SpanWithin(ms), t0);
      if (a->Running) {
        a->FinishRequested = true;
        a->Step(true);
      } else {
        ++done;
      }
    }
  }
}

void FinishAnimators(qint64 ms, const QVector<int>& excludedKinds) {
  if (current) FinishAnimators(*current, ms, excludedKinds);
}
