/*
 * Finds a pack's item by its prefixed guid; the constructor falls back to an unsaved item.
 */
#include "gallery/catalogue/IDPack.h"

#include "gallery/catalogue/InfoDKw.h"

IDPack::IDPack() : IDItem(0, nullptr) {}

IDPack::IDPack(const String& packId) : IDItem(0, nullptr) {
  if (LoadByGuid(IDPuzzle::PackPrefix + packId, true)) return;
  type = InfoDKw::TypePack;
  guid = IDPuzzle::PackPrefix + packId;
}

bool IDPack::LoadByShelfSpec(const String& spec) {
  // "#P#cats" gives "cats"; "cats" stays whole.
  const String packId = spec.startsWith(QLatin1Char('#')) ? spec.Mid(3) : spec;
  return LoadByGuid(IDPuzzle::PackPrefix + packId, true);
}
