#include "Ze4/obj/EvnKind.h"

#include <random>

#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/Mutex.h"

UniqueIdPool::UniqueIdPool(std::function<quint32()> source) : source(std::move(source)) {}

quint32 UniqueIdPool::Draw(quint32& variable) {
  MutexLocker lock(ids.Mutex(), "UniqueIdPool");
  do
    variable = source() & 0x7fffffffu;
  while (Contains(variable));
  ids.Add(int(variable));
  return variable;
}

bool UniqueIdPool::Contains(quint32 id) const {
  MutexLocker lock(ids.Mutex(), "UniqueIdPool");
  for (int i = 0; i < ids.Count(); ++i)
    if (quint32(ids.At(i)) == id) return true;
  return false;
}

quint32 UniqueIdSeed(int msOfDay) { return quint32(msOfDay); }

namespace {

UniqueIdPool& ProgramPool() {
  // Kinds are drawn by static initialisers; the local static makes the first
  // call build the pool once, also when two threads make it at the same time.
  static std::mt19937 generator(UniqueIdSeed(Time().MsOfDay()));
  static UniqueIdPool pool([] { return quint32(generator()); });
  return pool;
}

}  // namespace

quint32 RegisterUniqueId(quint32& variable) { return ProgramPool().Draw(variable); }
