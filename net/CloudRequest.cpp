/*
 * Runs one web request from address to outcome and keeps that outcome in parms. Exchange sends the
 * GET and then sits in Wait, which pumps this thread's events; the network signals come back
 * through Event, which passes the bytes to TakeReplyBytes and the end to TakeFinish. These set
 * finished, lastActivity and the errors in parms, and Wait reads them to decide when to stop. Do
 * wraps this in a bounded loop of reruns, then lets go of files and network, and only then
 * delivers the record.
 */
#include "net/CloudRequest.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include "Ze4/Qt/ymqt/BridgeEvents.h"
#include "Ze4/Qt/ymqt/NetworkSlots.h"
#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Codec.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"
#include "net/Cloud.h"
#include "net/NetSettings.h"
#include "net/PackageReader.h"

namespace {
// Atomic because requests may be built on several threads at once. fetch_add hands out the value
// before the increment, so the first request gets 100 and the next 101.
std::atomic<int> nextSerial{CloudRequest::FirstSerial};
// Only its address counts: ClassTag returns it as the identity of the class.
const char RequestClassMarker = 0;

// QNetworkReply::NetworkError to the text ids of the web-service errors;
// every error not listed is a network error (392).
struct NetworkErrorCode {
  QNetworkReply::NetworkError error;
  int code;
};
const NetworkErrorCode NetworkErrorCodes[] = {
    {QNetworkReply::OperationCanceledError, 131},
    {QNetworkReply::ContentNotFoundError, 355},
    {QNetworkReply::HostNotFoundError, 100},
};

// False as well when there is no application object, so a caller then takes the path for other
// threads.
bool OnMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The reply's signals need a running event loop on this thread. Without this call in Wait no byte
// would arrive and each request would run into its time-out.
void RunThreadEvents() {
  Application* app = Application::Get();
  if (app && OnMainThread())
    app->ProcessEventsGuarded();
  else
    QCoreApplication::processEvents();
}

// The system's certificates and those of the setting's file.
QSslConfiguration TrustedConfiguration() {
  // This is a copy, so the added certificates hold for this request and leave Qt's default
  // configuration as it was.
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  const String path = NetSettings::CaCertificates();
  if (!path.isEmpty()) {
    QList<QSslCertificate> trusted = config.caCertificates();
    // A file that cannot be read yields an empty list, and the system's certificates stay in force
    // alone.
    trusted += QSslCertificate::fromPath(path, QSsl::Pem);
    config.setCaCertificates(trusted);
  }
  return config;
}
}  // namespace

// --- CloudConnection ---

CloudConnection::CloudConnection(Object* owner) : owner(owner) {}

CloudConnection::~CloudConnection() { Release(); }

// The manager is made at first use and not in the constructor: a Qt object belongs to the thread
// that creates it, and a request is built on the caller's thread but may run on its own. A
// borrowed manager takes precedence and is never deleted here.
QNetworkAccessManager* CloudConnection::Manager() {
  if (borrowed) return borrowed;
  if (!manager) manager = std::make_unique<QNetworkAccessManager>();
  return manager.get();
}

void CloudConnection::Get(const QUrl& url) {
  // The old slots go first, so a late signal of the previous reply cannot be taken for one of the
  // new reply.
  netSlots.reset();
  if (reply) reply->deleteLater();
  QNetworkRequest request(url);
  if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
    request.setSslConfiguration(TrustedConfiguration());
  reply = Manager()->get(request);
  consumed = 0;
  netSlots = std::make_unique<NetworkSlots>(owner, reply);
  // Qt holds back progress signals that come within 100 ms of the last one,
  // so bytes that trickle in would not count as progress and could sit
  // unread: every arrival is reported as progress as well.
  QNetworkReply* watched = reply;
  // The slots object is the context of the connection, so the lambda is disconnected as soon as
  // netSlots is reset and cannot run after that.
  QObject::connect(reply, &QNetworkReply::readyRead, netSlots.get(), [this, watched] {
    EvnNetSignal event;
    event.download = 1;
    // Bytes already read plus bytes waiting: with 300 consumed and 200 waiting, done is 500. If
    // the length header says 500 too, Event treats this chunk as the last one.
    event.done = consumed + watched->bytesAvailable();
    const QVariant length = watched->header(QNetworkRequest::ContentLengthHeader);
    // Without a length the total is -1, which done can never equal, so the last chunk is then
    // marked by TakeFinish.
    event.total = length.isValid() ? length.toLongLong() : -1;
    SendEvn(event, this->owner);
  });
}

void CloudConnection::Abort() {
  // abort() emits the reply's error and finished signals itself. With the slots gone they cannot
  // reach Event and change a record that already holds its time-out or interruption.
  netSlots.reset();
  if (reply) reply->abort();
}

qint64 CloudConnection::BytesAvailable() const { return reply ? reply->bytesAvailable() : 0; }

QByteArray CloudConnection::Read(qint64 n) {
  const QByteArray bytes = reply ? reply->read(n) : QByteArray();
  // Keeps the progress count right: bytes that were read no longer show up in bytesAvailable().
  consumed += bytes.size();
  return bytes;
}

QByteArray CloudConnection::ReadAll() {
  const QByteArray bytes = reply ? reply->readAll() : QByteArray();
  consumed += bytes.size();
  return bytes;
}

void CloudConnection::ReadHeaders(CloudParms& parms) const {
  if (!reply) return;
  for (const QNetworkReply::RawHeaderPair& pair : reply->rawHeaderPairs())
    parms.AddReplyHeader(String(QString::fromUtf8(pair.first)),
                         String(QString::fromUtf8(pair.second)));
}

int CloudConnection::CodeOf(int networkError) {
  for (const NetworkErrorCode& entry : NetworkErrorCodes)
    if (entry.error == networkError) return entry.code;
  return 392;
}

void CloudConnection::ErrorCode(int networkError, int* code, String* detail) const {
  *code = CodeOf(networkError);
  *detail = reply ? String(reply->errorString()) : String();
}

// The order matters. The slots go first so that nothing is signalled during the teardown, and the
// reply goes before the manager, which is its Qt parent and would otherwise delete it and leave a
// dangling pointer. A second call does nothing more, and a borrowed manager stays with its owner.
void CloudConnection::Release() {
  netSlots.reset();
  delete reply;
  reply = nullptr;
  manager.reset();
}

// --- CloudRequest ---

CloudRequest::CloudRequest(CloudParms& caller)
    : Thread("ClReq"), parms(caller), connection(this), maxText(NetSettings::MaxTextBytes()) {
  // The number goes into the working copy and the caller's record alike, so that a reply can be
  // matched to its request.
  parms.SetSerial(nextSerial.fetch_add(1));
  if (parms.IsSync()) caller = parms;
  caller.SetSerial(parms.Serial());
}

CloudRequest::CloudRequest()
    : Thread("CloudRquest"), parms(0), connection(this), maxText(NetSettings::MaxTextBytes()) {}

CloudRequest::~CloudRequest() {
  packageReader.reset();
  connection.Release();
}

const void* CloudRequest::ClassTag() const { return &RequestClassMarker; }

void CloudRequest::Launch() {
  if (parms.IsSync()) {
    Do();
    return;
  }
  SetNotifyEnd(true);
  Start(QThread::InheritPriority);
}

// Whole milliseconds, cut off: 1,999,999 ns count as 1.
qint64 CloudRequest::MsSinceActivity() const {
  return qint64(System::ElapsedNs() - lastActivity) / 1000000;
}

// Clears what belongs to one exchange, so that a rerun starts clean. The members reruns and
// lookupTried are left alone, because they limit the request as a whole.
void CloudRequest::ResetReply() {
  parms.ClearErrors();
  parms.ClearReplyHeaders();
  finished = false;
  replyBytes.clear();
  statusRead = false;
  errorTextMode = false;
  remainingErrorLength = 0;
  errorBytes.clear();
  packageReader.reset();
  sent = false;
}

// With baseOnly the base address is sent as it stands, without the user key, a query or the check
// of the keys; FetchRaw uses this. Otherwise a full address, if there is one, takes precedence
// over base address and query.
void CloudRequest::Exchange(bool baseOnly) {
  ResetReply();
  Cloud* client = Cloud::Get();
  if (!baseOnly && client && client->HasSession() && parms.IndexOfKey(String("u")) < 0)
    parms.SetKey(String("u"), client->UserId());

  // The query goes in as the query of the base address, so nothing in it can
  // end the address or start another part of it.
  QUrl url;
  if (baseOnly || !parms.FullAddress().isEmpty()) {
    url = QUrl(baseOnly ? parms.BaseAddress() : parms.FullAddress(), QUrl::TolerantMode);
  } else {
    url = QUrl(parms.BaseAddress(), QUrl::TolerantMode);
    const String query = parms.QueryText(NetSettings::QueryKey());
    // Everything but unreserved characters, the comma and the colon is escaped: an ampersand
    // becomes %26 and a number sign %23.
    url.setQuery(QString::fromLatin1(QUrl::toPercentEncoding(query, ",:")), QUrl::StrictMode);
  }
  String why;
  if (!baseOnly && !parms.HasWellFormedKeys()) why = "the request's keys cannot be sent";
  if (why.isEmpty()) NetSettings::IsSendable(url, &why);
  // A refused address leaves sent false, and RetryViaLookup then knows that no server was asked
  // and that a lookup cannot help.
  if (!why.isEmpty()) {
    parms.SetTransportError(392, why);
    return;
  }
  Cloud::Trace(String("request ") + parms.Command());
  // The clock is set before the send; otherwise Wait would measure from the previous exchange, or
  // from zero, and could time out at once.
  lastActivity = System::ElapsedNs();
  connection.Get(url);
  sent = true;
  const bool done = Wait();
  // Wait also gives up on an error while the reply is still running, so the reply has to be
  // stopped here.
  if (!done) connection.Abort();
  if (finished) FinishReplyText();
}

// True only when the reply has come to its end. The end is checked before the time-out, so a reply
// that finished during the last pump is not reported as late. The time-out measures silence and
// not duration: with a limit of 30000 ms, a download that delivers something every 10 seconds goes
// on.
bool CloudRequest::Wait() {
  for (;;) {
    if (finished || parms.Failed()) return finished;
    if (MsSinceActivity() > parms.Timeout()) {
      Cloud::Trace(String("!!!! TIMEOUT"));
      parms.SetTimedOut();
      return false;
    }
    std::atomic<qint32>* interrupt = parms.Interrupt();
    const bool ending = !AppLink::HasApplication() || AppLink::IsTerminating();
    // A client that goes stops its requests' threads (a lookup's fetch runs
    // on the thread of the request it serves).
    const ThreadInfo* info = CurrentThreadInfo();
    const bool stopped = info && info->thread && info->thread->StopRequested();
    if ((interrupt && interrupt->load() != 0) || ending || stopped) {
      // The application's end is no answer either: the caller learns that
      // the request was cut off.
      parms.SetTransportError(391, String("interrupted"));
      return false;
    }
    RunThreadEvents();
    // Keeps the loop from using up a processor core while nothing arrives.
    Thread::MSleep(1);
  }
}

void CloudRequest::FinishReplyText() {
  // Deciphered in one go at the end, since the RC4 key stream runs on through the whole reply and
  // a chunk cannot be read by itself. A failed reply keeps its bytes as they came.
  if (parms.IsEncipheredReply() && !parms.Failed()) {
    Rc4State state;
    replyBytes = Rc4Decrypt(&state, replyBytes, NetSettings::ReplyKey(), true);
  }
  const int end = replyBytes.indexOf('\0');
  parms.SetReplyText(String(QString::fromUtf8(end < 0 ? replyBytes : replyBytes.left(end))));
}

void CloudRequest::Do() {
  Exchange(false);
  for (;;) {
    if (parms.Failed() && parms.IsQuiet()) parms.GetError().MarkSeen();
    // A quiet request is neither rerun nor delivered; its error was marked as seen just above.
    if (parms.IsQuiet()) break;
    Cloud* client = Cloud::Get();
    CloudServer* server = client ? client->Server(parms.Kind()) : nullptr;
    // A failed run may ask the lookup, a successful one may follow a redirect. With MaxReruns at 3
    // there are at most four exchanges, which also ends a chain of replies that each name a host.
    if (server && reruns < MaxReruns &&
        (parms.Failed() ? RetryViaLookup(*server) : FollowRedirect(*server))) {
      ++reruns;
      // The run that failed or moved on says nothing any more.
      parms.ServerError().MarkSeen();
      parms.TransportError().MarkSeen();
      Exchange(false);
      continue;
    }
    break;
  }
  // Files and network are let go before anyone hears of the end: a cut
  // download's temporary file is gone when its failure arrives.
  packageReader.reset();
  connection.Release();
  if (!parms.IsQuiet()) Deliver();
}

// On the main thread the client gets the event directly, from the stack. From another thread the
// event is posted and must be on the heap, as this function returns before it is handled. With no
// client there is nobody to tell.
void CloudRequest::Deliver() {
  Cloud* client = Cloud::Get();
  if (!client) return;
  if (OnMainThread()) {
    EvnCloud event(parms);
    SendEvn(event, client);
  } else {
    PostEvn(new EvnCloud(parms), client);
  }
}

ByteArray CloudRequest::FetchRaw(CloudParms& record) {
  parms = record;
  // A raw reply has no status byte, so its first byte must not be taken for one.
  parms.SetRawReply(true);
  Exchange(true);
  connection.Release();
  record = parms;
  return replyBytes;
}

ByteArray CloudRequest::FetchAddress(const String& address) {
  CloudParms record(0);
  record.SetBaseAddress(address);
  // The interrupt flag has to be read now, because FetchRaw replaces parms with the record.
  record.SetInterrupt(parms.Interrupt());
  const ByteArray bytes = FetchRaw(record);
  return parms.TransportError().IsOk() ? bytes : ByteArray();
}

// Only a transport error leads to a lookup: a server that answered with an error text was reached,
// so its host is not in doubt.
bool CloudRequest::RetryViaLookup(CloudServer& server) {
  const String lookup = server.LookupAddress();
  if (parms.TransportError().IsOk() || !sent || lookupTried || lookup.isEmpty()) return false;
  lookupTried = true;
  CloudRequest fetch;
  // The lookup runs on this same thread, so it can share the manager. The fetch is local and ends
  // before the connection it borrows from.
  fetch.connection.Borrow(connection.Manager());
  const ByteArray reply = fetch.FetchAddress(lookup);
  if (fetch.Failed()) {
    // The lookup's own errors are marked as seen and dropped; the failure of the first exchange
    // stays in parms as the one to report.
    fetch.Parms().ServerError().MarkSeen();
    fetch.Parms().TransportError().MarkSeen();
    return false;
  }
  if (reply.isEmpty()) return false;
  // The reply is the enciphered host, trimmed of white space around it. SetHost refuses an
  // unacceptable one, and then there is no rerun.
  if (!server.SetHost(CloudServer::DecipherHost(String(reply.trimmed())))) return false;
  parms.SetBaseAddress(server.CurrentAddress());
  return true;
}

bool CloudRequest::FollowRedirect(CloudServer& server) {
  const String host = parms.GetReplyValue(String("rd"));
  if (host.isEmpty() || !server.SetHost(host)) return false;
  parms.SetBaseAddress(server.CurrentAddress());
  return true;
}

long CloudRequest::Event(Evn& event) {
  if (event.kind != EvnNetSignal::evnKind) return Object::Event(event);
  event.SetHandled();
  auto& signal = static_cast<EvnNetSignal&>(event);
  if (signal.error != 0) {
    int code = 0;
    String detail;
    connection.ErrorCode(signal.error, &code, &detail);
    Cloud::Trace(String("!!!!! Err NetWork"));
    // A cancelled operation (131) leaves no error in the record. For the command "s1" an unknown
    // host is told as 101 instead of 100.
    if (code != 131) {
      if (code == 100 && parms.Command() == QLatin1String("s1")) code = 101;
      parms.SetTransportError(code, String());
    }
  } else if (signal.IsDownload()) {
    lastActivity = System::ElapsedNs();
    // The headers are read once, with the first progress that finds none stored.
    if (parms.ReplyHeaders().isEmpty()) connection.ReadHeaders(parms);
    TakeAvailable(signal.done == signal.total);
    // Set again after the bytes were processed, so that time spent in the package reader does not
    // count as silence of the server.
    lastActivity = System::ElapsedNs();
  }
  if (signal.Finished()) TakeFinish(connection.ReadAll());
  return 1;
}

void CloudRequest::TakeAvailable(bool last) {
  const QByteArray bytes = connection.ReadAll();
  TakeReplyBytes(bytes, last);
}

void CloudRequest::AppendReply(const QByteArray& bytes) {
  // The sum is made in 64 bits and cannot overflow. With a limit of 1000 and 900 bytes held, a
  // chunk of 100 fits; one of 101 is dropped whole, and the error makes Wait give up.
  if (replyBytes.size() + qint64(bytes.size()) > maxText) {
    parms.SetServerError(CloudParms::MakeError(393, String("reply too large")));
    return;
  }
  replyBytes.append(bytes);
}

// Splits the stream, however it is cut into chunks. Status 5 followed by "Err" leaves 2 bytes of
// error text to come; a next chunk "or" brings that to 0 and ends the error mode. An empty chunk
// matters only as the last one, which the package reader must hear of.
void CloudRequest::TakeReplyBytes(const QByteArray& bytes, bool last) {
  if (!parms.TransportError().IsOk()) return;
  if (parms.IsRawReply()) {
    if (!parms.Failed()) AppendReply(bytes);
    return;
  }
  if (bytes.isEmpty() && !last) return;
  int pos = 0;
  if (!statusRead && !bytes.isEmpty()) {
    // Read as unsigned: as a signed char, a length of 200 would become -56.
    const int status = uchar(bytes.at(0));
    pos = 1;
    statusRead = true;
    if (status != 0) {
      Cloud::Trace(String("(****Srvr error response****)"));
      errorTextMode = true;
      remainingErrorLength = status;
      parms.SetErrorTextLength(status);
    }
  }
  if (errorTextMode) {
    const QByteArray text = bytes.mid(pos);
    // Text beyond the limit is dropped but still counted below, so the end of the error text is
    // found all the same.
    if (errorBytes.size() + qint64(text.size()) <= maxText) errorBytes.append(text);
    remainingErrorLength -= text.size();
    pos = bytes.size();
    if (remainingErrorLength <= 0) errorTextMode = false;
    if (last) return;
  }
  if (errorTextMode || parms.Failed()) return;
  const QByteArray body = pos == 0 ? bytes : bytes.mid(pos);
  if (!parms.IsPackage()) {
    AppendReply(body);
    return;
  }
  // An empty reply makes no reader: an existing download is not replaced by
  // nothing.
  if (!packageReader && body.isEmpty()) return;
  if (!packageReader) packageReader = std::make_unique<PackageReader>(&parms);
  const Error e = packageReader->ReadPackage(body, last);
  if (!e.IsOk()) parms.SetServerError(e);
}

void CloudRequest::TakeFinish(const QByteArray& rest) {
  // The bytes that arrive with the end take the road of every chunk, as the
  // last one: a reply without a total still completes its files.
  TakeReplyBytes(rest, true);
  // Set after the last bytes went through, since it tells Wait that the reply is complete.
  finished = true;
  const String errorText = String(QString::fromUtf8(errorBytes));
  // A transport error takes precedence over the server's text. Without an error text, a reply that
  // brought nothing, or a package that is incomplete and has no download file, becomes a failure
  // here.
  if (!errorText.isEmpty() && parms.TransportError().IsOk()) {
    parms.SetServerError(393, errorText, false);
  } else if (!parms.Failed() && parms.IsPackage()) {
    if (!packageReader || packageReader->Received() == 0)
      parms.SetServerError(393, String("empty response"), true);
    else if (parms.DownloadFile().isEmpty() && !packageReader->IsComplete())
      parms.SetServerError(393, String("bad package"), true);
  } else if (!parms.Failed() && !parms.IsPackage() && replyBytes.isEmpty()) {
    parms.SetServerError(393, String("empty response"), true);
  }
}
