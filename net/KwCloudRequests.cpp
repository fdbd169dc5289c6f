// The game's requests of the web service and the score's side of the client.

#include "Ze4/sys/Codec.h"
#include "net/KwCloud.h"

namespace {
// The error of a request with no client to run it.
constexpr int ErrNetwork = 392;
// The window of the token digest the service checks the puzzle token with.
constexpr int TokenDigestFrom = 2;
constexpr int TokenDigestBytes = 4;

String Decimal(int value) { return String::FromInt(qint64(value)); }
}  // namespace

// --- KwCloudParms ---

bool KwCloudParms::RunNow() {
  // The record itself carries the failure, so callers here ignore the result and read the outcome
  // from the record afterwards.
  KwCloud* client = KwCloud::Get();
  if (!client) {
    SetTransportError(ErrNetwork, String("no web client"));
    return false;
  }
  client->RequestNow(*this);
  return true;
}

void KwCloudParms::SetSessionError(const Error& error) { TransportError() = error; }

// Assigning a new record drops the command, keys and item id set before, so a caller fills them in
// after this call, as SetAlias() does.
void KwCloudParms::Reset() { *this = KwCloudParms(KwCloud::Server0); }

// Goes out without SessionClient(), so unlike RequestPack() it neither opens a session nor waits
// for one.
void KwCloudParms::RequestThumbnails() {
  SetCommand(String("tp"));
  SetKey(String("pk"), ItemId());
  SetKey(String("xtn"), String("KwzlThumb"));
  SetPackageFolder(PackageFolder());
  RunNow();
}

KwCloud* KwCloudParms::SessionClient() {
  KwCloud* client = KwCloud::Get();
  // A missing client is turned into an error of the same type as a failed session, so both leave
  // through the same path below. An error-free result therefore also proves that the client is not
  // null.
  const Error session = client ? client->CheckStartedSession() : Error(IdNum(ErrNetwork), String("no web client"));
  if (session.IsOk()) return client;
  SetSessionError(session);
  return nullptr;
}

void KwCloudParms::RequestPack() {
  // Leaves before the command or a key is set; the record then holds the session's error and
  // nothing is sent.
  if (!SessionClient()) return;
  SetCommand(String("pp"));
  SetKey(String("pk"), ItemId());
  RunNow();
}

void KwCloudParms::RequestPuzzle() {
  KwCloud* client = SessionClient();
  if (!client) return;
  SetCommand(String("dnpz"));
  SetKey(String("pz"), ItemId());
  // The token digest and the session id belong to the open session, so they are read after
  // SessionClient() has returned. Taken earlier, they could come from no session or from one since
  // replaced.
  SetKey(String("tk"), client->PuzzleToken(ItemId()));
  SetKey(String("si"), client->SessionId());
  SetKey(String("u"), client->UserId());
  // The session's id and token never go in clear, whatever the caller set;
  // the package reply itself comes plain.
  SetCipherLevel(1);
  RunNow();
}

String KwCloudParms::SetAlias(const String& name, const String& alias, bool undo) {
  Reset();
  KwCloud* client = KwCloud::Get();
  SetCommand(String("nsy"));
  // An empty name stands for the client's own user id, while a given name is first turned into an
  // id by UserIdOf(). With neither a name nor a client the key stays empty, and RunNow() then
  // records the missing client.
  SetKey(String("u"), name.isEmpty() ? (client ? client->UserId() : String()) : Cloud::UserIdOf(name));
  SetKey(String("sy"), Cloud::UserIdOf(alias));
  if (undo) SetKey(String("undo"), String("1"));
  RunNow();
  return ReplyText();
}

int KwCloudParms::AssignAddress(const String& name, const String& address) {
  // An empty name needs an open session, because the user id is taken from it. A given name yields
  // its id by itself, so there any client will do.
  KwCloud* client = name.isEmpty() ? SessionClient() : KwCloud::Get();
  if (!client) {
    // SessionClient() has already stored its own error; the check keeps that more exact one from
    // being overwritten.
    if (!Failed()) SetSessionError(Error(IdNum(ErrNetwork), String("no web client")));
    return 0;
  }
  SetCommand(String("ad"));
  SetKey(String("u"), name.isEmpty() ? client->UserId() : Cloud::UserIdOf(name));
  SetKey(String("nw"), Cloud::UserIdOf(address));
  SetCipherLevel(2);
  RunNow();
  bool ok = false;
  int result = GetReplyValue(String("res")).toInt(&ok, 10);
  if (!ok) result = 0;
  // A result below 10 sends a refresh, and that includes the 0 of a failed request or a missing
  // "res". For example "12" returns 12 without a refresh, while an absent value returns 0 with
  // one.
  if (result < 10) client->SendRefresh(client->UserId(), false);
  return result;
}

String KwCloudParms::SetOptOut(int value) {
  KwCloud* client = KwCloud::Get();
  SetCommand(String("opto"));
  SetKey(String("u"), client ? client->UserId() : String());
  SetKey(String("vl"), Decimal(value));
  SetCipherLevel(1);
  RunNow();
  return ReplyText();
}

// --- KwCloud ---

Error KwCloud::CheckStartedSession() {
  // An open session needs a non-empty id as well; otherwise a new one is asked for below.
  if (HasSession() && !SessionId().isEmpty()) return Error();
  {
    CloudParms parms;
    CloudParms::InitForAppDetailed(parms, String("checkStartedSession"));
    ApplyParms(parms);
  }
  // ApplyParms() asks for the session, and this call then blocks the calling thread for up to
  // SessionWaitMs, 5000 ms, so a caller on the main thread stalls that long at worst.
  return WaitForSession(SessionWaitMs);
}

String KwCloud::PuzzleToken(const String& itemId) const {
  // The session token goes in front of the item id, so the same puzzle gets another code in
  // another session.
  return DigestText(SessionToken() + itemId, TokenDigestFrom, TokenDigestBytes);
}

KwCloudParms KwCloud::PostScore(const String& scoreText, bool wait) {
  KwCloudParms parms(Server1);
  parms.SetCommand(String("sq"));
  parms.SetKey(String("sc"), scoreText);
  parms.SetCipherLevel(2);
  if (wait)
    RequestNow(parms);
  else
    Run(parms);
  return parms;
}

String KwCloud::SetRankingOptOut(const String& user, const String& game, const String& puzzle, bool optOut,
                                 bool oneGame) {
  KwCloudParms parms(Server1);
  parms.SetCommand(String("oo"));
  parms.SetKey(String("v"), String(optOut ? "1" : "0"));
  parms.SetKey(String("us"), user);
  if (oneGame) {
    parms.SetKey(String("gm"), game);
    parms.SetKey(String("pz"), puzzle);
  }
  RequestNow(parms);
  return parms.ReplyText();
}

qint32 KwCloud::ScoreRequest(const String& text, bool synchronous, ScoreReply& reply) {
  KwCloudParms done = PostScore(text, synchronous);
  reply.requestId = done.Serial();
  // Without waiting, the record comes back while its request may still be running, so just the
  // serial number is handed over. Text and error are filled in when the reply has been waited for.
  if (synchronous) {
    reply.text = done.ReplyText();
    if (done.Failed()) reply.error = done.GetError();
  }
  return done.Serial();
}

void KwCloud::RankingOptOut(const String& user, const String& game, const String& puzzle, bool optOut,
                            bool oneGame) {
  // The reply text is dropped, as the score's interface has no place for it.
  SetRankingOptOut(user, game, puzzle, optOut, oneGame);
}
