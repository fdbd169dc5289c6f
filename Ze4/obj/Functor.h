#pragma once
// A small function object that an event can carry as its payload. The
// dispatcher runs it after the event's delivery and deletes it unless it is
// marked to be kept.

#include <QtCore/QtGlobal>

class Functor {
 public:
  enum : quint8 { Keep = 0x1 };

  Functor() = default;
  Functor(const Functor&) = delete;
  Functor& operator=(const Functor&) = delete;
  virtual ~Functor() = default;

  virtual void Do(bool arg) = 0;
  virtual void SetResult(qint64 result) { Q_UNUSED(result); }

  bool IsKept() const { return (flags & Keep) != 0; }
  void SetKeep(bool on = true) { flags = on ? quint8(flags | Keep) : quint8(flags & ~Keep); }

 private:
  quint8 flags = 0;
};
