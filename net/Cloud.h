#pragma once
// The framework's client of the maker's web service, one per process: the
// table of the service's servers, the session that every request reads, and
// the object to which every finished request reports back with an EvnCloud.
// The game derives its own client from it. While the service's addresses
// name no real host (the build's defaults), nothing is sent.

#include <atomic>
#include <memory>
#include <vector>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "net/CloudParms.h"
#include "net/CloudServer.h"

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

class Cloud : public Object {
 public:
  // The first client made takes the process's client slot; a later one
  // leaves it alone. The table starts empty.
  Cloud();
  ~Cloud() override;

  // The client in the slot, or null.
  static Cloud* Get();

  const void* ClassTag() const override;
  // A finished request goes on to the object that asked for it.
  long Event(Evn& event) override;
  // The reply hook of the session requests; nothing here.
  virtual void OnReply(EvnCloud& event) {}

  bool HasSession() const { return sessionOpen.load(); }
  void SetSessionOpen(bool open) { sessionOpen.store(open); }
  // The text sent as "u" while a session is open.
  String UserId() const;
  void SetUserId(const String& id);

  // The servers by index.
  int AddServer(const String& name, const String& defaultAddress, const String& lookupAddress);
  int ServerCount() const;
  // The entry, or null for an index outside the table.
  CloudServer* Server(int index) const;
  // The current address of the server, empty for an index outside the table.
  String ServerAddress(int index) const;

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

 private:
  std::atomic<bool> sessionOpen{false};
  std::vector<std::unique_ptr<CloudServer>> servers;
  String userId;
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
