#pragma once
// The record every animator copies when it is made: what to animate, for
// how long, between which values, and flag words for the animator's
// variants. Windows that animate keep one and hand it on.

#include <QtCore/QtGlobal>

#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"

class Object;

class AnimationParms : public Parameters {
 public:
  // The windows pass no target.
  explicit AnimationParms(Object* target = nullptr) : target(target) {}

  Object* target;  // not owned
  // Milliseconds; an animator started with a positive duration takes that
  // one instead.
  qint64 duration = 0;
  // A fade-out goes from 1 to 0.
  float startValue = 0;
  float endValue = 0;
  IdNum id;
  double value = 0;
  // Bit 0 of each word is used; the sixth word has an opacity animation
  // show its window at the start value before the first step.
  quint32 flags[8] = {0, 0, 0, 0, 0, 0, 0, 0};

  // --- window fades ---
  // Told with an EvnAnimation when a fade reaches its end value; not owned.
  Object* notifyTo = nullptr;
};
