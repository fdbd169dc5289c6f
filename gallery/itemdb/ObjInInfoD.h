#pragma once
// An object kept in the item store as an item (a shelf, say), found by the
// guid it makes of itself.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class ObjInInfoD {
 public:
  virtual ~ObjInInfoD() = default;

  // The uid of its item, looked up by guid while none is known; -1 when
  // the store holds none.
  virtual int GetUid();
  virtual String MakeGuid() = 0;
  virtual bool LoadFromDb() = 0;
  virtual Error SaveToDb() = 0;

  // -1: not looked up, or absent; 0: known to be absent; else the uid.
  int uid = -1;
};
