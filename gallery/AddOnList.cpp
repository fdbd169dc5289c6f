#include "gallery/AddOnList.h"

Error AddOnList::Reload(DirLocations*) {
  packages.Clear();
  return Error();
}

String AddOnList::TextOf(IdNum) const { return String(); }

bool AddOnList::HasKey(const String&) const { return false; }
