#pragma once
// One request to the web service: an HTTP GET of an address built from a
// CloudParms, the wait for the reply with a time-out that counts from the
// last progress, the reading of the reply, and the hand-back of the finished
// record to the client as an EvnCloud. It runs on a thread of its own, or on
// the calling thread when the record is synchronous; its network access
// manager lives and dies on the thread that runs the exchange.
//
// A reply starts with a status byte: 0, then the reply (text, or a package);
// n from 1 to 255, then the server's error text of n bytes. A raw reply has
// no status byte.

#include <QtCore/QByteArray>
#include <QtCore/QUrl>
#include <atomic>
#include <memory>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Thread.h"
#include "net/CloudParms.h"

class CloudServer;
class NetworkSlots;
class PackageReader;
class QNetworkAccessManager;
class QNetworkReply;

// The network side of a request: its manager, the current reply and the
// slots that turn the reply's signals into events for the owner.
class CloudConnection {
 public:
  explicit CloudConnection(Object* owner);
  ~CloudConnection();
  CloudConnection(const CloudConnection&) = delete;
  CloudConnection& operator=(const CloudConnection&) = delete;

  // Uses the manager of another request on the same thread instead of one of
  // its own.
  void Borrow(QNetworkAccessManager* shared) { borrowed = shared; }
  QNetworkAccessManager* Manager();

  void Get(const QUrl& url);
  // Stops the reply and lets its signals go unheard.
  void Abort();
  qint64 BytesAvailable() const;
  QByteArray Read(qint64 n);
  QByteArray ReadAll();
  void ReadHeaders(CloudParms& parms) const;
  // The text id of the reply's network error, and its detail for the trace.
  void ErrorCode(int networkError, int* code, String* detail) const;
  // The text id of a QNetworkReply::NetworkError.
  static int CodeOf(int networkError);
  // Lets go of the reply, its slots and an own manager, on the thread that
  // made them.
  void Release();

 private:
  Object* owner;
  std::unique_ptr<QNetworkAccessManager> manager;
  QNetworkAccessManager* borrowed = nullptr;
  std::unique_ptr<NetworkSlots> netSlots;
  QNetworkReply* reply = nullptr;
  qint64 consumed = 0;
};

class CloudRequest : public Thread, public Object {
 public:
  enum : int { FirstSerial = 100, MaxReruns = 3 };

  // Takes a copy of the record and gives the caller's record its serial
  // number; a synchronous record receives the whole copy back.
  explicit CloudRequest(CloudParms& caller);
  // A request for the fetch of an address, with a fresh record of server 0.
  CloudRequest();
  ~CloudRequest() override;

  // A synchronous request runs at once; any other starts its thread and
  // belongs to the application, which deletes it when it has ended.
  void Launch();
  // The exchange, with its reruns after a lookup or a redirect.
  void Do() override;
  // The reply's network signals.
  long Event(Evn& event) override;
  const void* ClassTag() const override;

  // The record's base address fetched as it stands, raw; the record gets
  // the outcome back.
  ByteArray FetchRaw(CloudParms& record);
  // Fetches the address; empty when the fetch failed.
  ByteArray FetchAddress(const String& address);

  // After a failed exchange: asks the server's lookup address, once, for the
  // server's current host; true when the exchange is to run again there.
  bool RetryViaLookup(CloudServer& server);
  // After a successful one: follows the reply's "rd"; true when the exchange
  // is to run again.
  bool FollowRedirect(CloudServer& server);

  bool IsFinished() const { return finished; }
  bool Failed() { return parms.Failed(false); }
  Error& GetError() { return parms.GetError(); }
  CloudParms& Parms() { return parms; }

  // The reply's bytes as they arrive, last marking the final ones, and the
  // end of the reply (its last bytes included): how the network signals
  // reach the framing, the package reader and the reply.
  void TakeReplyBytes(const QByteArray& bytes, bool last);
  void TakeFinish(const QByteArray& rest);
  // The reply text as the exchange leaves it: deciphered when asked, up to
  // the first zero byte.
  void FinishReplyText();

 private:
  // One exchange without its end: steps up to the reading of the reply.
  void Exchange(bool baseOnly);
  void ResetReply();
  bool Wait();
  void TakeAvailable(bool last);
  void AppendReply(const QByteArray& bytes);
  void Deliver();
  qint64 MsSinceActivity() const;

  bool finished = false;
  bool statusRead = false;
  bool errorTextMode = false;
  bool lookupTried = false;
  bool sent = false;
  int reruns = 0;
  CloudParms parms;
  CloudConnection connection;
  QByteArray replyBytes;
  int remainingErrorLength = 0;
  QByteArray errorBytes;
  std::unique_ptr<PackageReader> packageReader;
  quint64 lastActivity = 0;
  qint64 maxText;
};
