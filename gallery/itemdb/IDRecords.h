#pragma once
// The records of the item store's tables other than the items: labels,
// properties (which name their label), relations between items, and the
// blobs of an item in the main database (IDBlob) and in the thumbnail
// database (IDThumb). Each declares its table's columns in order (see
// IDTableDefs.h). A record made without a Database binds to the one that
// holds its table.

#include <QtCore/QByteArray>

#include "Ze4/sys/String.h"
#include "gallery/itemdb/Controller.h"
#include "gallery/itemdb/IDTableDefs.h"
#include "gallery/itemdb/arrController.h"

class IDLabel : public Controller {
 public:
  explicit IDLabel(int uid = 0, Database* db = nullptr);
  // The label of that name (on the default Database); uid 0 when none.
  explicit IDLabel(const String& labelName);

  // The label of the user with the name (names compare without regard to
  // case); its uid, 0 when none.
  int LoadByName(int user, const String& labelName);

  DBField uid, uidUser, name, type, context, attrs;
  EndFields end{this};
};

class IDProp : public Controller {
 public:
  explicit IDProp(int uid = 0, Database* db = nullptr);
  IDProp& operator=(const IDProp& other);

  // Saves the property as one of the item's, resolving its label: by uid,
  // else by the cached name for the property's user, else, with the
  // create-label flag, as a new label of the cached name and type. A
  // missing label without that flag gives 405.
  Error Save(int itemUid);
  // The label's name and type, loaded once by uidLabel.
  String GetLabelName();
  String GetLabelType();
  // The label name, with ": " and the value when there is one.
  String Describe();

  DBField uid, uidUser, uidItem, uidLabel, value;
  String labelType;
  String labelName;
  bool createLabel = false;
  EndFields end{this};

 private:
  void LoadLabelNames();
};

class arrIDProp : public arrController<IDProp> {};

// A relation row: uid1 stands in the relation (one letter) to uid2; "c":
// uid1 is a child of uid2. No uid column: rows are keyed by all three.
class IDGenericRelation : public Controller {
 public:
  explicit IDGenericRelation(int uid = 0, Database* db = nullptr);
  IDGenericRelation& operator=(const IDGenericRelation& other);

  DBField uid1, relation, uid2;
  EndFields end{this};
};

// The relation table of the main database.
class IDRelation : public IDGenericRelation {
 public:
  explicit IDRelation(int uid = 0, Database* db = nullptr);

  // Every row in which the uid is uid1 or uid2.
  Error DeleteOfItem(int itemUid);
};

class arrIDGenericRelation : public arrController<IDGenericRelation> {};
class arrIDRelation : public arrIDGenericRelation {};

// A blob of an item, at most one of each type: no uid column, rows keyed by
// uidItem and type.
class IDGenericBlob : public Controller {
 public:
  explicit IDGenericBlob(int uid = 0, Database* db = nullptr);

  // Stores the bytes as the item's blob of the type, replacing one stored.
  Error Save(const String& blobType, int itemUid, const QByteArray& bytes, const String& objectGuid);
  // Every row of the item in the record's table.
  Error DeleteOfItem(int itemUid);
  // Opens the cursor on the item's rows (stepped with Next).
  Error SelectOfItem(int itemUid);

  DBField uidItem, type, guidObj, data;
  EndFields end{this};
};

class IDBlob : public IDGenericBlob {
 public:
  IDBlob();
};

class IDThumb : public IDGenericBlob {
 public:
  IDThumb();
};
