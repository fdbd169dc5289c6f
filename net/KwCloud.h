#pragma once
// The game's web-service client: the framework client with the game's two
// servers and application code, the score interval, the session asked for
// at the start (unless the player opted out), the opt-in sent once a session
// exists again, and the game's requests: pack thumbnails, packs, puzzles,
// account names and addresses, the opt-out, scores and ranking opt-outs.
// It is puzzle/'s score client while it lives.

#include <functional>

#include <QtCore/QStringList>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "net/Cloud.h"
#include "net/CloudParms.h"
#include "puzzle/files/ScoreClient.h"

class KwCloud;
class VersionNumber;

// The game's requests: each operation fills the record with its command and
// keys and runs it on the calling thread through the program's client; the
// outcome is left in the record. Without a client nothing is sent and the
// record carries error 392.
class KwCloudParms : public CloudParms {
 public:
  explicit KwCloudParms(int kind = 0) : CloudParms(kind) {}

  // "tp": the pack's thumbnails (item id: the pack), unpacked into the
  // record's package folder; the written files name them.
  void RequestThumbnails();
  // "pp": the pack's puzzle list (item id: the pack), once a session is there.
  void RequestPack();
  // "dnpz": a pack puzzle (item id: the puzzle) into the record's download
  // file, once a session is there.
  void RequestPuzzle();
  // "nsy": links the user of the name (the client's user when empty) to the
  // alias, or undoes the link; the reply text.
  String SetAlias(const String& name, const String& alias, bool undo);
  // "ad": gives the user of the name (the client's user when empty) the
  // address; the reply's "res", 0 when absent or on failure.
  int AssignAddress(const String& name, const String& address);
  // "opto": 1 opts out of the web service, 0 back in; the reply text.
  String SetOptOut(int value);
  void SetSessionError(const Error& error);
  // Back to a fresh record for server 0.
  void Reset();

 private:
  // Runs the record through the client; false (392 in the record) without one.
  bool RunNow();
  // The client once a session is open; null, the session's error in the
  // record, when none opens.
  KwCloud* SessionClient();
};

class KwCloud : public Cloud, public ScoreClient {
 public:
  enum : int { DefaultScoreInterval = 60, SessionWaitMs = 5000, MachineIdRetryMs = 100 };
  // The server indices of the game's servers.
  enum : int { Server0 = 0, Server1 = 1 };

  // Fills the servers and the application code, then asks for a session when
  // the parameters say so (the start's detailed parameters unless the player
  // opted out). The first client takes the game's client slot.
  explicit KwCloud(const CloudParms& parms);
  ~KwCloud() override;
  KwCloud(const KwCloud&) = delete;
  KwCloud& operator=(const KwCloud&) = delete;

  // The client in the game's slot, or null.
  static KwCloud* Get();
  // The player has not opted out of the web service ("kwcloudOptout" 0).
  static bool IsEnabled();
  // "DE5_M", with "bt" for a fourth version number of 1000 or more.
  static String AppCode(const VersionNumber& version);

  const void* ClassTag() const override;
  long Event(Evn& event) override;
  // After a handshake or a refresh: the catalogue takes the packs offered.
  void OnReply(EvnCloud& event) override;

  // Asks for a session for the parameters' user text, or for this machine's;
  // while the machine id is unknown, asks again every MachineIdRetryMs.
  void ApplyParms(const CloudParms& parms);
  // Ends the session and asks for a new one ("restart").
  void Restart();
  bool IsOptInPending() const { return optInPending; }
  void SetOptInPending(bool on) { optInPending = on; }
  int ScoreInterval() const { return scoreInterval; }
  // The packs the last handshake offered ("ap", split at ","): each a pack
  // name, maybe followed by "_" and a version.
  const QStringList& OfferedPacks() const { return offeredPacks; }

  // No error once a session is open; else asks for one and waits for it.
  Error CheckStartedSession();
  // The six-character check code of the session token and the item id.
  String PuzzleToken(const String& itemId) const;
  // "sq" to server 1, enciphered both ways; waits for the reply or runs on a
  // thread of its own. The record as it stands when the call returns, with
  // its serial number.
  KwCloudParms PostScore(const String& scoreText, bool wait);
  // "oo" to server 1: "v" 1 out of the rankings, 0 back in; for one game
  // also its game and puzzle. The reply text.
  String SetRankingOptOut(const String& user, const String& game, const String& puzzle, bool optOut,
                          bool oneGame);

  // --- The score's client ---
  int PostInterval() const override { return scoreInterval; }
  qint32 ScoreRequest(const String& text, bool synchronous, ScoreReply& reply) override;
  void RankingOptOut(const String& user, const String& game, const String& puzzle, bool optOut,
                     bool oneGame) override;

  // Told after every handshake or refresh that was read (the program points
  // it at the catalogue's packs); none: nothing is told.
  static inline std::function<void()> packsFromCloud;

 private:
  void TakeScoreReply(CloudParms& parms);

  bool optInPending = false;
  int scoreInterval = DefaultScoreInterval;
  QStringList offeredPacks;
};
