#pragma once
// The catalogue's record of one puzzle file or one saved game: an item of the
// item store ("pz" or "ps") with the game's attribute keys, made from a
// header and turned back into one. Every header keeps one as its own record.
//
// A saved game's item carries the relation "c" to its puzzle's item and a
// guid of the puzzle's guid, "|" and a short hash of the saved file's path.
// A puzzle outside a pack has the URL-safe Base64 of its id bytes as guid;
// one inside a pack (path ":pk:" + pack + "/" + file) the id text itself.

#include <QtCore/QStringList>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "gallery/itemdb/IDItem.h"

class Database;
class KwParms;
class PuzHeader;

class IDPuzzle : public IDItem {
 public:
  // Attribute keys of puzzle items.
  static constexpr const char* AttribCompleted = "cpltd";
  static constexpr const char* AttribShape = "sh";
  static constexpr const char* AttribLevel = "lvl";
  static constexpr const char* AttribPieces = "pcs";
  static constexpr const char* AttribNoRotation = "nr";
  static constexpr const char* AttribPlayer = "plyr";
  static constexpr const char* AttribFileId = "idFile";
  static constexpr const char* AttribPackCode = "pk";
  static constexpr const char* AttribGift = "gift";
  static constexpr const char* AttribMystery = "myst";
  static constexpr const char* PackPrefix = ":pk:";

  IDPuzzle();
  IDPuzzle(const IDPuzzle& other);
  // Becomes a copy of the other: its columns, and copies of its lists in
  // place of this record's own (a second copy never doubles a relation).
  IDPuzzle& operator=(const IDPuzzle& other);
  IDPuzzle& CopyItem(const IDItem& other);

  // The title of the item whose uid the text is, empty for any other text.
  String TitleFromUid(const String& text) override;

  // --- Attributes (the attribute text alone changes) ---
  String Attribs() const { return attribs.Text(); }
  void SetAttribs(const String& text) { attribs = text; }
  // The key's value, "1" for a key without one, empty when missing.
  String GetAttrib(const String& key) const;
  void SetAttrib(const String& key, const String& value);
  void SetAttribFlag(const String& key);
  IDPuzzle& SetAttribInt(const String& key, int value);
  void SetAttribReal(const String& key, double value);
  double GetAttribReal(const String& key) const;
  // The flag for true; the key removed for false.
  void SetAttribOnOff(const String& key, bool on);
  void SetPlayer(const String& name) { SetAttrib(AttribPlayer, name); }
  String GetPlayer() const { return GetAttrib(AttribPlayer); }

  bool IsSavedGame() const { return type.Text() == "ps"; }
  bool IsInPack() const { return GetFullPath().startsWith(QLatin1String(PackPrefix)); }
  static bool SameGuid(const IDItem& a, const IDItem& b) { return a.guid.Text() == b.guid.Text(); }

  // --- Relations and properties in memory ---
  // The first relation of the same code and uid2 (and uid1 unless the
  // probe's is -1); -1 when none.
  int FindRelation(const IDGenericRelation& probe) const;
  // Sets the relation from this item: replaces its match, else appends it.
  void SetRelation(const String& code, int uid2);
  // A property of the label name and, when the value is not empty, of that
  // value in the list as it is in memory.
  bool HasProp(const String& labelName, const String& value = String());
  // Properties of the categories to remove go, those to add come (labels
  // of type "C1", made when missing); not saved.
  void SetCategories(const QStringList& add, const QStringList& remove);

  // --- Stored forms ---
  // Gives this record, its properties and its relations the Database.
  void BindTo(Database* db);
  // Forgets the stored row: the next save finds it by guid.
  void ForgetRow();
  // Which opening of the catalogue the record's uid belongs to (0: none);
  // after the catalogue was opened again the uid names no row of it.
  int openingOfRow = 0;
  // The saved game's puzzle item (relation "c"), or an empty record.
  IDPuzzle GetRelatedPuzzle();
  // Appends the saved games of this puzzle's item.
  void SavedGames(arrIDItem& out);
  Error SetPathAndTitle(const String& filePath, const String& newTitle);
  // The item becomes the puzzle named after its file inside the pack.
  void MoveIntoPack(const String& packId);
  // "/" + pack + "/" + file id, for the pack's thumbnails.
  String PackServerPath() const;
  // The item of one puzzle of a pack's list.
  void FromPackRecord(const String& packId, const String& fileId, const String& name);

  // --- Headers ---
  // The item of the header's file (its saved game's for a saved game), with
  // its lists; whether one is stored.
  bool LoadForHeader(const PuzHeader& header);
  // Whether an item's path is the header's file, reading the uid alone; a
  // miss leaves the uid 0.
  bool ExistsByHeaderPath(const PuzHeader& header);
  // The columns, attributes, properties and relation from the header; not saved.
  void FillFromHeader(PuzHeader& header);
  // The header from the item, and the header's own record a copy of it.
  Error FillHeader(PuzHeader& header);
  // The header stored in the catalogue in one transaction; the header's
  // pending mark goes once the item is saved.
  Error StoreHeader(PuzHeader& header);
  // The uid of the header's item, read into this record (the header's
  // own) by the header's path; 0 when there is none, after the header was
  // read and stored when the parameters ask to make missing items.
  int EnsureForHeader(PuzHeader& header, const KwParms& parms);
};

// The item guid of a header (see above).
String ItemGuidOfHeader(PuzHeader& header);
// A saved game's guid: the puzzle's guid, "|", the short hash of its path.
String SavedGameGuid(PuzHeader& header);
// The puzzle's id bytes as an item guid and back.
String IdBytesToGuid(const QByteArray& bytes);
QByteArray GuidToIdBytes(const String& guid);
// The XOR-folded SHA-1 of the text, count bytes from first (all for a
// negative count), in URL-safe Base64 without padding.
String ShortHash(const String& text, int first, int count);
// A pack path's pack id and file id; false for any other path.
bool SplitPackPath(const String& path, String* packId, String* fileId);
