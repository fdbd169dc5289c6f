#pragma once
// Sent by a dying object to itself, so that the pre-handlers and its handlers
// learn of its end.

#include "Ze4/obj/Evn.h"

class Object;

class EvnDestroyed : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnDestroyed(Object* object) : Evn(evnKind), object(object) {}

  Object* object;
};
