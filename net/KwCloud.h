#pragma once
// The game's web client: the requests the game makes of the maker's web
// service. So far only the score request, and no transport of its own: the
// request machinery of the client plugs one in. While no service host is set
// or no transport is plugged in, nothing is sent.

#include <functional>

#include <QtCore/QtGlobal>

#include "Ze4/sys/String.h"
#include "net/Cloud.h"
#include "puzzle/files/ScoreClient.h"

class KwCloud : public Cloud, public ScoreClient {
 public:
  // The two option bits every request of the game carries.
  enum : quint8 { OptGameRequest = 0x1, OptGameReply = 0x2 };
  static constexpr int DefaultPostInterval = 60;

  // One request: a command and its keyed entries ("key:value", joined by ",").
  struct Request {
    qint32 id = 0;
    String command;
    String entries;
    quint8 options = 0;
    bool synchronous = false;
  };
  // Sends a request to the host. A synchronous request is answered into the
  // reply before it returns; any other answers later through OnReply.
  using Transport =
      std::function<void(const String& host, const Request& request, ScoreReply& reply)>;

  // The host of the web service; empty means none is configured. The client
  // makes itself the program's score client while it lives, and fills the
  // client's table with the service's servers "0" and "1".
  explicit KwCloud(const String& host);
  ~KwCloud() override;
  KwCloud(const KwCloud&) = delete;
  KwCloud& operator=(const KwCloud&) = delete;

  // The program's client, or null.
  static KwCloud* Get();

  void SetTransport(Transport send) { transport = std::move(send); }
  bool IsConfigured() const { return !host.isEmpty() && transport != nullptr; }

  int PostInterval() const override { return postInterval; }
  qint32 ScoreRequest(const String& text, bool synchronous, ScoreReply& reply) override;
  // A reply that arrived to a request of the command: a score reply without
  // "-err" may set the post interval, then goes to the current puzzle's score.
  void OnReply(const String& command, ScoreReply& reply);
  using Cloud::OnReply;

  // The session with the service: opened by a handshake the request
  // machinery makes; ending it sends "es" with the parameters' descriptor
  // under "xt" (nothing while no service is configured).
  void EndSession(const String& descriptor);

 private:
  String host;
  Transport transport;
  int postInterval = DefaultPostInterval;
  qint32 lastRequestId = 0;
};
