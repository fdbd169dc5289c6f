#pragma once
// An item of the store: one row of IDItem with its property and relation
// lists. The lists are complete only while their loaded flags are set; a
// full save writes them only then (both flags for an item that was stored
// before), so a record that never loaded its lists keeps what is stored.
//
// The uid as a save reads it: above 0 the stored row; -1 (a fresh record)
// the row of the same guid, else a new one; 0 (a lookup found nothing) a
// new row without a guid lookup.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"
#include "gallery/itemdb/Controller.h"
#include "gallery/itemdb/IDRecords.h"
#include "gallery/itemdb/IDTableDefs.h"
#include "gallery/itemdb/arrController.h"

class IDItem : public Controller {
 public:
  // A uid of 1 or more loads the row with its lists.
  explicit IDItem(int uid = 0, Database* db = nullptr);
  // Values, table name and Database; copies of the other's properties and
  // relations are appended to the lists; the loaded flags.
  IDItem& operator=(const IDItem& other);

  // Loads by uid with the lists; the uid found, 0 when none.
  int LoadByUid(int uid) override;
  // The title of the item the text names; none for a plain item.
  virtual String TitleFromUid(const String& text);

  // --- Loading: whether a row was found; when none, the record is fresh ---
  bool LoadByUid(int uid, bool withDetails);
  bool LoadByGuid(const String& itemGuid, bool withDetails);
  // By the stored (compact) form of the path.
  bool LoadByPath(const String& filePath, bool withDetails);
  // The uid of the row found, 0 when none.
  int LoadByTitleAndType(const String& itemType, const String& itemTitle, bool withDetails);
  // Append copies of the item's stored rows to the list and set the loaded
  // flag; a failing select leaves both alone.
  void SelectProps(int itemUid, arrIDProp& list);
  void SelectRelations(int itemUid, arrIDRelation& list);
  void LoadProps();
  void LoadRelations();
  // Fresh: no lists, every field null, uid -1, flags clear.
  void Clear();

  // Sets the record's "attribs" field, whole, to the text.
  IDItem& SetAttribs(const String& text);

  // --- Writing ---
  // The item, and unless itemOnly its properties and relations, in one
  // transaction; on failure nothing is kept and the uid is as before.
  Error Save(bool itemOnly = false);
  // The item with every row that hangs on it: properties, relations both
  // ways, blobs, then (after the main database committed) its thumbnails.
  Error Delete();
  using Controller::Delete;
  Error DeleteProps();
  Error DeleteRelations();

  // --- Paths, through the published store ---
  static String CompactPath(const String& filePath);
  String GetFullPath() const;

  // --- Properties in memory (a full save stores them) ---
  // The value of the item user's property of the label name (exact case),
  // and of the value when one is given; null when none. Loads the list
  // first when it never was.
  String GetProp(const String& labelName, const String& propValue = String());
  Error SetProp(IDProp& prop);
  // A property of an existing label (a missing one fails the save).
  Error SetProp(const String& labelName, const String& propValue);
  // 408 when the item has no such property.
  Error RemoveProp(const String& labelName, const String& propValue = String());
  // Every property whose label's type is the type (case ignored).
  void RemovePropsOfType(const String& labelType);

  DBField uid, uidUser, privacy, type, guid, title, dateCreated, dateUpdated, path, attribs;
  arrIDProp props;
  arrIDRelation relations;
  bool propsLoaded = false;
  bool relationsLoaded = false;
  EndFields end{this};

 private:
  bool LoadWhere(DBParms& parms, bool withDetails);
  Error DeleteStoredProps(int itemUid);
  // The index of the property, -1 when none.
  int FindProp(const String& labelName, const String& propValue);
};

class arrIDItem : public arrController<IDItem> {
 public:
  // Appends a copy of every row the parameters select, with their lists
  // when withDetails is set.
  arrIDItem& Select(DBParms& parms, bool withDetails);
  // The index of the first record of the uid, -1 when none.
  int FindUid(int itemUid) const;
  arrIDItem& AddIfNew(IDItem& item);
  // The item rows of the records, and nothing that hangs on them.
  Error DeleteAll();
};

class arrIDPuzzle : public arrIDItem {};

// The store's wall clock, in milliseconds since 1970 UTC: the creation date
// of new items and the times of in-app messages. Null restores the system's.
qint64 ItemDbNowMs();
void SetItemDbClock(qint64 (*nowMs)());
