// Account synchronisation: the service's announcement of a new user text
// for the account ("nwu"), its registration and link ("iku", "nsy"), and the
// check of a user text.
#include "net/Cloud.h"

bool Cloud::HandleNewUser(CloudParms& request, CloudParms& result) {
  const String announced = request.GetReplyValue(String("nwu"));
  if (announced.isEmpty()) return false;
  // A reply that answers every refresh with another new user would make the
  // refreshes run inside each other without end.
  if (RefreshDepth() > 1) return false;
  String oldUserId = request.GetKey(String("u"));
  if (oldUserId.isEmpty()) oldUserId = UserId();
  MigrateUser(oldUserId, announced);
  CloudParms refresh = SendRefresh(oldUserId, false);
  TakeErrors(result, refresh);
  return true;
}

void Cloud::MigrateUser(const String& oldUserId, const String& newUserWire) {
  const String newUserId = UserIdOf(DecodeText(newUserWire));
  CloudParms parms(0);
  parms.SetCommand(String("iku"));
  parms.SetKey(String("u"), newUserId);
  parms.SetKey(String("ru"), newUserWire);
  RequestNow(parms);
  parms.Failed(true);
  parms = CloudParms(0);
  parms.SetCommand(String("nsy"));
  parms.SetKey(String("u"), oldUserId);
  parms.SetKey(String("sy"), newUserId);
  RequestNow(parms);
  parms.Failed(true);
}

CloudParms Cloud::CheckUser(const String& userText) {
  const String id = UserIdOf(userText);
  CloudParms ask(0);
  ask.SetCommand(String("iku"));
  ask.SetKey(String("u"), id);
  ask.SetKey(String("ru"), EncodeText(userText, 1));
  RequestNow(ask);
  CloudParms result(0);
  if (ask.Failed()) {
    TakeErrors(result, ask);
    return result;
  }
  const bool confirmed = ask.GetReplyValue(String("oupd")) == id;
  const bool announced = HandleNewUser(ask, result);
  if (confirmed && !announced) {
    CloudParms refresh = SendRefresh(id, false);
    TakeErrors(result, refresh);
  }
  return result;
}
