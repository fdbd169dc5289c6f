#pragma once
// How the running copy of the single-instance tests answers a second copy's
// request: "take" (taken, reply 1), "ignore" (not handled, reply 3) or the
// reply code as a number. Shared by the in-process tests and the helper.

#include <QtCore/QString>

#include "Ze4/obj/EvnApp.h"

namespace instancetest {

// Answers an EvnOtherProcess as told; heard receives "<code> <text>" of the
// request. Other events are left alone (0).
inline long ReplyToRequest(Evn& event, const QString& reply, QString* heard) {
  if (event.kind != EvnOtherProcess::evnKind) return 0;
  auto& request = static_cast<EvnOtherProcess&>(event);
  if (heard) *heard = QString("%1 %2").arg(request.code).arg(request.text);
  if (reply == QLatin1String("ignore")) return 0;
  if (reply == QLatin1String("take"))
    request.SetTaken();
  else
    request.replyCode = reply.toInt();
  request.SetHandled();
  return 1;
}

}  // namespace instancetest
