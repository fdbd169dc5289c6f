#pragma once
// The in-process single-instance set-up: a running copy serving a key of its
// own, a starting copy attached to it, and a probe application that answers
// the starting copy's requests as told (see ReplyToRequest).

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include "Ze4/win/shell/SharedMemory.h"
#include "tests/Ze4/obj/ProbeObject.h"
#include "tests/Ze4/win/instance/RequestReply.h"

namespace instancetest {

// A key no other test of this process has used.
inline String FreshKey(const char* prefix) {
  static int n = 0;
  return String(QString("%1-%2-%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++n));
}

struct InstancePair {
  explicit InstancePair(const char* prefix, const QString& reply = QStringLiteral("take"))
      : key(FreshKey(prefix)) {
    application.onEvent = [reply](Evn& event) { return ReplyToRequest(event, reply, nullptr); };
  }
  // Serves the key and attaches the starting copy; false when either fails.
  bool Open() {
    if (!running.MayStart(key, String(), String())) return false;
    starting.setKey(key);
    return starting.Attach();
  }

  String key;
  SharedMemory running;
  SharedMemory starting;
  ProbeObject application;
};

}  // namespace instancetest
