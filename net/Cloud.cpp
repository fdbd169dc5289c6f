#include "net/Cloud.h"

#include "app/KwApp.h"
#include "net/KwCloud.h"

namespace {

class Client final : public WebClient {
 public:
  void Create() override { Cloud::CreateClient(); }
  void Delete() override { Cloud::DeleteClient(); }
  bool HasSession() const override { return Cloud::HasAppSession(); }
  void EndSession() override { Cloud::EndAppSession(); }
};

}  // namespace

namespace Cloud {

bool HasSession() {
  KwCloud* client = KwCloud::Get();
  return client && client->HasSession();
}

void EndSession(const CloudParms& parms) {
  if (KwCloud* client = KwCloud::Get()) client->EndSession(parms.ExtraText());
}

void CreateClient() {
  if (KwCloud::Get()) return;
  CloudParms parms;
  CloudParms::InitForAppDetailed(parms, String());
  // Deleted by DeleteClient at the end of play.
  auto* client = new KwCloud(KwApp::ServiceHost());
  KwApp* app = KwApp::Get();
  if (parms.IsDetailed() && app) client->SetUserId(app->Accounts().CurrentName());
}

void DeleteClient() { delete KwCloud::Get(); }

bool HasAppSession() { return HasSession(); }

void EndAppSession() {
  CloudParms parms;
  CloudParms::InitForApp(parms, String());
  EndSession(parms);
}

WebClient& AppClient() {
  static Client client;
  return client;
}

}  // namespace Cloud
