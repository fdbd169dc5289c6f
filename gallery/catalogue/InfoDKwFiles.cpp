// The catalogue's side of puzzle files that move, go or lose their
// thumbnail: the items follow their files.

#include <QtCore/QFileInfo>

#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/itemdb/Database.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

namespace {

bool IsPackPath(const String& path) { return path.startsWith(QLatin1String(IDPuzzle::PackPrefix)); }

// The shelf of a folder as the catalogue holds it, stored when it is new.
void PutOnFolderShelf(IDItem& item, Shelf& shelf) {
  if (shelf.GetUid() < 1) {
    Error saved = shelf.SaveToDb();
    saved.MarkSeen();
  }
  PutOnShelf(item, shelf);
}

}  // namespace

bool InfoDKw::FindItemOfHeader(PuzHeader& header, String* path) {
  IDPuzzle item;
  item.BindTo(MainDatabase());
  if (!item.LoadByGuid(ItemGuidOfHeader(header), true)) return false;
  if (path) *path = item.GetFullPath();
  return true;
}

Error InfoDKw::ItemFileMoved(const String& oldPath, const String& newPath) {
  IDPuzzle item;
  item.BindTo(MainDatabase());
  const bool found = item.LoadByPath(oldPath, true);
  Shelf newShelf = Shelf::OfFile(newPath);
  newShelf.DropThumb();
  if (!IsPackPath(oldPath)) Shelf::OfFile(oldPath).DropThumb();
  if (!found) return IsPackPath(oldPath) ? Error() : Error(408, oldPath);

  item.path = IDItem::CompactPath(newPath);
  // A saved game stays on its puzzle's shelf wherever its file lies.
  if (!PuzHeader::IsSavedGameFile(oldPath)) PutOnFolderShelf(item, newShelf);
  if (IsPackPath(oldPath)) {
    PuzHeader header;
    header.SetFile(newPath);
    Error read = header.LoadHeader(KwParms().SetHeaderOnly());
    read.MarkSeen();
    item.guid = ItemGuidOfHeader(header);
  }
  const Error saved = item.Save();
  // Older items of the old path go. A delete that fails would find the
  // same item again, so the first failure ends the clean-up (and is
  // reported).
  IDPuzzle older;
  older.BindTo(MainDatabase());
  while (older.LoadByPath(oldPath, true)) {
    Error deleted = older.Delete();
    if (!deleted.IsOk()) break;
    older.Clear();
  }
  return saved;
}

Error InfoDKw::ItemFileDeleted(const String& path) {
  IDPuzzle item;
  item.BindTo(MainDatabase());
  const bool found = item.LoadByPath(path, true);
  Shelf::OfFile(path).DropThumb();
  Error result;
  if (!found) {
    result = Error(408, path);
  } else if (item.HasProp(LabelPack)) {
    DBParms same;
    same.SetDatabase(MainDatabase()).Add("guid", item.guid.Text()).SetUidsOnly();
    IDItem rows(0, MainDatabase());
    const int holders = rows.SelectUids(same).size();
    if (holders > 1) {
      Error deleted = item.Delete();
    } else {
      // The pack still lists its puzzle, without the file's categories.
      item.SetAttribFlag("dltd");
      item.RemovePropsOfType(LabelTypeCategory);
      Error saved = item.Save();
    }
  } else {
    result = item.Delete();
  }
  Error purged = PurgeUnusedCategories();
  return result;
}

bool InfoDKw::RecheckItemOfHeader(PuzHeader& header) {
  const String path = header.GetFilePath();
  if (IsPackPath(path)) {
    String packId, fileId;
    SplitPackPath(path, &packId, &fileId);
    CatalogueRequest request;
    request.command = "pp";
    request.text = packId;
    Error asked = CatalogueSeams::Request(request);
    if (!asked.Check()) return false;
    if (request.reply.contains(fileId)) return false;
    IDPuzzle item;
    item.BindTo(MainDatabase());
    if (!item.LoadForHeader(header)) return false;
    // The row alone: what hangs on it stays for a pack that lists it again.
    DBParms own;
    Error deleted = item.Controller::Delete(own);
    return false;
  }
  if (!QFileInfo::exists(path) && header.IsSavedGame()) {
    header.galleryItem.BindTo(MainDatabase());
    if (header.galleryItem.uid.ToInt() > 0 || header.galleryItem.LoadForHeader(header)) {
      Error deleted = header.galleryItem.Delete();
    }
    return false;
  }
  Error read = header.LoadHeader(KwParms().SetQuickRead());
  read.MarkSeen();
  return false;
}
