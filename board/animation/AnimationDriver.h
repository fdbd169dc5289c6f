#pragma once
// The engine of property animations: one group per started target, each on
// its own clock, stepped on every tick of the application's timer and from
// long work on the main thread. The application keeps the one driver; it is
// made on first use.

#include <QtCore/QtGlobal>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "board/animation/AniCurve.h"

class Animable;
class AniParms;
class Animation;
class AnimationGroup;

class AnimationDriver : public Object {
 public:
  AnimationDriver();
  ~AnimationDriver() override;

  // The application's driver; made (and plugged into the framework's
  // timer and target hooks) when there is none and create is set.
  static AnimationDriver* Get(bool create = true);
  // The end of the animations: one finishing pass, then the driver goes.
  static void Shutdown();

  // One pass over every group; with finish each group is stepped to its end.
  void StepAll(bool finish);
  // The first animation of (target, property, tag) in a group that is not
  // doomed; a zero property or tag matches any.
  Animation* FindRunning(Animable* target, IdNum property, IdNum tag = IdNum());
  // The first group, not doomed, with an animation matching the parms, and
  // that animation; nulls when none matches.
  AnimationGroup* Find(const AniParms& parms, Animation** found = nullptr);
  // Steps every running animation of the target (of every target when null)
  // to its end; returns how many were stepped.
  int FinishAll(Animable* target);
  // The target is going: its groups lose it and are deleted after the pass.
  void ForgetTarget(Animable* target);
  // Removes the animations of the target's properties, except one; returns
  // how many went.
  int CancelProperties(Animable* target, const ArrayR<IdNum>& properties, const Animation* except = nullptr);
  // The target died during the current pass.
  bool IsDeadTarget(const Animable* target) const;

  long Event(Evn& event) override;

  const AAniCurve* Curve(int index) const;
  int GroupCount() const { return running.Count(); }
  AnimationGroup* GroupAt(int index) const { return running.At(index); }

 private:
  friend class AnimationGroup;
  friend AnimationGroup* StartAnimation(const AniParms& parms, bool stepNow);
  // A group leaves the lists without being deleted by them.
  void Detach(AnimationGroup* group);
  void EndPass();

  ArrayP<AnimationGroup> running;
  ArrayP<AnimationGroup> doomed;
  qint32 shuttingDown = 0;
  const AAniCurve* curves[kAniCurveCount];
  ArrayR<const Animable*> dead;
  // Passes run inside passes (an end command sent at once may wait for
  // another animation); only the outermost one deletes doomed groups.
  int passDepth = 0;
};
