#pragma once
// A small function object that events carry and thread helpers run.

#include <QtCore/QtGlobal>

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

 private:
  quint8 flags = 0;
};

// Runs the functor with false, then deletes it unless it is kept.
void CallFunctor(Functor* functor);
