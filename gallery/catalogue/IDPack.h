#pragma once
// The item of a pack of the web service: type "pk", guid ":pk:" and the
// pack's id; its attributes "vers", "lang" and "npuzzles" come from the
// service's description.

#include "Ze4/sys/String.h"
#include "gallery/itemdb/IDItem.h"

class IDPack : public IDItem {
 public:
  IDPack();
  // The stored item of the pack with its lists, else a fresh one of that
  // type and guid (nothing is saved).
  explicit IDPack(const String& packId);

  // The pack of a pack shelf's spec text ("#P#" and the id, or the id
  // alone), with its lists; whether it is stored.
  bool LoadByShelfSpec(const String& spec);
};
