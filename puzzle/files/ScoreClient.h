#pragma once
// The web-service client as the score sees it. The client lives above the
// puzzle and plugs itself in here while it exists; without one nothing is
// posted.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

// A score request's reply: its text (items "-", key, ":", value) and the
// transport or server error when it failed.
struct ScoreReply {
  qint32 requestId = 0;
  String text;
  Error error;
  // Set by the score when it keeps the error, so the client does not report it.
  bool errorTaken = false;

  bool Failed() const { return !error.IsOk(); }
};

class ScoreClient {
 public:
  virtual ~ScoreClient() = default;

  // The program's client, or null.
  static ScoreClient* Get();
  static void Set(ScoreClient* client);

  // Seconds between periodic posts.
  virtual int PostInterval() const = 0;
  // Sends the score text as the entry "sc" of a "sq" request and returns the
  // request's id. A synchronous request has its reply in reply on return; any
  // other reply arrives later through the client.
  virtual qint32 ScoreRequest(const String& text, bool synchronous, ScoreReply& reply) = 0;
  // Keeps the user's scores out of the rankings (optOut) or takes them in
  // again: of the one game and puzzle, or of every puzzle.
  virtual void RankingOptOut(const String& user, const String& game, const String& puzzle,
                             bool optOut, bool oneGame) {
    (void)user, (void)game, (void)puzzle, (void)optOut, (void)oneGame;
  }
};
