/*
 * Adapts the web client to the small interfaces through which the application and the desk use it.
 * The adapters keep no pointer but look the client up through KwCloud::Get() on each call, so they
 * stay usable while a client comes and goes.
 */
#include "net/KwCloudRoles.h"

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/WebUrl.h"
#include "app/AppSeams.h"
#include "board/desk/BoardSeams.h"
#include "net/KwCloud.h"

namespace {

class ReportedVersion final : public VersionReport {
 public:
  bool Latest(VersionNumber* latest) override {
    const KwCloud* client = KwCloud::Get();
    // A version equal to a default-built VersionNumber counts as not reported. On false, latest is
    // left untouched; it may be null when just the answer matters.
    if (!client || !client->HasSession() || client->CurrentVersion() == VersionNumber()) return false;
    if (latest) *latest = client->CurrentVersion();
    return true;
  }
};

class GameDeskService final : public DeskWebService {
 public:
  bool IsEnabled() override { return KwCloud::IsEnabled(); }
  bool Exists() override { return KwCloud::Get() != nullptr; }
  void Restart() override {
    if (KwCloud* client = KwCloud::Get())
      client->Restart();
    else
      Cloud::CreateClient();
  }
  void EndSession() override { Cloud::EndAppSession(); }
  void OpenDownloadPage() override { MakeWebUrl(Application::Get(), String("download"), WwwParms()); }
};

}  // namespace

VersionReport& KwCloudRoles::Versions() {
  // Built at the first call and kept until the program ends, so the returned reference may be
  // stored.
  static ReportedVersion report;
  return report;
}

DeskWebService& KwCloudRoles::DeskService() {
  static GameDeskService service;
  return service;
}

String KwCloudRoles::WebUserId() {
  const KwCloud* client = KwCloud::Get();
  return client && client->HasSession() ? client->UserId() : String();
}
