#include "net/KwCloud.h"

#include "Ze4/sys/StrParser.h"
#include "net/NetSettings.h"
#include "puzzle/model/Puzzle.h"

namespace {
KwCloud* theCloud = nullptr;
// The reply code of "no answer": nothing was sent, so none can come.
constexpr int NoReplyCode = 393;
}  // namespace

KwCloud::KwCloud(const String& host) : host(host) {
  AddServer(String("0"), NetSettings::ServerAddress(0), NetSettings::LookupAddress(0));
  AddServer(String("1"), NetSettings::ServerAddress(1), NetSettings::LookupAddress(1));
  theCloud = this;
  ScoreClient::Set(this);
}

KwCloud::~KwCloud() {
  if (theCloud == this) theCloud = nullptr;
  if (ScoreClient::Get() == this) ScoreClient::Set(nullptr);
}

KwCloud* KwCloud::Get() { return theCloud; }

qint32 KwCloud::ScoreRequest(const String& text, bool synchronous, ScoreReply& reply) {
  Request request;
  request.id = ++lastRequestId;
  request.command = String("sq");
  request.entries = "sc:" + text;
  request.options = OptGameRequest | OptGameReply;
  request.synchronous = synchronous;
  reply.requestId = request.id;
  if (!IsConfigured()) {
    // A caller that waits for the answer learns that none will come.
    if (synchronous)
      reply.error = Error(IdNum(NoReplyCode), String("no web service is configured"));
    return request.id;
  }
  transport(host, request, reply);
  return request.id;
}

void KwCloud::OnReply(const String& command, ScoreReply& reply) {
  if (command != QLatin1String("sq")) return;
  if (reply.text.contains(QLatin1String("-err"))) return;
  StrParser items(reply.text, String("-"), String(":"), String("\r\n"));
  const int interval = items.GetParmValue(String("tmupd")).ToInt(10);
  if (interval > 0) postInterval = interval;
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->score.ApplyReply(reply);
}

void KwCloud::EndSession(const String& descriptor) {
  if (!HasSession()) return;
  SetSessionOpen(false);
  if (!IsConfigured()) return;
  Request request;
  request.id = ++lastRequestId;
  request.command = String("es");
  request.entries = "xt:" + descriptor;
  request.options = OptGameRequest;
  ScoreReply reply;
  transport(host, request, reply);
}
