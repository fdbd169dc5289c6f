// The catalogue's packs of the web service: the pack items, a pack's
// puzzles and the download of a pack puzzle's file.

#include <QtCore/QDir>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>

#include "app/KwApp.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/catalogue/PackReplies.h"
#include "gallery/itemdb/AttribText.h"
#include "gallery/itemdb/Database.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

// The context and id of the gallery's message that new packs came.
const char* const GalleryContext = "gallery";
constexpr int MessageNewPacks = 104;

// Listing a pack passes false for `always`, a download passes true. Without a KwApp the failure
// goes to its own ReportIfDue.
void ShowServiceError(Error& failure, bool always) {
  if (KwApp* app = KwApp::Get())
    app->ShowError(failure, always, false);
  else
    failure.ReportIfDue();
}

// Key and value are joined by a colon, so "vers" and "3" are stored from the text "vers:3".
void SetAttrib(IDItem& item, const String& key, const String& value) {
  SetAttribValue(item, item.attribs, key + ":" + value);
}

}  // namespace

// A pack puzzle is known in two forms: by a file path holding "/", its id and a dot, or by the
// guid built from pack and file id. The slash and dot bound the id, so id "12" matches "/12." but
// not "/112.". The path test ignores packId.
bool PackListHas(const arrIDItem& list, const String& packId, const String& fileId) {
  const String inPath = "/" + fileId + ".";
  const String inPack = IDPuzzle::PackPrefix + packId + "/" + fileId;
  for (int i = 0; i < list.Count(); ++i) {
    const IDItem& item = *list.At(i);
    if (item.GetFullPath().contains(inPath) || item.guid.Text() == inPack) return true;
  }
  return false;
}

int CountDistinctGuids(const arrIDItem& list) {
  int repeats = 0;
  for (int i = 0; i < list.Count(); ++i)
    for (int j = 0; j < i; ++j)
      if (list.At(j)->guid.Text() == list.At(i)->guid.Text()) {
        ++repeats;
        // One earlier match is enough. For guids A, B, A, A the repeats are 2 and the result is 2;
        // without the break the last A would count twice and the result would be 1.
        break;
      }
  return list.Count() - repeats;
}

// The leading dot rules out "." and "..", and both slashes are refused whatever the platform. An
// empty id would leave a target made of the suffix alone.
bool IsPlainFileId(const String& fileId) {
  if (fileId.isEmpty() || fileId.startsWith(QLatin1Char('.'))) return false;
  return !fileId.contains(QLatin1Char('/')) && !fileId.contains(QLatin1Char('\\')) && !fileId.contains(QChar(0));
}

// Appends to the list in two stages: first the items the catalogue labels with the pack, then, if
// those fall short of the pack's size, the records of the web service. A failed request still
// returns what the catalogue held. A shelf with a negative uid adds nothing.
arrIDItem& InfoDKw::PackContents(arrIDItem& out, Shelf& shelf, const KwFSParms& parms) {
  if (shelf.GetUid() < 0) return out;
  const String packId = shelf.GetName();
  const int listed = out.Count();
  GetItemsByLabel(out, LabelPack, packId);
  // A puzzle whose downloaded file went stays listed as the pack's.
  for (int i = listed; i < out.Count(); ++i) {
    IDItem& item = *out.At(i);
    const String full = item.GetFullPath();
    if (full.startsWith(QLatin1String(IDPuzzle::PackPrefix)) || QFileInfo::exists(full)) continue;
    // The change is made on an IDPuzzle copy, so guid and path are carried back to the listed
    // item; the count and the comparisons below then see the pack's form.
    IDPuzzle moved;
    moved.CopyItem(item);
    moved.BindTo(MainDatabase());
    moved.MoveIntoPack(packId);
    item.guid = moved.guid;
    item.path = moved.path;
  }
  // Guids are counted rather than items: ten items of which two share a guid make 9, so a pack of
  // 10 is still asked for.
  if (CountDistinctGuids(out) >= shelf.PackPuzzles()) return out;

  CatalogueRequest request;
  request.command = "pp";
  request.text = packId;
  Error asked = CatalogueSeams::Request(request);
  if (!asked.IsOk()) {
    ShowServiceError(asked, false);
    return out;
  }
  int added = 0;
  for (const PackPuzzleRecord& record : ReadPackPuzzleList(request.reply)) {
    if (PackListHas(out, packId, record.fileId)) continue;
    IDPuzzle item;
    item.BindTo(MainDatabase());
    item.FromPackRecord(packId, record.fileId, record.title);
    item.SetAttrib(IDPuzzle::AttribFileId, record.fileId);
    // The guid may already have a row without this pack's label. Its uid, props and relations are
    // taken over before the label is tested, and a row that has a pack label is not saved again.
    const int known = GetUidByGuid(item.guid.Text());
    Error saved;
    if (known > 0) {
      item.uid = known;
      item.LoadProps();
      item.LoadRelations();
      if (!item.HasProp(LabelPack)) {
        Error set = item.SetProp(LabelPack, packId);
        set.MarkSeen();
        saved = item.Save();
      }
    } else {
      saved = item.Save();
    }
    saved.MarkSeen();
    // The local item ends with each pass, so the list gets a heap copy. It is added even when the
    // save failed.
    IDItem* copy = new IDItem(0, nullptr);
    *copy = item;
    out.Add(copy);
    ++added;
  }
  if (added > 0) shelf.DropThumb();
  return out;
}

// A given client is asked directly, otherwise the request goes through the seam.
String InfoDKw::RequestPackDescriptions(CatalogueWebClient* client) {
  CatalogueRequest request;
  request.command = "dp";
  Error asked = client ? client->RequestNow(request) : CatalogueSeams::Request(request);
  // Without descriptions the packs are still listed, and asked for again.
  if (!asked.IsOk()) asked.ReportOnce("getPacksFromCloud");
  return request.reply;
}

// Only fills the item; saving is left to the caller.
void InfoDKw::FillPackFromCloud(IDItem& pack, const String& entry, const String& description) {
  String name;
  int version = 0;
  SplitOfferedPack(entry, &name, &version);
  const String language = LanguageCode();
  const PackDescription read = ReadPackDescription(description, language);
  version = read.version;
  // Midnight UTC in milliseconds: 1 January 2020 gives 1577836800000. Without a valid date the
  // item keeps the one it has.
  if (read.since.isValid()) pack.dateCreated = QDateTime(read.since, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
  pack.guid = IDPuzzle::PackPrefix + name;
  pack.path = IDItem::CompactPath(IDPuzzle::PackPrefix + name);
  pack.title = read.title;
  pack.type = TypePack;
  if (version != 0) SetAttrib(pack, "vers", String::number(version));
  SetAttrib(pack, "lang", language);
  SetAttrib(pack, "npuzzles", String::number(read.puzzles));
}

// Goes through the packs offered to the client's session, stores those that are new or out of
// date, and leaves one message if any were new. Entries not beginning with "PZ", in either case,
// are skipped, and stored packs no longer offered are left alone.
void InfoDKw::UpdatePacksFromCloud(CatalogueWebClient* client) {
  if (!client || !client->HasSession()) return;
  const String language = LanguageCode();
  QMap<QString, QString> descriptions;
  bool described = false;
  QStringList newPacks;
  int known = 0;
  for (const QString& text : client->OfferedPacks()) {
    const String entry(text);
    if (!entry.startsWith(QLatin1String("PZ"), Qt::CaseInsensitive)) continue;
    String name;
    int version = 0;
    SplitOfferedPack(entry, &name, &version);
    IDItem pack(0, MainDatabase());
    const bool found = pack.LoadByGuid(IDPuzzle::PackPrefix + name, true);
    if (found) ++known;
    // A known pack is due again when its stored version differs from the offered one, or when the
    // language has changed since it was stored.
    const bool due = !found || GetAttribValue(pack, pack.attribs, "vers").toInt() != version ||
                     GetAttribValue(pack, pack.attribs, "lang") != language;
    if (due) {
      // Asked for once a run, and again only after an empty answer.
      if (!described) {
        descriptions = ReadPackDescriptions(RequestPackDescriptions(client));
        described = !descriptions.isEmpty();
      }
      FillPackFromCloud(pack, entry, String(descriptions.value(entry)));
      Error saved = pack.Save();
      if (!saved.IsOk()) saved.ReportOnce("getPacksFromCloud");
    }
    if (!found) newPacks << name;
  }
  if (newPacks.isEmpty()) return;
  IDMsgParms message;
  // Two new packs beside five known ones give "A,B|5"; the number counts only packs that are
  // offered now.
  message.SetContext(GalleryContext).SetMessage(IdNum(MessageNewPacks), newPacks.join(",") + "|" + String::number(known));
  StoreMessage(message);
}

// Turns a pack's listed puzzle into a local file: on success the item's path and guid name the
// file instead of the pack entry, the reverse of what PackContents does when the file is gone. An
// empty folder means the cache folder under the puzzles.
Error InfoDKw::DownloadPackPuzzle(const String& packPath, PuzHeader& header, const String& folder) {
  const String dir = folder.isEmpty() ? GetDirPuzzles() + "/" + kPackCacheName : folder;
  QDir().mkpath(dir);
  IDPuzzle item;
  item.BindTo(MainDatabase());
  item.LoadByPath(packPath, true);
  String packId, fileId;
  SplitPackPath(packPath, &packId, &fileId);
  // The file id comes from the web service: it may only name a file of the
  // folder, never a path out of it.
  const String target = dir + "/" + fileId + PuzzleSuffix;
  if (!IsPlainFileId(fileId) || QFileInfo(target).absolutePath() != QFileInfo(dir).absoluteFilePath())
    return Error(IdNum(ErrBadFileId), fileId);
  CatalogueRequest request;
  request.command = "dnpz";
  request.text = packId + "/" + fileId;
  request.targetFile = target;
  Error fetched = CatalogueSeams::Request(request);
  if (!fetched.IsOk()) {
    ShowServiceError(fetched, true);
    // Only a failure during a session marks the header unreadable; without one the puzzle itself
    // is not blamed.
    if (CatalogueSeams::web && CatalogueSeams::web->HasSession()) header.options |= PuzHeader::OptUnreadable;
    return fetched;
  }
  KwApp* app = KwApp::Get();
  const bool mystery = (app && app->User().downloadPacksMystery.GetBool()) || item.GetAttrib(IDPuzzle::AttribMystery) == "1";
  // Rewriting comes before the header is read, so the guid below is taken from the file in its
  // final form.
  if (mystery && PuzzleSeams::rewritePuzzleFile) {
    Error marked = PuzzleSeams::rewritePuzzleFile(target, true);
    marked.MarkSeen();
  }
  header.picture.reset();
  header.SetFile(target);
  Error read = header.LoadHeader(KwParms().SetHeaderOnly());
  read.MarkSeen();
  item.path = IDItem::CompactPath(target);
  item.guid = ItemGuidOfHeader(header);
  item.SetAttrib(IDPuzzle::AttribFileId, fileId);
  Error saved = item.Save();
  // The header receives the item even if saving failed; the caller learns of that from the
  // returned error.
  header.galleryItem = item;
  return saved;
}
