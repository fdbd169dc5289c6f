#pragma once
// The game's web client as the catalogue sees it: its session, the packs the
// session offers, and the catalogue's requests ("dp", "pp", "tp", "dnpz")
// run on the calling thread.

#include "gallery/catalogue/CatalogueSeams.h"

class CatalogueClient final : public CatalogueWebClient {
 public:
  // The one the program entry installs as the catalogue's web client.
  static CatalogueClient& Get();

  bool HasSession() const override;
  QStringList OfferedPacks() const override;
  // Without the game's client: ErrNoWebService. An unknown command: 393.
  Error RequestNow(CatalogueRequest& request) override;
};
