/*
 * Turns a puzzle header into a catalogue item and back: columns, attributes, properties and one
 * relation on the item's side, file names, ids and state bits on the header's. StoreHeader is the
 * way in: it binds the record to the open database, fills it from the header and saves it inside
 * one transaction, while EnsureForHeader first tries to load a stored item and stores one only on
 * request. Attribute and relation setters change memory alone, so a save must follow them. The
 * free functions at the end make the guids that tie a header to its item.
 */
#include "puzzle/files/IDPuzzle.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>

#include "Ze4/sys/StrParser.h"
#include "app/KwApp.h"
#include "app/ShapeRecord.h"
#include "gallery/itemdb/AttribText.h"
#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/InfoD.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

// The relation runs from the saved game (uid1) to its puzzle (uid2); both lookups by this code
// depend on that direction.
const char* const RelationChild = "c";
const char* const LabelShelf = "@Shelf";
const char* const LabelPack = "@Pack";
const char* const CategoryType = "C1";

// Gives -1 for a missing file, so that FillFromHeader leaves the item's creation date alone
// instead of storing a false one.
qint64 FileCreatedMs(const String& path) {
  const QFileInfo info(path);
  if (!info.exists()) return -1;
  // Not every file system keeps a creation time; the last change stands in.
  const QDateTime born = info.birthTime();
  return (born.isValid() ? born : info.lastModified()).toMSecsSinceEpoch();
}

bool DownloadsAreMystery() {
  KwApp* app = KwApp::Get();
  return app && app->User().downloadPacksMystery.GetBool();
}

}  // namespace

IDPuzzle::IDPuzzle() : IDItem(0, nullptr) {}

IDPuzzle::IDPuzzle(const IDPuzzle& other) : IDItem(0, nullptr) { CopyItem(other); }

IDPuzzle& IDPuzzle::operator=(const IDPuzzle& other) { return CopyItem(other); }

IDPuzzle& IDPuzzle::CopyItem(const IDItem& other) {
  // Without this test a self-assignment would clear the very lists it is about to copy.
  if (this == &other) return *this;
  // Both lists are emptied before the base assignment, so that the copied entries replace the old
  // ones instead of joining them.
  props.Clear();
  relations.Clear();
  IDItem::operator=(other);
  // A plain IDItem carries no opening number, so a copy of one belongs to no opening (0).
  const IDPuzzle* puzzle = dynamic_cast<const IDPuzzle*>(&other);
  openingOfRow = puzzle ? puzzle->openingOfRow : 0;
  return *this;
}

String IDPuzzle::TitleFromUid(const String& text) {
  bool number = false;
  const int itemUid = text.toInt(&number);
  // Only a whole positive number is looked up: "12" asks for item 12, while "abc", "0" and "-3"
  // give an empty title without a query.
  if (!number || itemUid < 1 || !InfoD::Get()) return String();
  IDItem item(0, InfoD::Get()->MainDatabase());
  return item.LoadByUid(itemUid, false) ? item.title.Text() : String();
}

String IDPuzzle::GetAttrib(const String& key) const { return GetAttribValue(attribs.Text(), key); }

void IDPuzzle::SetAttrib(const String& key, const String& value) {
  // Key and value go in as one piece, so SetAttribInt("lvl", 3) passes "lvl:3"; a flag passes its
  // key alone.
  attribs = SetAttribValue(attribs.Text(), key + ":" + value);
}

void IDPuzzle::SetAttribFlag(const String& key) { attribs = SetAttribValue(attribs.Text(), key); }

IDPuzzle& IDPuzzle::SetAttribInt(const String& key, int value) {
  SetAttrib(key, String::number(value));
  return *this;
}

void IDPuzzle::SetAttribReal(const String& key, double value) { SetAttrib(key, String::FromDouble(-1, value)); }

// A missing key, or text that is no number, reads as 0 and cannot be told from a stored 0.
double IDPuzzle::GetAttribReal(const String& key) const { return GetAttrib(key).toDouble(); }

void IDPuzzle::SetAttribOnOff(const String& key, bool on) {
  if (on)
    SetAttribFlag(key);
  else
    attribs = RemoveAttribValue(attribs.Text(), key);
}

int IDPuzzle::FindRelation(const IDGenericRelation& probe) const {
  for (int i = 0; i < relations.Count(); ++i) {
    const IDGenericRelation& r = *relations.At(i);
    if (r.relation.Text() != probe.relation.Text() || r.uid2.ToInt() != probe.uid2.ToInt()) continue;
    // A probe with uid1 -1 matches whatever the owner is. SetRelation relies on this to find a
    // relation that already holds this item's uid from an earlier load.
    if (probe.uid1.ToInt() != -1 && r.uid1.ToInt() != probe.uid1.ToInt()) continue;
    return i;
  }
  return -1;
}

void IDPuzzle::SetRelation(const String& code, int second) {
  IDRelation* relation = new IDRelation(0, GetDatabase());
  // -1 stands for this item, whose uid may not exist before the first save.
  relation->uid1 = -1;
  relation->relation = code;
  relation->uid2 = second;
  const int at = FindRelation(*relation);
  if (at >= 0) {
    // The match stays in place; a save gives it this item's uid again.
    relations.At(at)->uid1 = -1;
    // The list never received this object, so it is freed here; one that is added below must not
    // be.
    delete relation;
    return;
  }
  relations.Add(relation);
}

bool IDPuzzle::HasProp(const String& labelName, const String& value) {
  for (int i = 0; i < props.Count(); ++i) {
    IDProp& prop = *props.At(i);
    if (prop.GetLabelName() != labelName) continue;
    if (!value.IsEmpty() && prop.value.Text() != value) continue;
    return true;
  }
  return false;
}

// Removal comes first, so a name in both lists ends up among the added ones. Each error is marked
// as seen, and one failing name does not stop the rest.
void IDPuzzle::SetCategories(const QStringList& add, const QStringList& remove) {
  for (const QString& name : remove) {
    Error removed = RemoveProp(String(name));
    removed.MarkSeen();
  }
  for (const QString& name : add) {
    IDProp prop(0, GetDatabase());
    prop.labelName = String(name);
    prop.labelType = CategoryType;
    prop.uidUser = uidUser.ToInt();
    prop.createLabel = true;
    Error set = SetProp(prop);
    set.MarkSeen();
  }
}

// Properties and relations hold a database pointer of their own, so binding the record alone would
// leave them on the earlier one.
void IDPuzzle::BindTo(Database* db) {
  SetDatabase(db);
  for (int i = 0; i < props.Count(); ++i) props.At(i)->SetDatabase(db);
  for (int i = 0; i < relations.Count(); ++i) relations.At(i)->SetDatabase(db);
}

void IDPuzzle::ForgetRow() {
  uid = -1;
  // The relations must let go of the old uid too, or they would still name the forgotten row as
  // their owner.
  for (int i = 0; i < relations.Count(); ++i) relations.At(i)->uid1 = -1;
}

IDPuzzle IDPuzzle::GetRelatedPuzzle() {
  IDPuzzle found;
  InfoD* store = InfoD::Get();
  if (!store) return found;
  arrIDItem items;
  // This item is the first end and -1 leaves the second open, which finds the puzzle; SavedGames
  // swaps the two ends to find the games.
  store->GetRelatedItems(uid.ToInt(), RelationChild, -1, items);
  if (items.Count() > 0) found.CopyItem(*items.At(0));
  return found;
}

void IDPuzzle::SavedGames(arrIDItem& out) {
  if (InfoD* store = InfoD::Get()) store->GetRelatedItems(-1, RelationChild, uid.ToInt(), out);
}

Error IDPuzzle::SetPathAndTitle(const String& filePath, const String& newTitle) {
  path = CompactPath(filePath);
  title = newTitle;
  return Save(true);
}

void IDPuzzle::MoveIntoPack(const String& packId) {
  // The name is taken from the full path before the path is overwritten. Only the last suffix
  // goes: "cat.v2.puz" moved into pack "AB" becomes ":pk:AB/cat.v2".
  const String inPack = PackPrefix + packId + "/" + String(QFileInfo(GetFullPath()).completeBaseName());
  guid = inPack;
  path = inPack;
  DBParms own;
  Error updated = Update(own);
  updated.MarkSeen();
}

String IDPuzzle::PackServerPath() const {
  String packId, fileId;
  // A guid ":pk:AB/cat" gives "/AB/cat". Any other item falls back on the two attributes
  // FillFromHeader writes for puzzles with a pack code.
  if (SplitPackPath(guid.Text(), &packId, &fileId)) return "/" + packId + "/" + fileId;
  return "/" + GetAttrib(AttribPackCode) + "/" + GetAttrib(AttribFileId);
}

void IDPuzzle::FromPackRecord(const String& packId, const String& fileId, const String& name) {
  const String inPack = PackPrefix + packId + "/" + fileId;
  guid = inPack;
  path = inPack;
  title = name;
  type = "pz";
  Error set = SetProp(LabelPack, packId);
  set.MarkSeen();
}

bool IDPuzzle::ExistsByHeaderPath(const PuzHeader& header) {
  IDItem probe(0, GetDatabase());
  DBParms parms;
  parms.Add("path", CompactPath(header.GetFilePath())).SetUidsOnly();
  const bool found = probe.SelectFirst(parms) > 0;
  // A hit leaves this record's uid as it was, because the query ran on a separate probe.
  if (!found) uid = 0;
  return found;
}

void IDPuzzle::FillFromHeader(PuzHeader& header) {
  const String file = header.GetFilePath();
  // The folder's shelf item is made with the first puzzle stored from it.
  const int shelfUid = PuzzleSeams::storeFolderShelf ? PuzzleSeams::storeFolderShelf(file) : -1;
  if (header.IsSavedGame()) {
    // This has to come first: it looks up the puzzle's catalogue uid for the relation below, and
    // the path that begins the saved game's guid at the end.
    header.FindPuzzleItem();
    // A puzzle that was not found has the uid -1, which is raised to 0 so that the relation never
    // carries a negative uid.
    SetRelation(RelationChild, qMax(0, int(header.catalogueFileId)));
    path = CompactPath(header.savedGameFile);
    type = "ps";
    title = String(QFileInfo(header.savedGameFile).completeBaseName());
    if (header.startedOn.isValid()) dateCreated = header.startedOn.toMSecsSinceEpoch();
    const QFileInfo saved(header.savedGameFile);
    if (saved.exists()) dateUpdated = saved.lastModified().toMSecsSinceEpoch();
    if (header.IsCompleted()) SetAttribFlag(AttribCompleted);
    SetAttrib(AttribShape, GetShapeText(header.level.shape, ShapeRecord::KindLetter));
    SetAttribInt(AttribLevel, header.GetLevelIndex());
    // -1 asks for the current level. For a saved game the result is rows times columns, so a 20 by
    // 25 board is stored as 500.
    SetAttribInt(AttribPieces, header.GetPiecesOfLevel(-1));
    if (header.IsNoRotable()) SetAttribFlag(AttribNoRotation);
    if (!header.player.IsEmpty()) SetPlayer(header.player);
  } else {
    path = CompactPath(header.puzzleFile);
    type = "pz";
    title = header.title;
    const qint64 created = FileCreatedMs(header.puzzleFile);
    if (created >= 0) dateCreated = created;
    Error shelf = SetProp(LabelShelf, String::number(shelfUid));
    shelf.MarkSeen();
    const String code = header.GetGuid();
    if (code.startsWith(QLatin1String("PZ"))) {
      Error pack = SetProp(LabelPack, code == "PZPCLR2" ? String("PZCLR2") : code);
      pack.MarkSeen();
      String fileId = String(QFileInfo(file).completeBaseName());
      const int bracket = fileId.indexOf(QLatin1Char('('));
      // Everything from the first bracket on is cut, so "cat(2).puz" gets the file id "cat".
      if (bracket >= 0) fileId = fileId.Mid(0, bracket);
      SetAttrib(AttribFileId, fileId);
    }
    BagFile bag(header.puzzleFile, false);
    if (!bag.OpenFailed()) {
      ByteArray lines;
      if (bag.ReadBlob(BagFile::BlobLabels, lines).Check() && !lines.isEmpty()) {
        // Each line of the blob names one category; empty lines are skipped and missing labels are
        // made.
        StrParser parser(String(QByteArray(lines)), String("\n"));
        while (!parser.AtEnd()) {
          const String name = parser.GetToken();
          if (name.IsEmpty()) continue;
          IDProp prop(0, GetDatabase());
          prop.labelName = name;
          prop.labelType = CategoryType;
          prop.uidUser = uidUser.ToInt();
          prop.createLabel = true;
          Error set = SetProp(prop);
          set.MarkSeen();
        }
      }
    }
    // A bag that cannot be opened or read does not fail the call: the item is still filled, only
    // without the file's own categories.
    Error status = bag.Status();
    status.MarkSeen();
    if (!header.IsGift() && !(header.state & PuzHeader::StWrittenByCreator)) SetAttrib(AttribPackCode, code);
    if (header.IsGift()) SetAttribFlag(AttribGift);
    if (header.IsMystery()) SetAttribFlag(AttribMystery);
  }
  // Taken after both branches, since a saved game's guid needs the puzzle item looked up above.
  guid = ItemGuidOfHeader(header);
  // The lists were built here and not read from the store, so they are marked as loaded.
  propsLoaded = true;
  relationsLoaded = true;
}

Error IDPuzzle::FillHeader(PuzHeader& header) {
  // SetFile comes first because it sets or clears the header's saved-game bit by the file's
  // suffix.
  header.SetFile(GetFullPath());
  if (IsSavedGame()) {
    IDPuzzle puzzle = GetRelatedPuzzle();
    if (!dateCreated.IsNull()) header.startedOn = DateTime(QDateTime::fromMSecsSinceEpoch(dateCreated.ToInt64()));
    // The bit is written both ways, so that a header used before does not keep an old completed
    // mark; the gift bit below is treated alike.
    if (GetAttrib(AttribCompleted) == "1")
      header.state |= PuzHeader::StCompleted;
    else
      header.state &= ~quint32(PuzHeader::StCompleted);
    header.savedGameFile = GetFullPath();
    header.player = GetPlayer();
    // Without a related puzzle item the header keeps the puzzle file, title and id it already has.
    if (puzzle.uid.ToInt() > 0) {
      header.puzzleFile = puzzle.GetFullPath();
      header.title = puzzle.title.Text();
      header.puzzleId = ByteArray(GuidToIdBytes(puzzle.guid.Text()));
    }
  } else {
    header.title = title.Text();
    // The reverse of ItemGuidOfHeader: in a pack the guid is the id text itself, elsewhere it is
    // Base64 to be decoded.
    header.puzzleId = ByteArray(IsInPack() ? guid.Text().toUtf8() : GuidToIdBytes(guid.Text()));
    if (GetAttrib(AttribGift) == "1")
      header.kind = quint16(header.kind | PuzHeader::KindGift);
    else
      header.kind = quint16(header.kind & ~PuzHeader::KindGift);
    header.mystery = DownloadsAreMystery() || GetAttrib(AttribMystery) == "1";
  }
  // Copied last. When this record is the header's own galleryItem, the self test in CopyItem makes
  // the line do nothing.
  header.galleryItem = *this;
  return Error();
}

Error IDPuzzle::StoreHeader(PuzHeader& header) {
  InfoD* store = InfoD::Get();
  Database* db = store ? store->MainDatabase() : nullptr;
  if (!db) return Error(405, String("No catalogue") + "\n" + "storeHeader");
  // The record may outlive the catalogue it was read from (a change of the
  // data folder reopens it): it always writes to the one open now.
  BindTo(db);
  Error result;
  DBTransaction transaction(db, result);
  if (!result.IsOk()) return result;
  // Kept so that the uid can be put back if the puzzle's save fails further down. Only a record
  // without a row looks for one by path.
  const int before = uid.ToInt();
  if (before < 1) ExistsByHeaderPath(header);
  FillFromHeader(header);
  Error saved = Save(false);
  if (!saved.IsOk()) {
    transaction.Rollback();
    return saved;
  }
  header.state &= ~quint32(PuzHeader::StCataloguePending);
  if (IsSavedGame()) {
    // The puzzle's date follows its latest saved game, for the gallery's order.
    IDPuzzle puzzle = GetRelatedPuzzle();
    // The date only moves forward: a puzzle dated 1000 rises to 2000 for a game saved at 2000 and
    // stays for one saved at 500. A puzzle without a date takes the game's.
    if (puzzle.uid.ToInt() > 0 && !dateUpdated.IsNull() &&
        (puzzle.dateUpdated.IsNull() || puzzle.dateUpdated.ToInt64() < dateUpdated.ToInt64())) {
      puzzle.BindTo(db);
      puzzle.dateUpdated = dateUpdated.ToInt64();
      Error raised = puzzle.Controller::Save();
      if (!raised.IsOk()) {
        transaction.Rollback();
        // The rollback undoes the row saved above, so a uid gained from it would name nothing.
        uid = before;
        return raised;
      }
    }
  }
  return transaction.Commit();
}

int IDPuzzle::EnsureForHeader(PuzHeader& header, const KwParms& parms) {
  InfoD* store = InfoD::Get();
  if (!store || !store->MainDatabase()) return 0;
  BindTo(store->MainDatabase());
  const String file = header.GetFilePath();
  if (LoadByPath(file, true)) return uid.ToInt();
  // Unless creation was asked for and there is a path, the call ends here before the file is read.
  if (!parms.Has(KwParms::kCreateMissingItems) || file.isEmpty()) return 0;
  Error read = header.LoadHeader(KwParms().SetHeaderOnly());
  if (!read.Check()) return 0;
  Error stored = StoreHeader(header);
  if (!stored.IsOk()) {
    if (parms.Has(KwParms::kQuiet))
      stored.MarkSeen();
    else
      stored.ReportIfDue();
  }
  // The new item's uid is known at the next call.
  return 0;
}

// Swaps the characters that are awkward in paths and drops the padding: the bytes FB FF are "+/8="
// in Base64 and become "_~8".
String IdBytesToGuid(const QByteArray& bytes) {
  String text = String(QString::fromLatin1(bytes.toBase64()));
  text.remove(QLatin1Char('='));
  text.replace(QLatin1Char('+'), QLatin1Char('_'));
  text.replace(QLatin1Char('/'), QLatin1Char('~'));
  return text;
}

// Undoes IdBytesToGuid and also takes "." for padding. Missing padding does no harm, as Qt decodes
// without it: "_~8" gives FB FF again.
QByteArray GuidToIdBytes(const String& guid) {
  QString text = guid;
  text.replace(QLatin1Char('_'), QLatin1Char('+'));
  text.replace(QLatin1Char('~'), QLatin1Char('/'));
  text.replace(QLatin1Char('.'), QLatin1Char('='));
  return QByteArray::fromBase64(text.toLatin1());
}

String ShortHash(const String& text, int first, int count) {
  QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
  // The sum wraps at 256: F0 and 20 give 10. It is computed before the loop, because the loop
  // changes the two bytes it comes from.
  const quint8 fold = quint8(quint8(digest[0]) + quint8(digest[1]));
  for (int i = 0; i < digest.size(); ++i) digest[i] = char(quint8(digest[i]) ^ fold);
  // A negative count keeps all 20 bytes and ignores first.
  if (count >= 0) digest = digest.mid(first, count);
  return IdBytesToGuid(digest);
}

// ":pk:AB/cat" gives "AB" and "cat", ":pk:AB" gives "AB" and an empty file id. Only the first
// slash divides, so later ones stay in the file id. Either pointer may be null, and on false
// neither target is touched.
bool SplitPackPath(const String& text, String* packId, String* fileId) {
  if (!text.startsWith(QLatin1String(IDPuzzle::PackPrefix))) return false;
  const String rest = text.Mid(int(qstrlen(IDPuzzle::PackPrefix)));
  const int slash = rest.indexOf(QLatin1Char('/'));
  if (packId) *packId = slash < 0 ? rest : rest.Mid(0, slash);
  if (fileId) *fileId = slash < 0 ? String() : rest.Mid(slash + 1);
  return true;
}

bool IDPuzzle::LoadForHeader(const PuzHeader& header) {
  return LoadByPath(header.IsSavedGame() ? header.savedGameFile : header.puzzleFile, true);
}

String SavedGameGuid(PuzHeader& header) {
  if (header.catalogueFileId < 0) header.FindPuzzleItem();
  // Four hash bytes make six characters after the "|". The absolute path is hashed, so a relative
  // name for the same file gives the same guid, while a moved file gets another.
  return header.cataloguePath + "|" + ShortHash(String(QFileInfo(header.savedGameFile).absoluteFilePath()), 0, 4);
}

String ItemGuidOfHeader(PuzHeader& header) {
  if (header.IsSavedGame()) return SavedGameGuid(header);
  if (header.puzzleFile.startsWith(QLatin1String(IDPuzzle::PackPrefix)))
    return String(QString::fromUtf8(header.puzzleId));
  return IdBytesToGuid(header.puzzleId);
}
