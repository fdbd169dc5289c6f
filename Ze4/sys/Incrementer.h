#pragma once
// Scoped counters: a guard that adds to a counter (or notifies an object that
// takes named counts) while it lives and takes back what it added when it ends.

#include "Ze4/sys/String.h"

// An object that takes named counts; what a step means is its own affair.
class Incrementable {
 public:
  virtual void Step(int amount, const String& name) = 0;

 protected:
  // Never deleted through this interface.
  ~Incrementable() = default;
};

class Incrementer {
 public:
  explicit Incrementer(int* counter, bool addNow = true, int step = 1);
  explicit Incrementer(Incrementable* target, bool addNow = true, int step = 1);
  Incrementer(Incrementable* target, const char* name, bool addNow = true, int step = 1);
  // Takes back every step still added, a negative balance included.
  ~Incrementer();
  // A copy would take the same steps back twice.
  Incrementer(const Incrementer&) = delete;
  Incrementer& operator=(const Incrementer&) = delete;

  // Adds n steps (a negative n removes -n); returns the steps now added.
  int Add(int n = 1);
  // Takes n steps back; a plain counter never ends below 0, even when
  // something else lowered it meanwhile.
  void Remove(int n = 1);
  // Remove(n) only while steps are added.
  void Release(int n = 1);
  // The steps added so far stay; nothing is taken back later.
  void Forget() { added = 0; }

 private:
  int* counter;
  Incrementable* target;
  int step;
  int added;
  String name;
};
