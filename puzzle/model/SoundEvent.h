#pragma once
// A request to play a sound slot, posted to the puzzle.

#include "Ze4/obj/Evn.h"

class EvnSound : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnSound(int slot) : Evn(evnKind), slot(slot) {}
  int slot;
};
