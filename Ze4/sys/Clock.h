#pragma once
// A clock that can be held: it runs with the program clock, stands still
// while held and goes on from where it stopped, so held time is left out.
// Animations take their time from one, so a held clock freezes them.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/System.h"

// The milliseconds from start to now on the program clock. Its 32-bit count
// wraps after about 24.8 days, so the difference is taken modulo 2^32 and
// read as signed: right across the wrap for any two readings less than 2^31
// ms apart. Marks kept in 64 bits count by their low 32 bits.
inline qint32 MsBetween(qint64 start, qint64 now) {
  return qint32(quint32(quint64(now)) - quint32(quint64(start)));
}

class Clock : public Incrementable {
 public:
  Clock() = default;
  virtual ~Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  // A positive amount deepens the hold, a negative one ends it; only the
  // step that starts the outermost hold and the one that ends it are timed.
  // The name is not used.
  void Step(int amount, const String& name) override;

  // The clock's time, a reading like the program clock's: while held, the
  // moment the hold began.
  TimeMark Now() const;
  bool IsHeld() const { return depth > 0; }

  // A word the System sets on its second clock; the clock itself never reads it.
  qint32 Mark() const { return mark; }
  void SetMark(qint32 value) { mark = value; }

 private:
  qint32 depth = 0;
  qint64 start = 0;
  qint64 accumulated = 0;
  qint32 mark = 0;
};
