#pragma once
// The framework's client of the maker's web service, one per process: the
// table of the service's servers, the session that every request reads, and
// the object to which every finished request reports back with an EvnCloud.
// The game derives its own client from it. While the service's addresses
// name no real host (the build's defaults), nothing is sent.

#include <atomic>
#include <memory>
#include <vector>

#include <QtCore/QMutex>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/File.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "net/CloudParms.h"
#include "net/CloudServer.h"

class CloudRequest;
class WebClient;

// A finished request's parameters on their way back to the client. A failed
// request's error is marked seen when the event goes: whoever wants it shown
// shows it from the parameters.
class EvnCloud : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnCloud(const CloudParms& parms);
  ~EvnCloud() override;

  CloudParms parms;
};

// A command to the client itself, with the parameters of what it asks for:
// the start of a session, or (the game's client) a retry of that start.
class CmdCloud : public Evn {
 public:
  static EvnKind evnKind;
  CmdCloud(IdNum id, const CloudParms& parms);
  ~CmdCloud() override;

  IdNum id;
  CloudParms parms;
};

class Cloud : public Object {
 public:
  // The session-started command every object gets after a handshake reply,
  // and the version check the application gets when the service knows
  // another version than the running one.
  enum : int { CmdSessionStarted = 99, CmdVersionCheck = 55 };
  enum : int { ActivationRefreshMs = 10000 };

  // The first client made takes the process's client slot; a later one
  // leaves it alone. The table starts empty. Removes the temporary files of
  // downloads an earlier run left unfinished.
  Cloud();
  // Stops the requests still running and waits for their threads. Ends no
  // session: the game's client ends it first.
  ~Cloud() override;
  Cloud(const Cloud&) = delete;
  Cloud& operator=(const Cloud&) = delete;

  // The client in the slot, or null.
  static Cloud* Get();
  // The two command ids, drawn once, apart from each other, by the first
  // client: the framework starts sessions with the first; the game's client
  // retries a start with the second.
  static IdNum StartSessionId();
  static IdNum RetryId();

  const void* ClassTag() const override;
  // The start-session command, finished requests, the application's
  // activation (a refresh when due) and end (the client goes), and the
  // dynamic-variable assignment.
  long Event(Evn& event) override;
  // The reply hook: called after an "s1" or "pru" reply was read without
  // failure; nothing here.
  virtual void OnReply(EvnCloud& event) {}

  bool HasSession() const { return sessionOpen.load(); }
  void SetSessionOpen(bool open) { sessionOpen.store(open); }
  // The text sent as "u" while a session is open.
  String UserId() const;
  void SetUserId(const String& id);
  // The account text the session is opened for.
  const String& UserText() const { return userText; }
  void SetUserText(const String& text) { userText = text; }
  // Sent as "ap" in the handshake.
  const String& AppCode() const { return appCode; }
  void SetAppCode(const String& code) { appCode = code; }
  // The values of the handshake reply: "si", "tk", "ip" and "cv".
  const String& SessionId() const { return sessionId; }
  const String& SessionToken() const { return sessionToken; }
  const String& ClientAddress() const { return clientAddress; }
  const VersionNumber& CurrentVersion() const { return currentVersion; }
  // The error of the last failed handshake or token check; no error else.
  Error& LastError() { return lastError; }
  // Where the client's log would be; it has no name and is never written.
  const File& LogFile() const { return logFile; }

  // The servers by index.
  int AddServer(const String& name, const String& defaultAddress, const String& lookupAddress);
  int ServerCount() const;
  // The entry, or null for an index outside the table.
  CloudServer* Server(int index) const;
  // The current address of the server, empty for an index outside the table.
  String ServerAddress(int index) const;

  // --- Requests ---
  // A synchronous record runs at once (RequestNow); any other runs on a
  // thread of its own, which the client owns until it has ended. The serial
  // number of the request.
  int Run(CloudParms& parms);
  // Runs the request on the calling thread; the caller's record gets the
  // outcome back. The reply body as text.
  String RequestNow(CloudParms& parms);
  // Asks the requests still running on their threads to stop, waits for
  // them and frees them.
  void StopRequests();
  // How many requests of the client still have a thread (ended ones not yet
  // freed included).
  int RequestThreads() const;

  // --- The session ---
  // Asks for a session for the parameters' user text: the handshake goes
  // out when the start-session command posted here is handled.
  void Start(const CloudParms& parms);
  // Waits until a session is open or a handshake failed, at most the time;
  // on the main thread the posted events and Qt's go on meanwhile. The
  // last error, or 392 after the time.
  Error WaitForSession(int timeoutMs);
  Error StartAndWait(const CloudParms& parms, int timeoutMs);
  // Sends "s1" for the start parameters.
  void SendHandshake(const CloudParms& start);
  // Takes the handshake reply into the client; false when it stopped at a
  // redirection notice.
  bool ReadHandshake(CloudParms& parms);
  // Sends "pru" for the user id (the client's own when empty). The record
  // carries the errors of the refresh, or of the one that followed a new
  // user's announcement.
  CloudParms SendRefresh(const String& userIdText, bool async);
  // Sends "s0" with the record's extra text and forgets the session.
  void EndSession(const CloudParms& parms);

  // --- Account synchronisation ---
  // Follows a reply's "nwu": the new user is registered and linked, the old
  // one refreshed. False when the reply announces none.
  bool HandleNewUser(CloudParms& request, CloudParms& result);
  // Sends "iku" for the new user and "nsy" linking the old one to it.
  void MigrateUser(const String& oldUserId, const String& newUserWire);
  // Asks the service about a user text and refreshes it when confirmed.
  CloudParms CheckUser(const String& userText);

  // The "u" of a handshake for the user text: its user id, with the "*" of a
  // machine's text kept in front.
  static String SessionUserIdOf(const String& userText);
  // The token a genuine handshake reply carries for the "u" and "mi" sent.
  static String TokenFor(const String& userIdText, const String& machineIdText);
  // Whole hours east of UTC: "+1", "0", "-5".
  static String UtcOffsetText(int offsetSeconds);
  // That of the local time zone now.
  static String LocalUtcOffsetText();

  // Removes the temporary download files an earlier run left behind, as
  // listed under "NetDownloadingTemp" in the common settings.
  static void RemoveUnfinishedDownloads();

  // Where a trace of the exchanges would go. It writes nothing: no key,
  // session, token or account text may reach a log.
  static void Trace(const String& text) {}

  // --- Wire texts ---
  // Mode 0: the text with "#k1" under the query key in the cipher's text
  // form; mode 1: with "#k2" under the reply key; mode 2: the user id;
  // any other mode: empty.
  static String EncodeText(const String& text, int mode);
  // The text before the first "#" of a mode 0 or mode 1 form; any other
  // text unchanged.
  static String DecodeText(const String& text);
  // 11 characters of the short digest of the lower-cased user text.
  static String UserIdOf(const String& userText);
  // Base64 of the bytes with "+", "/", "=" as "_", "~", ".".
  static String MachineIdText(const ByteArray& bytes);
  // "major.minor.patch" of the running system.
  static String OsVersionText();

  // --- The start and the end of play ---
  // Makes the program's client for the service's servers; deletes it again.
  static void CreateClient();
  static void DeleteClient();
  static bool HasAppSession();
  // Ends the open session; nothing without one.
  static void EndAppSession();
  // The four as the application's web-client role (AppRoles::Web, installed
  // by the program entry).
  static WebClient& AppClient();

 protected:
  // The finished request: the session requests' replies, the reply hook,
  // then the request's receiver.
  virtual void OnEvnCloud(EvnCloud& event);

 private:
  void ReapEndedRequests();
  // How many refreshes run inside each other on the calling path.
  static int RefreshDepth();
  // Both errors of the source, shared.
  static void TakeErrors(CloudParms& target, CloudParms& source);

  std::atomic<bool> sessionOpen{false};
  std::vector<std::unique_ptr<CloudServer>> servers;
  String appCode;
  String userText;
  String userId;
  String sessionId;
  String sessionToken;
  Error lastError;
  String clientAddress;
  VersionNumber currentVersion;
  File logFile;
  mutable QMutex requestsLock;
  std::vector<CloudRequest*> requests;
};

// Folds the accented letters of the table into plain ones, unless the text
// holds a "?" or has none of them.
String FoldAccents(const String& text);
// The "/"-joined codes of the words of a person's name and its initial.
String NormaliseName(const String& name);
// The total length of the codes of a that occur among those of b.
int CommonPartsLength(const String& a, const String& b);
// target = target, separator, text, with no doubled separator at the joint.
void AppendWithSeparator(String& target, const String& text, const String& separator);
