#pragma once
// The interface of every object whose numbered properties the animation
// driver changes over time: widgets, the graphic menus and their items, some
// board windows.

#include "Ze4/sys/IdNum.h"

class AniValue;
class Animation;
class AnimationDriver;

class Animable {
 public:
  // The animation code plugs in the driver's forgetting of a target, so that
  // no animation touches an object once it is gone; null while none runs.
  using TargetForgetter = void (*)(AnimationDriver* driver, Animable* target);
  static void SetTargetForgetter(TargetForgetter forgetter);

  // Tells the application's driver, when there is one, to drop this object.
  virtual ~Animable();
  // Applies one animated value that the animation produced; false when the
  // property is unknown.
  virtual bool SetAniValue(IdNum property, const AniValue& value, Animation* animation) = 0;
  // One of the object's animations started (0), ended a cycle with more to
  // come (1) or ended (2).
  virtual void AniEvent(int kind, Animation* animation) {}
};
