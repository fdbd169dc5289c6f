#pragma once
// The record of one request to the maker's web service and, once it has run,
// of its outcome: the command and its keyed entries, how the request is sent
// and read, where a package reply goes, the reply and the two errors of the
// exchange. Copies share their two Error records, so a failure marked seen
// through one copy is seen through all.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <atomic>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

class Object;
class ProgressReceiver;

class CloudParms : public Parameters {
 public:
  enum : int { DefaultTimeoutMs = 10000 };
  using Header = QPair<String, String>;

  // The server index names the entry of the client's server table whose
  // current address becomes the base address (none while no client exists).
  explicit CloudParms(int kind = 0);
  CloudParms(const CloudParms& other) = default;
  CloudParms& operator=(const CloudParms& other) = default;

  // The server index.
  int Kind() const { return kind; }
  CloudParms& SetServer(int index);
  const String& BaseAddress() const { return baseAddress; }
  CloudParms& SetBaseAddress(const String& address);
  const String& FullAddress() const { return fullAddress; }
  CloudParms& SetFullAddress(const String& address);
  int Serial() const { return serial; }
  void SetSerial(int number) { serial = number; }

  const String& Command() const { return command; }
  CloudParms& SetCommand(const String& text);
  // Sets, replaces in place or, with an empty value, removes "key:value";
  // keys compare without regard to case.
  CloudParms& SetKey(const String& key, const String& value);
  String GetKey(const String& key) const;
  int IndexOfKey(const String& key) const;
  const ArrayP<String>& Keys() const { return keys; }
  // False once a key or a value was given that would change the query's
  // shape (a "," anywhere, a ":" in a key) or the command holds a ",": such
  // a request fails before anything is sent.
  bool HasWellFormedKeys() const { return wellFormed; }
  // The command, ",", the entries joined by ","; in the enciphered form
  // "k1," and the cipher's text form of that under the key.
  String PlainQuery() const;
  String QueryText(const ByteArray& queryKey) const;

  Object* Receiver() const { return receiver; }
  CloudParms& SetReceiver(Object* object);
  const String& ExtraText() const { return extraText; }
  CloudParms& SetExtraText(const String& text);
  const String& UserText() const { return userText; }
  CloudParms& SetUserText(const String& text);
  const String& ItemId() const { return itemId; }
  CloudParms& SetItemId(const String& id);

  CloudParms& SetPackageFolder(const String& folder);
  const String& PackageFolder() const { return packageFolder; }
  CloudParms& SetDownloadFile(const String& path);
  const String& DownloadFile() const { return downloadFile; }
  const ArrayP<String>& WrittenFiles() const { return writtenFiles; }
  void AddWrittenFile(const String& path) { writtenFiles.Add(path); }

  // 0: plain, 1: enciphered query, 2: enciphered query and reply.
  CloudParms& SetCipherLevel(int level);
  CloudParms& SetEncipheredQuery(bool on);
  bool IsEncipheredQuery() const { return encipheredQuery; }
  CloudParms& SetEncipheredReply(bool on);
  bool IsEncipheredReply() const { return encipheredReply; }
  CloudParms& SetQuiet(bool on);
  bool IsQuiet() const { return quiet; }
  CloudParms& SetSync(bool on);
  bool IsSync() const { return sync; }
  CloudParms& SetPackage(bool on);
  bool IsPackage() const { return package; }
  CloudParms& SetRawReply(bool on);
  bool IsRawReply() const { return rawReply; }
  // The apply-on-creation flag: the game's client takes the account values
  // of the record it is made with.
  bool IsDetailed() const { return detailed; }
  bool IsApplyOnCreation() const { return detailed; }
  void SetDetailed(bool on) { detailed = on; }
  void ClearDetailed() { detailed = false; }

  int Timeout() const { return timeoutMs; }
  CloudParms& SetTimeout(int ms);
  // While the int points at a value other than 0 the exchange stops. The
  // caller keeps it alive until the request has finished.
  std::atomic<qint32>* Interrupt() const { return interrupt; }
  CloudParms& SetInterrupt(std::atomic<qint32>* flag);
  ProgressReceiver* Progress() const { return progress; }
  CloudParms& SetProgress(ProgressReceiver* receiver);

  const String& ReplyText() const { return replyText; }
  void SetReplyText(const String& text) { replyText = text; }
  // The value of the reply's item "-name:value", without regard to the
  // case of the name; empty when absent.
  String GetReplyValue(const String& name) const;
  int ErrorTextLength() const { return errorTextLength; }
  void SetErrorTextLength(int length) { errorTextLength = length; }

  const QList<Header>& ReplyHeaders() const { return replyHeaders; }
  void AddReplyHeader(const String& name, const String& value) {
    replyHeaders.append({name, value});
  }
  void ClearReplyHeaders() {
    replyHeaders.clear();
    lastHeaderHit = 0;
  }
  // The value of the header of that exact name: the search starts at the
  // last hit and wraps around once. Empty when absent.
  String ReplyHeader(const String& name) const;

  // The server error or the transport error is set; with markSeen the one
  // GetError gives is marked seen.
  bool Failed(bool markSeen = false);
  bool Failed() const;
  // The transport error when set, else the server error (maybe empty).
  Error& GetError();
  Error& ServerError() { return serverError; }
  Error& TransportError() { return transportError; }
  void ClearErrors();
  CloudParms& SetServerError(int code, const String& detail, bool asIs);
  // The reader's error, kept as it comes (a file error, "bad package").
  CloudParms& SetServerError(const Error& error);
  CloudParms& SetTransportError(int code, const String& detail);
  CloudParms& SetTimedOut();
  // An error of the code whose detail follows the code's own text after a
  // blank (when the code has a text).
  static Error MakeError(int code, const String& detail);

  // The parameters every request of the game starts from, with the extra
  // text in the descriptor; the detailed form also asks for the account
  // values. Both read the game's options and its run counters.
  static void InitForApp(CloudParms& parms, const String& extra);
  static void InitForAppDetailed(CloudParms& parms, const String& extra);

 private:
  String baseAddress;
  int kind = 0;
  int serial = 0;
  String command;
  ArrayP<String> keys;
  String fullAddress;
  Object* receiver = nullptr;
  bool encipheredQuery = false;
  bool encipheredReply = false;
  bool quiet = false;
  bool sync = false;
  bool package = false;
  bool rawReply = false;
  bool detailed = false;
  bool wellFormed = true;
  int timeoutMs = DefaultTimeoutMs;
  std::atomic<qint32>* interrupt = nullptr;
  ProgressReceiver* progress = nullptr;
  String replyText;
  int errorTextLength = 0;
  QList<Header> replyHeaders;
  mutable int lastHeaderHit = 0;
  String itemId;
  String packageFolder;
  String downloadFile;
  ArrayP<String> writtenFiles;
  Error serverError;
  Error transportError;
  String userText;
  String extraText;
};
