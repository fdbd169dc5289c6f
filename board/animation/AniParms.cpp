/*
 * Fills in the description of an animation through setters that return the object, so calls can be
 * chained. Animation copies the whole description when it is made, and its destructor deletes an
 * end functor that has not run, unless it is kept.
 */
#include "board/animation/AniParms.h"

#include "Ze4/sys/Functor.h"
#include "board/animation/AniCurve.h"

AniParms::AniParms() { Reset(); }

AniParms::AniParms(Animable* target, IdNum property) {
  Reset();
  this->target = target;
  this->property = property;
}

// The constructors call this while the plain members have no value yet, so it may only overwrite
// pointers, never delete through them.
void AniParms::Reset() {
  target = nullptr;
  property = 0;
  tag = 0;
  spareId = 0;
  valueOut = nullptr;
  flags.fill(false);
  predecessor = nullptr;
  start = -1;
  clock = nullptr;
  cancels.RemoveAll();
  curve = AniCurveLinealInstance();
  curveParm1 = 0;
  curveParm2 = 0;
  from.Clear();
  to.Clear();
  duration = 0;
  repeat = 1;
  spareCount = 0;
  endCommand = 0;
  endParam = 0;
  endReceiver = nullptr;
  onEnd = nullptr;
}

AniParms& AniParms::Property(IdNum id) {
  property = id;
  return *this;
}

AniParms& AniParms::Tag(IdNum id) {
  tag = id;
  return *this;
}

AniParms& AniParms::From(const AniValue& value) {
  from = value;
  return *this;
}

AniParms& AniParms::To(const AniValue& value) {
  to = value;
  return *this;
}

AniParms& AniParms::Duration(qint64 ms) {
  duration = ms;
  return *this;
}

AniParms& AniParms::EndCommand(IdNum id, int param) {
  endCommand = id;
  endParam = param;
  return *this;
}

AniParms& AniParms::SetEndFunctor(Functor* functor) {
  // The first functor wins. Handing over the same one again must not delete it, as it is still
  // held here.
  if (!onEnd)
    onEnd = functor;
  else if (functor && functor != onEnd && !functor->IsKept())
    delete functor;
  return *this;
}
