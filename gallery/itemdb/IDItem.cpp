/*
 * Loads, changes, saves and deletes items, each a row of its own with a list of properties and a
 * list of relations in memory. The single-item loads build a condition and meet in LoadWhere,
 * which fills the fields and, on request, both lists. The flags propsLoaded and relationsLoaded
 * tell Save which lists may replace the stored rows. SetProp and RemoveProp change the memory
 * only, and Save writes the result. Save and Delete each run in a DBTransaction, which joins one
 * the thread already has open. arrIDItem collects copies of items and finds them by uid.
 */
#include "gallery/itemdb/IDItem.h"

#include <QtCore/QDateTime>

#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/InfoD.h"

namespace {

// Null stands for the system clock, so passing null to SetItemDbClock goes back to it.
qint64 (*itemDbClock)() = nullptr;

}  // namespace

qint64 ItemDbNowMs() { return itemDbClock ? itemDbClock() : QDateTime::currentMSecsSinceEpoch(); }

void SetItemDbClock(qint64 (*nowMs)()) { itemDbClock = nowMs; }

IDItem::IDItem(int uid, Database* db) : Controller(IDItemTable, db) {
  // A uid below 1 makes a record without any query, as the copies made further down need it.
  if (uid >= 1) LoadByUid(uid);
}

IDItem& IDItem::SetAttribs(const String& text) {
  if (DBField* field = FindField("attribs")) *field = text;
  return *this;
}

IDItem& IDItem::operator=(const IDItem& other) {
  if (this == &other) return *this;
  CopyFrom(other);
  props.AppendCopies(other.props);
  relations.AppendCopies(other.relations);
  propsLoaded = other.propsLoaded;
  relationsLoaded = other.relationsLoaded;
  return *this;
}

// Gives 0 when nothing was found, although the record's own uid is then -1 from Clear.
int IDItem::LoadByUid(int itemUid) { return LoadByUid(itemUid, true) ? uid.ToInt() : 0; }

String IDItem::TitleFromUid(const String& text) { return String(); }

bool IDItem::LoadWhere(DBParms& parms, bool withDetails) {
  if (SelectFirst(parms) == 0) {
    // A miss empties the record, so a caller that ignores the result does not go on with the
    // values of an earlier item.
    Clear();
    return false;
  }
  if (withDetails) {
    relations.Clear();
    props.Clear();
    LoadProps();
    LoadRelations();
  }
  return true;
}

bool IDItem::LoadByUid(int itemUid, bool withDetails) {
  DBParms parms;
  parms.AddInt("uid", itemUid);
  return LoadWhere(parms, withDetails);
}

bool IDItem::LoadByGuid(const String& itemGuid, bool withDetails) {
  DBParms parms;
  parms.Add("guid", itemGuid);
  return LoadWhere(parms, withDetails);
}

bool IDItem::LoadByPath(const String& filePath, bool withDetails) {
  DBParms parms;
  // The path column is matched in its compact form, so a full path has to be shortened before the
  // comparison.
  parms.Add("path", CompactPath(filePath));
  return LoadWhere(parms, withDetails);
}

int IDItem::LoadByTitleAndType(const String& itemType, const String& itemTitle, bool withDetails) {
  DBParms parms;
  parms.Add("title", itemTitle).Add("type", itemType);
  return LoadWhere(parms, withDetails) ? uid.ToInt() : 0;
}

namespace {

// Appends a copy of each stored row of the item (key = uid) to the list;
// false when the select failed.
template <class Row, class Copy, class List>
bool SelectRowsOf(Database* db, const char* key, int itemUid, List& list) {
  // Kept while the cursor is read to its end, so no other thread's statement comes between two
  // rows on the shared connection. It is recursive, so Save or a caller may already hold it.
  DBLock lock;
  Row rows(0, db);
  DBParms parms;
  parms.AddInt(key, itemUid);
  if (!rows.Select(parms).Check()) return false;
  while (rows.Next() != 0) {
    Copy* copy = new Copy(0, nullptr);
    *copy = rows;
    list.Add(copy);
  }
  rows.CloseQuery();
  return true;
}

}  // namespace

void IDItem::SelectProps(int itemUid, arrIDProp& list) {
  // The flag is set only after a select that worked: Save deletes and rewrites the stored rows on
  // its strength, and a list that failed to load must not cause that.
  if (SelectRowsOf<IDProp, IDProp>(GetDatabase(), "uidItem", itemUid, list)) propsLoaded = true;
}

void IDItem::SelectRelations(int itemUid, arrIDRelation& list) {
  if (SelectRowsOf<IDRelation, IDGenericRelation>(GetDatabase(), "uid1", itemUid, list)) relationsLoaded = true;
}

void IDItem::LoadProps() {
  props.Clear();
  SelectProps(uid.ToInt(), props);
}

void IDItem::LoadRelations() {
  relations.Clear();
  SelectRelations(uid.ToInt(), relations);
}

void IDItem::Clear() {
  props.Clear();
  relations.Clear();
  for (int i = 0; i < FieldCount(); ++i) Field(i) = QVariant();
  // The value -1, unlike 0, makes a later Save look for a stored item with the same guid first.
  uid = -1;
  propsLoaded = false;
  relationsLoaded = false;
}

Error IDItem::Save(bool itemOnly) {
  // The guard before the database lock: a transaction begun on another
  // thread is waited for at the begin, which must not happen under the lock.
  Error result;
  DBTransaction transaction(GetDatabase(), result);
  // A guard commits by default; an exit that misses both Commit and fail would otherwise keep half
  // an item.
  transaction.SetRollbackOnDestroy();
  if (!result.IsOk()) return result;
  DBLock lock;

  const int oldUid = uid.ToInt();
  bool isNew = oldUid <= 0;
  // Puts the old uid back as well, so that a second Save starts from the same case as the first.
  // In a joined transaction the rollback does nothing, and the returned Error tells the owner to
  // do it.
  const auto fail = [&](const Error& failure) {
    transaction.Rollback();
    uid = oldUid;
    return failure;
  };

  // Example: with uid -1 and a guid stored under uid 7, uid becomes 7 and isNew false, so lists
  // are written only if they were loaded. With an unknown guid uid becomes 0, isNew stays true, an
  // unset creation date is filled in and both lists are written. An item with uid 0 skips the
  // lookup and counts as new.
  if (oldUid == -1) {
    DBParms byGuid;
    byGuid.Add("guid", guid.Text()).SetUidsOnly();
    uid = SelectFirst(byGuid);
    if (uid.ToInt() > 0) isNew = false;
  }
  if (dateCreated.IsNull() && uid.ToInt() == 0) dateCreated = ItemDbNowMs();

  Error saved = Controller::Save();
  if (!saved.IsOk()) return fail(saved);
  if (itemOnly) {
    transaction.Commit();
    return Error();
  }
  const int itemUid = uid.ToInt();
  // Only lists loaded whole replace what is stored: relations need their
  // own flag too, or a record that loaded only its properties would drop
  // the stored relations.
  const bool writeProps = isNew || propsLoaded;
  const bool writeRelations = isNew || (propsLoaded && relationsLoaded);
  if (!isNew && writeProps) {
    Error deleted = DeleteStoredProps(itemUid);
    if (!deleted.IsOk()) return fail(deleted);
  }
  if (writeProps) {
    for (int i = 0; i < props.Count(); ++i) {
      IDProp& prop = *props.At(i);
      // The stored rows of the item were deleted above, so no property may keep the uid of one of
      // them.
      prop.uid = -1;
      Error propSaved = prop.Save(itemUid);
      if (!propSaved.IsOk()) return fail(propSaved);
    }
  }
  if (writeRelations) {
    IDRelation stored(0, GetDatabase());
    if (!isNew) {
      DBParms from;
      from.AddInt("uid1", itemUid);
      Error deleted = stored.Delete(from);
      if (!deleted.IsOk()) return fail(deleted);
    }
    for (int i = 0; i < relations.Count(); ++i) {
      IDGenericRelation& relation = *relations.At(i);
      // A relation made before the item had a uid carries -1 as a placeholder and gets the real
      // one here; any other uid1 is inserted as it stands.
      if (relation.uid1.ToInt() == -1) relation.uid1 = itemUid;
      Error inserted = relation.Insert();
      if (!inserted.IsOk()) return fail(inserted);
    }
  }
  transaction.Commit();
  return Error();
}

Error IDItem::DeleteStoredProps(int itemUid) {
  IDProp rows(0, GetDatabase());
  DBParms parms;
  parms.AddInt("uidItem", itemUid);
  return rows.Delete(parms);
}

Error IDItem::DeleteProps() {
  Error deleted = DeleteStoredProps(uid.ToInt());
  props.Clear();
  return deleted;
}

Error IDItem::DeleteRelations() {
  IDRelation rows(0, GetDatabase());
  Error deleted = rows.DeleteOfItem(uid.ToInt());
  relations.Clear();
  return deleted;
}

Error IDItem::Delete() {
  // A record never stored: the load resets it, and nothing matches.
  if (uid.ToInt() < 0) LoadByUid(uid.ToInt());
  const int itemUid = uid.ToInt();
  Error result;
  DBTransaction transaction(GetDatabase(), result);
  if (!result.IsOk()) return result;
  // Dependent rows go first and the item's own row last. Each step runs only if the one before
  // succeeded, so failure holds the first Error.
  Error failure = DeleteProps();
  if (failure.IsOk()) failure = DeleteRelations();
  if (failure.IsOk()) {
    IDBlob blobs;
    blobs.SetDatabase(GetDatabase());
    failure = blobs.DeleteOfItem(itemUid);
  }
  if (failure.IsOk()) {
    DBParms own;
    own.AddInt("uid", itemUid);
    failure = Controller::Delete(own);
  }
  if (!failure.IsOk()) {
    transaction.Rollback();
    return failure;
  }
  transaction.Commit();
  // The thumbnail database is a file of its own, outside the transaction:
  // its rows go once the item is surely gone, so a failed delete never
  // leaves the item without its thumbnail.
  IDThumb thumbs;
  // An Error returned from here concerns the thumbnail rows alone.
  return thumbs.DeleteOfItem(itemUid);
}

String IDItem::CompactPath(const String& filePath) {
  InfoD* store = InfoD::Get();
  return store ? store->CompactPath(filePath) : filePath;
}

String IDItem::GetFullPath() const {
  InfoD* store = InfoD::Get();
  return store ? store->ExpandPath(path.Text()) : path.Text();
}

// Searches the list in memory and gives the first match or -1. Only properties with the item's own
// uidUser count, and an empty propValue accepts any value.
int IDItem::FindProp(const String& labelName, const String& propValue) {
  const int user = uidUser.ToInt();
  for (int i = 0; i < props.Count(); ++i) {
    IDProp& prop = *props.At(i);
    if (prop.uidUser.ToInt() != user) continue;
    if (prop.GetLabelName() != labelName) continue;
    if (!propValue.IsEmpty() && prop.value.Variant() != QVariant(QString(propValue))) continue;
    return i;
  }
  return -1;
}

String IDItem::GetProp(const String& labelName, const String& propValue) {
  // FindProp sees nothing but the list in memory, so a list not yet loaded is fetched first. An
  // empty result can mean a missing property or an empty value.
  if (!propsLoaded) LoadProps();
  const int at = FindProp(labelName, propValue);
  return at < 0 ? String() : props.At(at)->value.Text();
}

Error IDItem::SetProp(IDProp& prop) {
  // The empty text matches any value, so setting a label that is already there replaces its value
  // instead of adding a second property.
  const int at = FindProp(prop.GetLabelName(), String());
  if (at >= 0) {
    props.At(at)->value = prop.value;
    return Error();
  }
  // Changes the caller's record too; the copy must not carry the uid of some other stored row.
  prop.uid = 0;
  IDProp* copy = new IDProp(0, nullptr);
  *copy = prop;
  props.Add(copy);
  return Error();
}

Error IDItem::SetProp(const String& labelName, const String& propValue) {
  IDProp prop(0, GetDatabase());
  prop.labelName = labelName;
  prop.value = propValue;
  prop.uidUser = uidUser.ToInt();
  return SetProp(prop);
}

Error IDItem::RemoveProp(const String& labelName, const String& propValue) {
  const int at = FindProp(labelName, propValue);
  if (at < 0) return Error(408, labelName);
  props.Remove(at);
  return Error();
}

void IDItem::RemovePropsOfType(const String& labelType) {
  // Runs backwards, since a removal shifts only the entries already visited. Unlike FindProp it
  // takes the properties of every user. A label that cannot be loaded counts as having an empty
  // type.
  for (int i = props.Count() - 1; i >= 0; --i) {
    IDLabel label(0, GetDatabase());
    const bool found = label.LoadByUid(props.At(i)->uidLabel.ToInt()) > 0;
    const String type = found ? label.type.Text() : String();
    if (type.compare(labelType, Qt::CaseInsensitive) == 0) props.Remove(i);
  }
}

arrIDItem& arrIDItem::Select(DBParms& parms, bool withDetails) {
  IDItem rows;
  // Not examined: a failing select appends nothing, and its Error reaches
  // the report.
  Error selected = rows.Select(parms);
  while (rows.Next() != 0) {
    if (withDetails) {
      // One record serves for all rows. Both loads clear its lists first, so a copy never receives
      // the details of the item before it.
      rows.LoadProps();
      rows.LoadRelations();
    }
    IDItem* copy = new IDItem(0, nullptr);
    *copy = rows;
    Add(copy);
  }
  rows.CloseQuery();
  return *this;
}

int arrIDItem::FindUid(int itemUid) const {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->uid.ToInt() == itemUid) return i;
  return -1;
}

arrIDItem& arrIDItem::AddIfNew(IDItem& item) {
  // The uid alone decides, so of several unsaved records with uid -1 only the first is added.
  if (FindUid(item.uid.ToInt()) >= 0) return *this;
  IDItem* copy = new IDItem(0, nullptr);
  *copy = item;
  Add(copy);
  return *this;
}

Error arrIDItem::DeleteAll() {
  for (int i = 0; i < Count(); ++i) {
    DBParms own;
    // The qualified call goes past IDItem::Delete, so the removal of properties, relations, blobs
    // and thumbnails done there does not take place. The loop ends at the first failure, and the
    // records stay in this list.
    Error deleted = At(i)->Controller::Delete(own);
    if (!deleted.IsOk()) return deleted;
  }
  return Error();
}
