/*
 * Answers the catalogue's questions about session and packs, and runs its requests, through the
 * one KwCloud client. The client is looked up afresh on every call, so its absence gives no
 * session, no packs or an error. A request is translated into CloudParms, run before the call
 * returns, and its reply copied back.
 */
#include "net/CatalogueClient.h"

#include "net/KwCloud.h"

namespace {
constexpr int ErrUnknownRequest = 393;
}  // namespace

CatalogueClient& CatalogueClient::Get() {
  static CatalogueClient client;
  return client;
}

bool CatalogueClient::HasSession() const {
  const KwCloud* client = KwCloud::Get();
  return client && client->HasSession();
}

QStringList CatalogueClient::OfferedPacks() const {
  const KwCloud* client = KwCloud::Get();
  return client ? client->OfferedPacks() : QStringList();
}

Error CatalogueClient::RequestNow(CatalogueRequest& request) {
  KwCloud* client = KwCloud::Get();
  if (!client) return Error(IdNum(CatalogueSeams::ErrNoWebService), request.command);
  KwCloudParms parms(KwCloud::Server0);
  parms.SetItemId(request.text);
  if (request.command == QLatin1String("dp")) {
    parms.SetCommand(request.command);
    client->RequestNow(parms);
  } else if (request.command == QLatin1String("pp")) {
    parms.RequestPack();
  } else if (request.command == QLatin1String("tp")) {
    parms.SetPackageFolder(request.targetFolder);
    parms.RequestThumbnails();
    for (int i = 0; i < parms.WrittenFiles().Count(); ++i) request.files << *parms.WrittenFiles().At(i);
  } else if (request.command == QLatin1String("dnpz")) {
    parms.SetPackage(true);
    parms.SetDownloadFile(request.targetFile);
    parms.RequestPuzzle();
  } else {
    return Error(IdNum(ErrUnknownRequest), request.command);
  }
  request.reply = parms.ReplyText();
  // The server's own error wins over a transport error; the reply text is already filled in when
  // either is returned.
  if (!parms.ServerError().IsOk()) return parms.ServerError();
  return parms.TransportError();
}
