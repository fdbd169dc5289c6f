#pragma once
// The help system's questions to the application, sent synchronously. With
// code 174 (leave the topic in the text out of the contents and the index?)
// and 175 (is the name in the text undefined?) the receiver answers yes by
// setting the event's stop bit; with any other code it writes the value the
// page asks for by number (a folder, the program's notice, the system's
// name) into the text. An unanswered query keeps the topic, counts the name
// as defined and gives an empty text.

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
};
