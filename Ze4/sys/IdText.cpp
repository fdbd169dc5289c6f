/*
 * Looks up numbered texts under the list's lock and appends new ones.
 */
#include "Ze4/sys/IdText.h"

int IdTextList::IndexOf(int id) const {
  MutexLocker lock(Mutex());
  for (int i = 0; i < Count(); ++i)
    if (At(i)->id == id) return i;
  return -1;
}

int IdTextList::Add(int id, const String& text) { return Add(new IdText(id, text)); }
