#pragma once
// The help system's question for a value it shows (a folder, the program's
// notice, the system's name): the receiver writes the answer into the text.

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"

class QryHelpInfo : public Evn {
 public:
  static EvnKind evnKind;
  explicit QryHelpInfo(IdNum id, const String& text = String()) : Evn(evnKind), id(id), text(text) {}

  IdNum id;
  // In: what the help passes along; out: the answer.
  String text;
  // Bit 0: the help is not to offer the action it asked about.
  quint8 flags = 0;
};
