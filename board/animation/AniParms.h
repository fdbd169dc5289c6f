#pragma once
// The description of one property animation that a caller fills and hands
// to StartAnimation: which object and property, from which value to which,
// for how long, along which curve, how often, and what happens at the end.

#include <QtCore/QtGlobal>

#include <array>

#include "Ze4/sys/AniValue.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"

class AAniCurve;
class Animable;
class Animation;
class Clock;
class Functor;
class Object;

class AniParms {
 public:
  // Indices into flags; the others are free for the callers' own use (the
  // graphic menus read 10 and 11 when closing).
  enum Flag {
    // Starts only when the predecessor has ended or a start time is set.
    Wait = 0,
    // The group stays when all of its animations have ended.
    KeepGroup = 1,
    DeleteTarget = 2,
    // Every step sets From (or the real number 1 when From is empty).
    NoTween = 3,
    // Each further cycle moves on from the old To by the same distance.
    Accumulate = 4,
    // Not marked ended after the last cycle: stepped on, the group stays.
    Hold = 5,
    // Joins the target's group and follows the running animation of the
    // same property, which is finished at once.
    JoinFinish = 6,
    // Joins the target's group and takes over from the running animation's
    // present value.
    JoinRetarget = 7,
    OwnsClock = 8,
    // The end command is sent, not posted.
    SendEndNow = 9,
    // Ended animations do not match a search.
    LiveOnly = 12,
    kFlagCount = 16
  };

  AniParms();
  AniParms(Animable* target, IdNum property);

  // Every member back to its default.
  void Reset();

  AniParms& Property(IdNum id);
  AniParms& Tag(IdNum id);
  AniParms& From(const AniValue& value);
  AniParms& To(const AniValue& value);
  AniParms& Duration(qint64 ms);
  AniParms& EndCommand(IdNum id, int param);
  // Takes the functor run at the end; parameters that already have one keep
  // it, and the new one is deleted unless it is kept by its maker.
  AniParms& SetEndFunctor(Functor* functor);

  Animable* target;
  IdNum property;
  // When non-zero, only animations with the same tag match.
  IdNum tag;
  IdNum spareId;
  // Receives the current value after every step.
  float* valueOut;
  std::array<bool, kFlagCount> flags;
  Animation* predecessor;
  // On the group's time line; -1 is not started.
  qint64 start;
  // Null is the System's clock.
  Clock* clock;
  // Properties of the same target whose running animations this one removes
  // when it starts.
  ArrayR<IdNum> cancels;
  const AAniCurve* curve;
  float curveParm1;
  float curveParm2;
  AniValue from;
  AniValue to;
  // One cycle, in ms.
  qint64 duration;
  // Cycles; -1 repeats without end.
  qint32 repeat;
  qint32 spareCount;
  // 0 sends no end command.
  IdNum endCommand;
  qint32 endParam;
  // Null is the target.
  Object* endReceiver;
  // Run once at the end.
  Functor* onEnd;
};
