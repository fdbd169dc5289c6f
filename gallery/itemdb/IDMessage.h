#pragma once
// In-app messages as items of type "ms": addressed to one object (by its id)
// or to every one ("*"), of a context, carrying a message id and a
// parameter text. IDMsgParms describes one message to store or select.

#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "gallery/itemdb/IDItem.h"

class IDMessage : public IDItem {
 public:
  IDMessage() : IDItem(0, nullptr) {}
};

class IDMsgParms : public Parameters {
 public:
  IDMsgParms() = default;

  IDMsgParms& SetContext(const String& text) {
    context = text;
    return *this;
  }
  // The text only when it is not empty.
  IDMsgParms& SetMessage(IdNum id, const String& text = String()) {
    messageId = id;
    if (!text.IsEmpty()) parameterText = text;
    return *this;
  }
  IDMsgParms& SetNoSuffix(bool on = true) {
    noSuffix = on;
    return *this;
  }
  IDMsgParms& SetKeep(bool on = true) {
    keep = on;
    return *this;
  }
  IDMsgParms& SetRepeatDays(int days) {
    repeatSeconds = qint64(days) * 86400;
    return *this;
  }

  // The guid is the message id's name alone, without "/" and the text.
  bool noSuffix = false;
  bool keep = false;
  // A selection takes only messages already delivered.
  bool saidOnly = false;
  // 0: every recipient.
  IdNum recipient = 0;
  String context;
  IdNum messageId = 0;
  String parameterText;
  qint64 repeatSeconds = 0;
};
