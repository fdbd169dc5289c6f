#pragma once
// What the catalogue reaches beyond itself: the web client (net/, above)
// answers its requests of the web service. While the client has not plugged
// in, every request fails with ErrNoWebService.

#include "Ze4/sys/Error.h"
#include <QtCore/QStringList>
#include <functional>
#include <vector>

#include "gallery/Shelf.h"
#include "gallery/catalogue/KwFSParms.h"

#include "Ze4/sys/String.h"

// One request of the catalogue to the web service, answered synchronously
// on the calling thread.
struct CatalogueRequest {
  // "dp" the pack descriptions, "pp" a pack's puzzle list (text: the pack
  // id), "dnpz" a pack puzzle's file (text: pack id "/" file id, written
  // into targetFile).
  String command;
  String text;
  String targetFile;
  // The reply's text ("dp", "pp").
  String reply;
  // "tp": the pack's thumbnails (text: the pack code), unpacked into
  // targetFolder; files names every file written.
  String targetFolder;
  QStringList files;
};

// The web client as the catalogue sees it.
class CatalogueWebClient {
 public:
  virtual ~CatalogueWebClient() = default;
  virtual bool HasSession() const = 0;
  // The packs the session offers: each a pack name, optionally followed by
  // "_" and a version.
  virtual QStringList OfferedPacks() const = 0;
  // Runs the request; its failure (the server's, else the transport's) is
  // the result.
  virtual Error RequestNow(CatalogueRequest& request) = 0;
};

struct CatalogueSeams {
  enum : int { ErrNoWebService = 19250 };
  // The program's web client; none until the web client plugs in.
  static inline CatalogueWebClient* web = nullptr;
  // The shelf folders on disk and their puzzle files, as the puzzle folders
  // list them; until they plug in, the catalogue sees no shelf folder.
  static inline std::function<void(std::vector<Shelf>& shelves)> collectAllShelves;
  static inline std::function<void(const String& folder, KwFSParms& parms)> listPuzzleFiles;
  // The request through the web client, or ErrNoWebService without one.
  static Error Request(CatalogueRequest& request);
};
