/*
 * Fills a machine id through a plugged-in look-up and gives it as hexadecimal text.
 */
#include "Ze4/win/shell/MachineId.h"

#include <atomic>

EvnKind EvnGotMachineId::evnKind;

namespace {
std::atomic<MachineId::Lookup> lookup{nullptr};
}

void MachineId::SetLookup(Lookup function) { lookup = function; }

MachineId& MachineId::Fetch() {
  // Set before the look-up, so HexText() doesn't repeat one that failed.
  fetched = true;
  if (Lookup function = lookup.load()) {
    Error unchecked = function(*this, false);
    Q_UNUSED(unchecked);
  }
  return *this;
}

String MachineId::HexText() {
  if (!fetched) Fetch();
  return ByteArray::HexOf(id);
}
