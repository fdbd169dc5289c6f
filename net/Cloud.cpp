#include "net/Cloud.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Codec.h"
#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "net/KwCloud.h"
#include "net/NetSettings.h"

EvnKind EvnCloud::evnKind;

namespace {
std::atomic<Cloud*> theClient{nullptr};
const char CloudClassMarker = 0;
const char* const DownloadingGroup = "NetDownloadingTemp";

class AppWebClient final : public WebClient {
 public:
  void Create() override { Cloud::CreateClient(); }
  void Delete() override { Cloud::DeleteClient(); }
  bool HasSession() const override { return Cloud::HasAppSession(); }
  void EndSession() override { Cloud::EndAppSession(); }
};
}  // namespace

EvnCloud::EvnCloud(const CloudParms& parms) : Evn(evnKind), parms(parms) {}

EvnCloud::~EvnCloud() {
  if (parms.Failed()) parms.GetError().MarkSeen();
}

Cloud::Cloud() {
  servers.reserve(16);
  Cloud* none = nullptr;
  theClient.compare_exchange_strong(none, this);
  RemoveUnfinishedDownloads();
}

Cloud::~Cloud() {
  Cloud* self = this;
  theClient.compare_exchange_strong(self, nullptr);
}

Cloud* Cloud::Get() { return theClient.load(); }

const void* Cloud::ClassTag() const { return &CloudClassMarker; }

long Cloud::Event(Evn& event) {
  if (event.kind == EvnCloud::evnKind) {
    event.SetHandled();
    auto& reply = static_cast<EvnCloud&>(event);
    if (Object* receiver = reply.parms.Receiver())
      if (Object::Exists(receiver)) SendEvn(event, receiver);
    return 1;
  }
  return Object::Event(event);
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
  return int(servers.size()) - 1;
}

int Cloud::ServerCount() const {
  QMutexLocker locker(&NetSettings::Lock());
  return int(servers.size());
}

CloudServer* Cloud::Server(int index) const {
  QMutexLocker locker(&NetSettings::Lock());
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
    store->remove(key);
  }
  store->endGroup();
  store->sync();
}

void Cloud::CreateClient() {
  if (KwCloud::Get()) return;
  CloudParms parms;
  CloudParms::InitForAppDetailed(parms, String());
  // Deleted by DeleteClient at the end of play.
  auto* client = new KwCloud(NetSettings::ServerAddress(1));
  KwApp* app = KwApp::Get();
  if (parms.IsApplyOnCreation() && app) client->SetUserId(app->Accounts().CurrentName());
}

void Cloud::DeleteClient() { delete KwCloud::Get(); }

bool Cloud::HasAppSession() {
  KwCloud* client = KwCloud::Get();
  return client && client->HasSession();
}

void Cloud::EndAppSession() {
  CloudParms parms;
  CloudParms::InitForApp(parms, String());
  if (KwCloud* client = KwCloud::Get()) client->EndSession(parms.ExtraText());
}

WebClient& Cloud::AppClient() {
  static AppWebClient client;
  return client;
}
