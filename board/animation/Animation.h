#pragma once
// One animated property of one object, and the group that runs the
// animations of one target on one clock.

#include <QtCore/QtGlobal>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/AniValue.h"
#include "Ze4/sys/Array.h"
#include "board/animation/AniParms.h"

class AnimationGroup;
class Clock;

class Animation : public AniParms {
 public:
  // Start times and the time that stands for now.
  enum : qint64 { kNotStarted = -1, kNow = -999999 };

  explicit Animation(const AniParms& parms);
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;
  virtual ~Animation();

  // Without groupTime the end of the current cycle on the group's local time
  // line; with it, the group clock's time at which that end is reached.
  virtual qint64 EndTime(bool groupTime) const;
  // Removes the animations this one cancels and marks it running.
  virtual void Start(qint64& t);
  // One step at local time now; target null means the group's target.
  // Returns the time reached, 0 when the animation did not run.
  virtual qint64 Step(qint64 now, Animable* target);

  AnimationGroup* group = nullptr;
  bool running = false;
  bool ended = false;
  bool superseded = false;
  // Groups only: the last step went back in time.
  bool backwards = false;
  AniValue current;
  double progress = 0;
  qint64 lastStep = 0;
  qint32 repetitions = 0;

 private:
  void FireEnd(Animable* target);
  // A held animation has fired its end actions and only keeps its value.
  bool endFired = false;
};

class AnimationGroup : public Animation, public Object {
 public:
  // The group's own parameters: default ones with the target, KeepGroup and
  // the clock of the parms.
  explicit AnimationGroup(const AniParms& parms);
  ~AnimationGroup() override;

  // Adds a new animation made from the parms, joining a live animation of
  // the same property as the parms' join flags ask.
  Animation* AddAnimation(const AniParms& parms);
  qint64 EndTime(bool groupTime) const override;
  // t is a time of the group's clock, or kNow.
  void Start(qint64& t) override;
  // One pass at time t of the group's clock. The group may delete itself
  // when its last cycle closes; it then returns the cycle end.
  qint64 Step(qint64 t, Animable* target = nullptr) override;

  // The index of the first animation matching the parms, or -1.
  int FindIndex(const AniParms& parms) const;
  // Removes and deletes every animation matching the parms; returns how many.
  int RemoveMatching(const AniParms& parms, const Animation* except = nullptr);

  // The group clock's time now.
  qint64 ClockNow() const;
  // The time on the group's local time line now.
  qint64 LocalNow() const;
  Clock* GroupClock() const { return clock; }
  bool IsDoomed() const { return doomed; }
  bool IsStepping() const { return stepping > 0; }
  int Count() const { return animations.Count(); }
  Animation* At(int index) const { return animations.At(index); }

  qint64 cycleEnd = 0;
  qint64 cycleLength = 0;

 private:
  friend class AnimationDriver;
  enum CycleResult { CycleDone, CycleAgain, CycleDeleted };
  CycleResult EndCycle();
  void Unlink(const Animation* gone);

  ArrayP<Animation> animations;
  Clock* clock = nullptr;
  bool doomed = false;
  int stepping = 0;
};

// Starts the animation the parms describe and returns its group, or null
// when the parms have no target or the group already ended and went in the
// first step. With stepNow a group that is not running yet is started and
// stepped at once.
AnimationGroup* StartAnimation(const AniParms& parms, bool stepNow);
