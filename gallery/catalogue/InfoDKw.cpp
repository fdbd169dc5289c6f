/*
 * Opens and closes the one catalogue and plugs it into the hooks of the puzzle files and the
 * application. Open constructs an InfoDKw, which publishes itself and checks its version item and
 * labels, and then rebuilds the contents from the folders when that is due. The hooks fetch the
 * published object at each call, so it may come and go beneath them. A header's row number is
 * valid for one opening only, which is why a count of openings is kept and compared.
 */
#include "gallery/catalogue/InfoDKw.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include "Ze4/win/shell/Application.h"
#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/itemdb/Database.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

InfoDKw* published = nullptr;
int openings = 0;

int InfoDKwClassMarker() { return 44; }

class Catalogue final : public CatalogueDatabase {
 public:
  Error Open(const String& folder) override { return InfoDKw::Open(folder, false); }
  void Close() override {
    if (InfoDKw::Get()) InfoDKw::Close();
  }
  bool IsOpen() const override { return InfoDKw::Get() != nullptr; }
  // A failed open leaves no catalogue behind.
  void Forget() override {}
};

// The game's messages to the player wait in the catalogue until the window
// they are addressed to shows them; without a catalogue none is kept.
class CatalogueMessages final : public MessageStore {
 public:
  void Post(const InAppMessage& message) override {
    InfoDKw* catalogue = InfoDKw::Get();
    if (!catalogue) return;
    IDMsgParms parms;
    parms.SetContext(message.place).SetMessage(message.textId, message.parameter).SetNoSuffix(message.oneKey);
    parms.SetKeep(message.keep);
    parms.repeatSeconds = message.repeatSeconds;
    catalogue->StoreMessage(parms);
  }
};

// The engine's words for a file that is no database or a damaged one;
// any other failure (a lock, a full disk, no permission) leaves it alone.
bool IsDamage(const Error& error) {
  const String text = error.Detail();
  return text.contains(QLatin1String("file is not a database")) || text.contains(QLatin1String("malformed"));
}

// Renames the file to a name beside it that no file has yet.
bool KeepAside(const String& file) {
  const String stamp = String(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss")));
  for (int n = 1; n < 1000; ++n) {
    // "database." becomes "database.damaged-" and the UTC time; if that name is taken, "-2" is
    // added, then "-3" and so on up to "-999". A rename that fails ends the search at once.
    const String aside = file + "damaged-" + stamp + (n > 1 ? "-" + String::number(n) : String());
    if (QFileInfo::exists(aside)) continue;
    return QFile::rename(file, aside);
  }
  return false;
}

// Files that were there before the opening are kept. The journal goes along with its database, so
// that none is left beside a later file of the same name.
void RemoveMade(const String& file, bool existed) {
  if (existed) return;
  QFile::remove(file);
  QFile::remove(file + "-journal");
}

}  // namespace

// The object is published even when the store failed to open, so the caller must look at
// parms.error and delete it then. A store in memory has no folder to take as root.
InfoDKw::InfoDKw(DBParms& parms) : InfoD(parms), publication(&published, this) {
  if (parms.fileName != ":memory:") rootFolder = String(QFileInfo(parms.fileName).absolutePath());
  if (parms.error.IsOk()) EnsureVersionAndLabels();
}

InfoDKw::~InfoDKw() = default;

InfoDKw* InfoDKw::Get() { return published; }

// The function's address is the tag; its return value plays no part.
const void* InfoDKw::ClassTag() const { return reinterpret_cast<const void*>(&InfoDKwClassMarker); }

IDItem* InfoDKw::NewItem() {
  IDPuzzle* item = new IDPuzzle;
  item->SetDatabase(MainDatabase());
  return item;
}

void InfoDKw::EnsureVersionAndLabels() {
  Database* db = MainDatabase();
  IDPuzzle version;
  version.SetDatabase(db);
  const bool found = version.LoadByGuid(VersionGuid, true);
  // A missing version item counts as 0, so with DataVersion 1 it is written (0 < 1), while a
  // stored 1 or higher is left alone.
  const int stored = found ? version.GetProp(PropVersion).toInt() : 0;
  if (!found || stored < DataVersion) {
    if (!found) {
      version.Clear();
      version.guid = VersionGuid;
      version.type = "";
    }
    IDProp prop(0, db);
    prop.labelName = PropVersion;
    prop.labelType = LabelTypeStore;
    prop.uidUser = 0;
    prop.value = String(qint64(DataVersion));
    prop.createLabel = true;
    // Failures here are not the caller's: left unexamined, they are reported.
    Error set = version.SetProp(prop);
    Error saved = version.Save();
  }
  // These labels are checked at each successful opening, not only when the version is written.
  for (const char* name : {LabelScore, LabelShelf, LabelPack}) {
    IDLabel label(0, db);
    label.uidUser = 0;
    label.type = LabelTypeApp;
    label.name = name;
    Error inserted = label.InsertIfNew();
  }
}

Error InfoDKw::Open(const String& where, bool discardThumbs) {
  const String folder = where.isEmpty() ? GetDirPuzzles() : where;
  if (QFileInfo::exists(QDir(folder).filePath(NoDatabaseFileName))) return Error(405, String());
  const String file = folder + "/" + MainFileName;
  const String thumbs = ThumbFileName(file);
  QSettings shelf(QDir(folder).filePath(kShelfFileName), QSettings::IniFormat);
  shelf.setFallbacksEnabled(false);
  const bool existed = QFileInfo::exists(file);
  const bool thumbsExisted = QFileInfo::exists(thumbs);
  bool rebuild = false;
  if (!existed) {
    shelf.setValue(BuiltKey, 0);
    rebuild = true;
  }
  // A missing key reads as 0 too, so a database found without it is rebuilt.
  if (shelf.value(BuiltKey, 0).toInt() == 0) rebuild = true;

  Error result;
  // The second try is only for a damaged file that could be moved aside; any other failure ends
  // the loop with its error kept in result.
  for (int attempt = 0; attempt < 2; ++attempt) {
    DBParms parms;
    parms.SetFileName(file).SetDeleteFirst(rebuild).SetThumbDeleteFirst(discardThumbs);
    InfoDKw* made = new InfoDKw(parms);
    result = parms.error;
    if (result.IsOk()) {
      ++openings;
      break;
    }
    // Which file failed: the thumbnails are opened only once the main file is.
    const bool thumbsFailed = made->ThumbDatabase() != nullptr;
    // The store has to go before its file is renamed and before the next try publishes another,
    // and ThumbDatabase had to be asked before this.
    delete made;
    if (attempt > 0 || !IsDamage(result)) break;
    if (thumbsFailed) {
      if (!KeepAside(thumbs)) break;
    } else {
      if (!KeepAside(file)) break;
      shelf.setValue(BuiltKey, 0);
      // A fresh main file is empty, so the next try must also lead to the rebuild below. Damaged
      // thumbnails need none.
      rebuild = true;
    }
    // Reached only when another try follows and replaces this error; if moving the file aside
    // failed, the error stays unseen for the caller.
    result.MarkSeen();
  }
  if (!result.IsOk()) {
    RemoveMade(file, existed);
    RemoveMade(thumbs, thumbsExisted);
  } else {
    InstallThumbnails();
    if (rebuild) {
      // "builtDb" turns 1 only after the rebuild: one that never ended has
      // the next opening start afresh.
      Error rebuilt = published->RebuildFromDisk(nullptr);
      // An error from the rebuild does not fail the opening: the catalogue stays open and the key
      // still turns 1.
      rebuilt.MarkSeen();
      shelf.setValue(BuiltKey, 1);
    }
  }
  shelf.sync();
  return result;
}

bool InfoDKw::Close() {
  InfoDKw* open = published;
  if (!open) return true;
  open->StopThreads(true);
  delete open;
  // Without the catalogue a puzzle file keeps its own thumbnail.
  PuzHeader::thumbnailCatalogue = nullptr;
  return true;
}

int InfoDKw::Opening() { return openings; }

// A header can outlive the catalogue it was read under. With a row from opening 1 and openings now
// at 2, the row is forgotten, since its number may belong to another item in the new store. The
// record is then stamped 2 and bound to the open database.
void InfoDKw::AdoptRecord(IDPuzzle& item) {
  if (item.openingOfRow != openings) item.ForgetRow();
  item.openingOfRow = openings;
  if (published) item.BindTo(published->MainDatabase());
}

String InfoDKw::LanguageCode() {
  Application* application = Application::Get();
  return application ? application->translatorParms.language : String();
}

CatalogueDatabase& InfoDKw::AppCatalogue() {
  static Catalogue catalogue;
  return catalogue;
}

MessageStore& InfoDKw::AppMessages() {
  static CatalogueMessages messages;
  return messages;
}

Error CatalogueSeams::Request(CatalogueRequest& request) {
  // The error carries the command as its text, so that it tells which request failed.
  if (!web) return Error(IdNum(ErrNoWebService), request.command);
  return web->RequestNow(request);
}

// The hooks hold no catalogue themselves, so they can be installed before one is open and remain
// good after it is closed and opened again.
void InfoDKw::InstallSeams() {
  SaveHooks& save = PuzzleSeams::save;
  save.hasCatalogue = [] { return InfoDKw::Get() != nullptr; };
  save.hasCatalogueItem = [](const PuzHeader& header) {
    // A positive uid alone is not enough, as it may come from an earlier opening.
    return header.galleryItem.uid.ToInt() > 0 && header.galleryItem.openingOfRow == openings;
  };
  save.updateCatalogueItem = [](PuzHeader& header) {
    Error stored = StoreHeaderItem(header);
    if (stored.IsOk()) return;
    // The mark on the header keeps the failed store known as still to be done.
    header.SetCataloguePending(true);
    stored.ReportOnce("updateDbItem");
  };
  PuzzleSeams::saveGalleryItem = [](PuzHeader& header) -> Error {
    InfoDKw* catalogue = InfoDKw::Get();
    if (!catalogue) return Error(IdNum(ErrNotOpen), header.GetFilePath());
    IDPuzzle& item = header.galleryItem;
    // This comes before the uid is tested, because that uid may be from an earlier opening.
    AdoptRecord(item);
    // A header never stored has no row to write alone.
    if (item.uid.ToInt() < 1) return item.StoreHeader(header);
    item.BindTo(catalogue->MainDatabase());
    return item.Save(true);
  };
  PuzzleSeams::catalogueHasSavedGames = [](const String& path) {
    InfoDKw* catalogue = InfoDKw::Get();
    if (!catalogue) return false;
    IDPuzzle puzzle;
    puzzle.SetDatabase(catalogue->MainDatabase());
    if (!puzzle.LoadByPath(path, false)) return false;
    arrIDItem games;
    puzzle.SavedGames(games);
    return games.Count() > 0;
  };
  PuzzleSeams::catalogueUpdate = [](PuzHeader& header, const KwParms& parms) {
    if (InfoDKw* catalogue = InfoDKw::Get()) catalogue->AfterHeaderRead(header, parms);
  };
  Shelf::deleteThumbs = [](Shelf& shelf) -> Error {
    InfoDKw* catalogue = InfoDKw::Get();
    // Without a catalogue there is no stored thumbnail to delete, which counts as success.
    return catalogue ? catalogue->DeleteShelfThumbs(shelf) : Error();
  };
  PuzzleSeams::storeFolderShelf = [](const String& file) {
    // A pack's puzzle lies in no folder.
    if (!InfoDKw::Get() || file.startsWith(QLatin1String(IDPuzzle::PackPrefix))) return -1;
    Shelf shelf = Shelf::OfFile(file);
    Error saved = shelf.SaveToDb();
    saved.MarkSeen();
    return shelf.GetUid();
  };
}
