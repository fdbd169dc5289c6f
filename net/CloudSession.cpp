// The session with the web service: the handshake "s1" and the reading of
// its reply, the refresh "pru", the end "s0".
#include <QtCore/QDateTime>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Codec.h"
#include "Ze4/win/shell/Application.h"
#include "net/Cloud.h"

namespace {
// How deep the refreshes run inside each other; a new user's announcement
// leads to a refresh, whose reply may announce one again.
std::atomic<int> refreshDepth{0};

// Counts a refresh for as long as the object lives, so the depth goes down again on every way out
// of the function.
class RefreshLevel {
 public:
  RefreshLevel() { ++refreshDepth; }
  ~RefreshLevel() { --refreshDepth; }
  RefreshLevel(const RefreshLevel&) = delete;
  RefreshLevel& operator=(const RefreshLevel&) = delete;
};

}  // namespace

int Cloud::RefreshDepth() { return refreshDepth.load(); }

void Cloud::TakeErrors(CloudParms& target, CloudParms& source) {
  target.ServerError() = source.ServerError();
  target.TransportError() = source.TransportError();
}

// A leading star is kept and only the rest is turned into an id: "*abc" gives a star and the id of
// "abc".
String Cloud::SessionUserIdOf(const String& userText) {
  if (userText.startsWith(QLatin1Char('*'))) return "*" + UserIdOf(userText.mid(1));
  return UserIdOf(userText);
}

String Cloud::TokenFor(const String& userIdText, const String& machineIdText) {
  return DigestText(userIdText + machineIdText, 5, 6);
}

// Whole hours, cut toward zero, with a plus sign only above zero: 7200 gives "+2", 19800 gives
// "+5", 0 gives "0" and -18000 gives "-5".
String Cloud::UtcOffsetText(int offsetSeconds) {
  const int hours = offsetSeconds / 3600;
  return hours > 0 ? QStringLiteral("+%1").arg(hours) : QString::number(hours);
}

String Cloud::LocalUtcOffsetText() {
  return UtcOffsetText(QDateTime::currentDateTime().offsetFromUtc());
}

void Cloud::SendHandshake(const CloudParms& start) {
  const String id = SessionUserIdOf(userText);
  // Set before the request runs, so that the client already has the id that goes out as "u".
  SetUserId(id);
  Application* app = Application::Get();
  CloudParms parms(0);
  parms.SetCommand(String("s1"));
  parms.SetKey(String("u"), id);
  parms.SetKey(String("ru"), EncodeText(userText, 1));
  parms.SetKey(String("mi"), MachineIdText(app ? app->MachineIdRecord().id : ByteArray()));
  parms.SetKey(String("ap"), appCode);
  parms.SetKey(String("vr"), app ? VersionNumber::ToText(app->version, VersionParms()) : String());
  parms.SetKey(String("os"), OsVersionText());
  parms.SetKey(String("tz"), LocalUtcOffsetText());
  parms.SetKey(String("xt"), start.ExtraText());
  parms.SetKey(String("lang"), app ? app->translatorParms.language : String());
  parms.SetReceiver(app);
  parms.SetCipherLevel(2);
  parms.SetSync(false);
  Run(parms);
}

bool Cloud::ReadHandshake(CloudParms& parms) {
  sessionId = parms.GetReplyValue(String("si"));
  // Without a session id but with an "rdr" value the reply opens no session: the token, address
  // and version stay as they were, and the caller gets false.
  if (sessionId.isEmpty() && !parms.GetReplyValue(String("rdr")).isEmpty()) return false;
  sessionToken = parms.GetReplyValue(String("tk"));
  // Anyone can compute the token, so a wrong one is told, not refused: the
  // service proves itself through the connection's certificate.
  if (sessionToken != TokenFor(parms.GetKey(String("u")), parms.GetKey(String("mi")))) {
    // The mismatch is recorded in the reply and in lastError, and the reading goes on.
    parms.SetServerError(392, String("Sesion HandShake"), true);
    lastError = parms.ServerError();
  }
  clientAddress = parms.GetReplyValue(String("ip"));
  const String version = parms.GetReplyValue(String("cv"));
  if (!version.isEmpty()) currentVersion = VersionNumber::FromText(version);
  CloudParms dropped(0);
  HandleNewUser(parms, dropped);
  if (parms.GetReplyValue(String("wu")) == QLatin1String("8")) {
    CloudParms known(0);
    known.SetCommand(String("wiu"));
    known.SetKey(String("u"), UserId());
    known.SetKey(String("ru"), EncodeText(userText, 1));
    RequestNow(known);
    known.Failed(true);
  }
  return true;
}

CloudParms Cloud::SendRefresh(const String& userIdText, bool async) {
  RefreshLevel level;
  // An empty id means the client's current user.
  const String id = userIdText.isEmpty() ? UserId() : userIdText;
  CloudParms parms(0);
  parms.SetCommand(String("pru"));
  parms.SetKey(String("u"), id);
  // Only the outermost refresh carries "ru". One started from HandleNewUser below, while this
  // level is still alive, sees a depth of 2 and leaves it out.
  if (refreshDepth.load() == 1) parms.SetKey(String("ru"), EncodeText(userText, 1));
  parms.SetSync(!async);
  Run(parms);
  CloudParms result(0);
  // The result takes over errors only; the reply itself is passed to HandleNewUser and not
  // returned.
  if (parms.Failed()) TakeErrors(result, parms);
  HandleNewUser(parms, result);
  return result;
}

void Cloud::EndSession(const CloudParms& caller) {
  if (!HasSession()) return;
  if (!sessionId.isEmpty()) {
    const String kept = sessionId;
    // Cleared before the request is sent, so that a second call arriving while it runs finds no id
    // and sends no second "s0".
    sessionId = String();
    CloudParms parms(0);
    parms.SetCommand(String("s0"));
    parms.SetKey(String("si"), kept);
    parms.SetKey(String("xt"), caller.ExtraText());
    // Unless the caller is synchronous, the request is quiet, and CloudRequest::Do neither reruns
    // nor delivers it.
    parms.SetQuiet(!caller.IsSync());
    RequestNow(parms);
    parms.Failed(true);
  }
  // The user id and the open state go only after "s0" was sent, because Exchange adds the user's
  // id to a request while the client has a session.
  SetUserId(String());
  sessionId = String();
  sessionToken = String();
  lastError = Error();
  SetSessionOpen(false);
}
