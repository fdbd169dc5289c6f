/*
 * Keeps the web client's session and runs its requests, each on a thread of its own or, for
 * synchronous ones, on the caller's. Start posts a command to the client itself; Event turns it
 * into the handshake, and the reply comes back as an EvnCloud that opens the session or records
 * the error WaitForSession is polling for. The request list is guarded by requestsLock, while the
 * server table, the user id and the clean-up of unfinished downloads share the NetSettings lock.
 * Ended requests are freed on the main thread, the rest when the client stops.
 */
#include "net/Cloud.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QSettings>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Codec.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "net/CloudRequest.h"
#include "net/KwCloud.h"
#include "net/NetSettings.h"

EvnKind EvnCloud::evnKind;

EvnKind CmdCloud::evnKind;

namespace {
// The first client constructed holds this place; a further one leaves it as it is, and only the
// holder clears it when destroyed.
std::atomic<Cloud*> theClient{nullptr};
// The start-session and the retry command ids; 0 until the first client
// draws them.
std::atomic<int> startSessionId{0};
std::atomic<int> retryId{0};
constexpr int FirstCommandId = 13775;
// Only the address matters: ClassTag returns it as the mark of this class.
const char CloudClassMarker = 0;
const char* const DownloadingGroup = "NetDownloadingTemp";

class AppWebClient final : public WebClient {
 public:
  void Create() override { Cloud::CreateClient(); }
  void Delete() override { Cloud::DeleteClient(); }
  bool HasSession() const override { return Cloud::HasAppSession(); }
  void EndSession() override { Cloud::EndAppSession(); }
};

// Drawn apart: were the two the same, the start would be taken for a retry
// and never sent.
void DrawCommandIds() {
  if (startSessionId.load() != 0) return;
  const int start = FirstCommandId + Random(131073);
  int retry = start;
  while (retry == start) retry = FirstCommandId + Random(131072);
  // The retry id is stored first because a non-zero start id is the sign that both have been
  // drawn.
  retryId.store(retry);
  startSessionId.store(start);
}

TimeMark& ActivationMark() {
  static TimeMark mark = TimeMark::Unset();
  return mark;
}

bool OnMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
}  // namespace

EvnCloud::EvnCloud(const CloudParms& parms) : Evn(evnKind), parms(parms) {}

EvnCloud::~EvnCloud() {
  // An error not marked as seen is reported when it is destroyed; the event's receivers have had
  // their chance at this one.
  if (parms.Failed()) parms.GetError().MarkSeen();
}

CmdCloud::CmdCloud(IdNum id, const CloudParms& parms) : Evn(evnKind), id(id), parms(parms) {}

CmdCloud::~CmdCloud() = default;

Cloud::Cloud() {
  servers.reserve(16);
  DrawCommandIds();
  Cloud* none = nullptr;
  theClient.compare_exchange_strong(none, this);
  RemoveUnfinishedDownloads();
}

Cloud::~Cloud() {
  // The requests read the server table and post to the client: none may
  // outlive either.
  StopRequests();
  if (!HasSession()) lastError.MarkSeen();
  Cloud* self = this;
  theClient.compare_exchange_strong(self, nullptr);
}

Cloud* Cloud::Get() { return theClient.load(); }

IdNum Cloud::StartSessionId() {
  DrawCommandIds();
  return IdNum(startSessionId.load());
}

IdNum Cloud::RetryId() {
  DrawCommandIds();
  return IdNum(retryId.load());
}

const void* Cloud::ClassTag() const { return &CloudClassMarker; }

long Cloud::Event(Evn& event) {
  if (event.kind == CmdCloud::evnKind) {
    event.SetHandled();
    auto& command = static_cast<CmdCloud&>(event);
    // Only the start command is consumed here. Any other id, the retry included, has its handled
    // flag cleared and so goes on to Object::Event below.
    if (command.id == StartSessionId())
      SendHandshake(command.parms);
    else
      event.ClearHandled();
  } else if (event.kind == EvnCloud::evnKind) {
    event.SetHandled();
    OnEvnCloud(static_cast<EvnCloud&>(event));
  } else if (event.kind == EvnAppActivation::evnKind) {
    event.SetHandled();
    if (static_cast<EvnAppActivation&>(event).active != 0 && HasSession()) {
      TimeMark& mark = ActivationMark();
      // The first activation with a session only starts the clock: the elapsed time is then about
      // 0, so no refresh is sent. Later ones refresh once more than ActivationRefreshMs has passed
      // since the mark, which then restarts.
      if (mark.IsUnset()) mark = TimeMark();
      if (mark.Elapsed() > ActivationRefreshMs) {
        SendRefresh(String(), false);
        mark = TimeMark();
      }
    }
  } else if (event.kind == EvnTerminatingApp::evnKind) {
    event.SetHandled();
    // The end cuts every request short: their threads are let go now, not
    // only when the client's turn to be deleted comes.
    StopRequests();
    // The check keeps a repeated termination event from queueing the client for deletion twice.
    if (PendingDeletions().IndexOf(this) < 0) PendingDeletions().Add(this);
    return 1;
  } else {
    EvnSetVar::Answer(event);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Object::Event(event);
  return 1;
}

void Cloud::OnEvnCloud(EvnCloud& event) {
  ReapEndedRequests();
  CloudParms& parms = event.parms;
  const bool handshake = parms.Command() == QLatin1String("s1");
  if (handshake || parms.Command() == QLatin1String("pru")) {
    if (parms.Failed()) {
      if (handshake) {
        // Storing the failure in lastError is also what ends a WaitForSession loop; a failed "pru"
        // is neither shown nor stored here.
        Error& error = parms.GetError();
        if (KwApp* app = KwApp::Get()) app->ShowError(error, false, true);
        lastError = error;
      }
    } else {
      if (handshake) {
        ReadHandshake(parms);
        SetSessionOpen(true);
        CommandToAll(IdNum(CmdSessionStarted), 0, 0, String(), 0);
        Application* app = Application::Get();
        if (app && currentVersion != app->version) PostCommand(app, IdNum(CmdVersionCheck), 0, 0);
      }
      OnReply(event);
    }
  }
  // The receiver may have been deleted while the request was under way, so it is looked up before
  // the event is sent on. It gets failed replies as well as good ones.
  if (Object* receiver = parms.Receiver())
    if (Object::Exists(receiver)) SendEvn(event, receiver);
}

// --- Requests ---

int Cloud::Run(CloudParms& parms) {
  if (parms.IsSync()) {
    RequestNow(parms);
    return parms.Serial();
  }
  ReapEndedRequests();
  auto* request = new CloudRequest(parms);
  {
    QMutexLocker locker(&requestsLock);
    requests.push_back(request);
  }
  // The client, not the application, frees the request once its thread has
  // ended: it must be able to wait for it when it goes itself.
  request->Start(QThread::InheritPriority);
  return parms.Serial();
}

String Cloud::RequestNow(CloudParms& parms) {
  parms.SetSync(true);
  // Cleared so that a request that brings no reply cannot hand back the text of an earlier one.
  // The request's parameters replace the caller's afterwards, errors included.
  parms.SetReplyText(String());
  CloudRequest request(parms);
  request.Do();
  parms = request.Parms();
  return parms.ReplyText();
}

void Cloud::ReapEndedRequests() {
  // Requests are objects of the main thread: they go there.
  if (!OnMainThread()) return;
  // Ended requests are only collected under the lock; waiting for and deleting them happens after
  // its release, so other threads can go on adding requests.
  std::vector<CloudRequest*> ended;
  {
    QMutexLocker locker(&requestsLock);
    for (auto it = requests.begin(); it != requests.end();) {
      if ((*it)->IsRunning()) {
        ++it;
        continue;
      }
      ended.push_back(*it);
      it = requests.erase(it);
    }
  }
  for (CloudRequest* request : ended) {
    request->Thread::Wait(-1);
    delete request;
  }
}

void Cloud::StopRequests() {
  std::vector<CloudRequest*> all;
  {
    QMutexLocker locker(&requestsLock);
    // Swapping empties the shared list in one step, so each request is waited for and deleted by
    // one caller only.
    all.swap(requests);
  }
  // All are told to stop before the first is waited for, so they wind down side by side and the
  // waits do not add up.
  for (CloudRequest* request : all) request->Stop();
  for (CloudRequest* request : all) {
    request->Thread::Wait(-1);
    delete request;
  }
}

int Cloud::RequestThreads() const {
  QMutexLocker locker(&requestsLock);
  return int(requests.size());
}

// --- The session's start ---

void Cloud::Start(const CloudParms& parms) {
  userText = parms.UserText();
  // An error left from an earlier attempt would end WaitForSession at once, before the new
  // handshake was answered.
  lastError = Error();
  PostEvn(new CmdCloud(StartSessionId(), parms), this);
}

Error Cloud::WaitForSession(int timeoutMs) {
  const TimeMark started;
  const bool mainThread = OnMainThread();
  // Three things end the wait: an open session, a recorded error or the timeout. Off the main
  // thread the loop merely sleeps and relies on the main thread to deliver the reply.
  while (!HasSession() && lastError.IsOk()) {
    if (started.Elapsed() > timeoutMs) return Error(IdNum(392), Tr(IdNum(390)));
    if (mainThread) {
      // Windows stay live, and a reply Qt delivers here can arrive.
      if (Application* app = Application::Get()) {
        app->ProcessEventsGuarded();
        DispatchPosted(app);
      } else {
        QCoreApplication::processEvents();
      }
    }
    Thread::MSleep(1);
  }
  return lastError;
}

Error Cloud::StartAndWait(const CloudParms& parms, int timeoutMs) {
  Start(parms);
  return WaitForSession(timeoutMs);
}

String Cloud::UserId() const {
  QMutexLocker locker(&NetSettings::Lock());
  return userId;
}

void Cloud::SetUserId(const String& id) {
  QMutexLocker locker(&NetSettings::Lock());
  userId = id;
}

int Cloud::AddServer(const String& name, const String& defaultAddress,
                     const String& lookupAddress) {
  auto server = std::make_unique<CloudServer>(name, defaultAddress, lookupAddress);
  QMutexLocker locker(&NetSettings::Lock());
  servers.push_back(std::move(server));
  // The index is taken under the same lock as the insertion, so a server added by another thread
  // cannot shift it; the first server gets 0.
  return int(servers.size()) - 1;
}

int Cloud::ServerCount() const {
  QMutexLocker locker(&NetSettings::Lock());
  return int(servers.size());
}

CloudServer* Cloud::Server(int index) const {
  QMutexLocker locker(&NetSettings::Lock());
  // The pointer stays good after the lock is released even if the table grows, since the table
  // holds owning pointers and the servers themselves do not move.
  return index >= 0 && index < int(servers.size()) ? servers[size_t(index)].get() : nullptr;
}

String Cloud::ServerAddress(int index) const {
  CloudServer* server = Server(index);
  return server ? server->CurrentAddress() : String();
}

void Cloud::RemoveUnfinishedDownloads() {
  QMutexLocker locker(&NetSettings::Lock());
  QSettings* store = NetSettings::CommonSettings();
  if (!store) return;
  store->beginGroup(QLatin1String(DownloadingGroup));
  const QStringList keys = store->childKeys();
  for (const QString& key : keys) {
    const QString path = store->value(key).toString();
    if (!path.isEmpty() && QFile::exists(path) && !QFile::remove(path))
      Error(IdNum(366), String(path));  // reported, unseen, when it goes
    // The key goes whether or not the file could be removed, so each leftover is tried once. The
    // loop runs over a copy of the keys, which removal does not disturb.
    store->remove(key);
  }
  store->endGroup();
  store->sync();
}

void Cloud::CreateClient() {
  // A second call while a client exists does nothing, so creating is repeatable.
  if (KwCloud::Get()) return;
  // The start's parameters ask for a session unless the player opted out.
  CloudParms parms;
  CloudParms::InitForAppDetailed(parms, String());
  // Deleted by DeleteClient at the end of play.
  new KwCloud(parms);
}

void Cloud::DeleteClient() { delete KwCloud::Get(); }

bool Cloud::HasAppSession() {
  KwCloud* client = KwCloud::Get();
  return client && client->HasSession();
}

void Cloud::EndAppSession() {
  CloudParms parms;
  CloudParms::InitForApp(parms, String());
  if (KwCloud* client = KwCloud::Get()) client->EndSession(parms);
}

WebClient& Cloud::AppClient() {
  // Built on the first call. It holds no state and forwards to Cloud's static functions, so it can
  // be handed out before a client exists and after it is deleted.
  static AppWebClient client;
  return client;
}
