#pragma once
// A small function object that events carry and thread helpers run.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Error.h"

class Functor {
 public:
  enum : quint8 { Keep = 0x1 };

  virtual ~Functor() = default;
  // Runs the function object once.
  virtual void Do(bool arg) = 0;

  // A kept functor is called again later by its caller, so nobody deletes it
  // after it ran.
  bool IsKept() const { return (flags & Keep) != 0; }
  Functor& SetKeep(bool on) {
    flags = on ? quint8(flags | Keep) : quint8(flags & ~Keep);
    return *this;
  }

  // Where SetResult stores the outcome of the run; none unless a caller
  // gives one, and then SetResult stores nothing.
  void SetResultTarget(Error* target) { result = target; }
  void SetResult(const Error& outcome) {
    if (result) *result = outcome;
  }

 private:
  Error* result = nullptr;
  quint8 flags = 0;
};

// Runs the functor with false, then deletes it unless it is kept.
void CallFunctor(Functor* functor);
