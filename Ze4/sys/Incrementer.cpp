/*
 * Adds steps to a counter or an Incrementable and takes them back on destruction. The balance is
 * kept in steps, not amounts: with a step of 5, Add(2) raises the counter by 10 and added by 2.
 */
#include "Ze4/sys/Incrementer.h"

Incrementer::Incrementer(int* counter, bool addNow, int step)
    : counter(counter), target(nullptr), step(step), added(0) {
  if (addNow) Add(1);
}

Incrementer::Incrementer(Incrementable* target, bool addNow, int step)
    : counter(nullptr), target(target), step(step), added(0) {
  if (addNow) Add(1);
}

Incrementer::Incrementer(Incrementable* target, const char* name, bool addNow, int step)
    : counter(nullptr), target(target), step(step), added(0), name(name) {
  if (addNow) Add(1);
}

Incrementer::~Incrementer() {
  // A negative balance is undone the same way: Remove(-2) adds two steps back.
  if (added != 0) Remove(added);
}

int Incrementer::Add(int n) {
  if (n < 0) {
    Remove(-n);
    return added;
  }
  if (counter) *counter += n * step;
  if (target) target->Step(n * step, name);
  added += n;
  return added;
}

void Incrementer::Remove(int n) {
  if (counter) *counter -= n * step;
  if (target) target->Step(-(step * n), name);
  added -= n;
  if (counter && *counter < 0) *counter = 0;
}

void Incrementer::Release(int n) {
  if (added > 0) Remove(n);
}
