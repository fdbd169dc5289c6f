#pragma once
// Run-time numbers for event kinds, macro-operation type ids and
// dynamic-variable ids. All three come from one pool, so no two of them are
// equal within a run; the pool is seeded from the time of day, so they differ
// from run to run. They must never be written to a file, a setting or another
// process, nor compared with a constant.

#include <QtCore/QtGlobal>
#include <functional>

#include "Ze4/sys/Array.h"

// A pool of distinct non-negative ids drawn from a number source. The
// program's pool draws from a generator seeded with the time of day.
class UniqueIdPool {
 public:
  explicit UniqueIdPool(std::function<quint32()> source);
  // Draws numbers into the variable until one is not yet in the pool, then
  // enters it.
  quint32 Draw(quint32& variable);
  bool Contains(quint32 id) const;

 private:
  std::function<quint32()> source;
  ArrayR<int> ids;
};

// The seed of the program's pool: milliseconds since midnight.
quint32 UniqueIdSeed(int msOfDay);

// Draws numbers into the variable until one is not yet in the pool, enters it
// in the pool and returns it. Safe from several threads, also on the first call.
quint32 RegisterUniqueId(quint32& variable);

// The variable of one event class. A global EvnKind draws its number when it
// is constructed, that is by a static initialiser.
class EvnKind {
 public:
  EvnKind() { Register(*this); }
  static void Register(EvnKind& kind) { RegisterUniqueId(kind.value); }
  quint32 Value() const { return value; }
  operator quint32() const { return value; }

 private:
  quint32 value = 0;
};

// The type id variable of one macro operation.
class MacroOperId {
 public:
  MacroOperId() { Register(*this); }
  static void Register(MacroOperId& id) { RegisterUniqueId(id.value); }
  quint32 Value() const { return value; }
  operator quint32() const { return value; }

 private:
  quint32 value = 0;
};

// The id variable of one dynamic variable.
class DynaVarId {
 public:
  DynaVarId() { Register(*this); }
  static void Register(DynaVarId& id) { RegisterUniqueId(id.value); }
  quint32 Value() const { return value; }
  operator quint32() const { return value; }

 private:
  quint32 value = 0;
};
