#pragma once
// The identity of this computer, by which the web service tells
// installations apart. The platform layer computes it (the digest of the
// hardware UUID) on a thread of its own and hands it to the application in an
// EvnGotMachineId; the application keeps one copy.

#include <QtCore/QtGlobal>

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class MachineId {
 public:
  // The platform's look-up: fills the record's id (or one of its flags).
  using Lookup = Error (*)(MachineId& record, bool forced);
  // The platform layer plugs its look-up in; null removes it. Without one a
  // fetch leaves the id empty.
  static void SetLookup(Lookup lookup);

  // Marks the record fetched and runs the platform's look-up. A failure of
  // the look-up is left unchecked, so it reaches the user as an unseen error.
  MachineId& Fetch();
  // The id bytes as lower-case hexadecimal, fetched first when they were not.
  String HexText();

  ByteArray id;
  bool fetched = false;
  // Filled by the platform's look-up and read by the game.
  quint8 flag = 0;
  qint32 value = 0;
  bool skip = false;
  quint8 flag2 = 0;
};

// Posted by the machine-id thread to the application. It owns the record.
class EvnGotMachineId : public Evn {
 public:
  static EvnKind evnKind;
  // Takes the record; null stands for no result.
  explicit EvnGotMachineId(MachineId* record) : Evn(evnKind), record(record) {}
  EvnGotMachineId(const EvnGotMachineId&) = delete;
  ~EvnGotMachineId() override { delete record; }

  MachineId* record;
};
