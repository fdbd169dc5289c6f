/*
 * Stores and finds the rows that hang on an item, each class binding its fields to a shared table
 * definition. Saving a property first settles its label, found by uid or by user and name or else
 * inserted, so that the property row can carry the label's uid. Relations and blobs have no uid of
 * their own and are found by their key columns. The relation, blob and thumbnail classes reuse a
 * generic layout and then take their own table name.
 */
#include "gallery/itemdb/IDRecords.h"

#include "gallery/itemdb/Database.h"

IDLabel::IDLabel(int uid, Database* db) : Controller(IDLabelTable, db) {
  if (uid >= 1) LoadByUid(uid);
}

// The user is not part of this lookup: when two users have a label of this name, the first row
// selected is taken.
IDLabel::IDLabel(const String& labelName) : Controller(IDLabelTable) {
  DBParms parms;
  parms.Add("name", labelName);
  SelectFirst(parms);
}

int IDLabel::LoadByName(int user, const String& labelName) {
  DBParms parms;
  parms.AddInt("uidUser", user).Add("name", labelName);
  return SelectFirst(parms);
}

IDProp::IDProp(int uid, Database* db) : Controller(IDPropTable, db) {
  if (uid >= 1) LoadByUid(uid);
}

// The last three members are not table fields, so they are copied by hand; without them a copy of
// an unsaved property could not resolve its label.
IDProp& IDProp::operator=(const IDProp& other) {
  CopyFrom(other);
  labelType = other.labelType;
  labelName = other.labelName;
  createLabel = other.createLabel;
  return *this;
}

Error IDProp::Save(int itemUid) {
  uidItem = itemUid;
  const int labelUid = uidLabel.ToInt();
  IDLabel label(labelUid > 0 ? labelUid : 0);
  bool found = labelUid > 0;
  if (!found) found = label.LoadByName(uidUser.ToInt(), labelName) > 0;
  if (!found) {
    if (!createLabel) return Error(405, "Label " + labelName + " inexistent" + "\n");
    label.uidUser = uidUser.ToInt();
    label.name = labelName;
    label.type = labelType;
    label.uid = -1;
    // Not returned: unexamined, a failed insert reaches the report, and
    // the property is written with uidLabel 0.
    Error inserted = label.Insert();
  }
  // A uid of -1 is stored as 0, so no negative label uid reaches the table.
  uidLabel = label.Uid(0) > 0 ? label.Uid(0) : 0;
  return Controller::Save();
}

// Replaces both cached texts, even when only one was empty. With uidLabel 0 they stay as set in
// memory.
void IDProp::LoadLabelNames() {
  if (uidLabel.ToInt() == 0) return;
  IDLabel label;
  if (label.LoadByUid(uidLabel.ToInt()) <= 0) return;
  labelName = label.name.Text();
  labelType = label.type.Text();
}

String IDProp::GetLabelName() {
  if (labelName.IsEmpty()) LoadLabelNames();
  return labelName;
}

String IDProp::GetLabelType() {
  if (labelType.IsEmpty()) LoadLabelNames();
  return labelType;
}

String IDProp::Describe() {
  String text = GetLabelName();
  const String v = value.Text();
  if (!v.IsEmpty()) text += ": " + v;
  return text;
}

IDGenericRelation::IDGenericRelation(int uid, Database* db) : Controller(IDGenericRelationTable, db) {
  if (uid >= 1) LoadByUid(uid);
}

IDGenericRelation& IDGenericRelation::operator=(const IDGenericRelation& other) {
  CopyFrom(other);
  return *this;
}

IDRelation::IDRelation(int uid, Database* db) : IDGenericRelation(uid, db) { SetName("IDRelation", db == nullptr); }

Error IDRelation::DeleteOfItem(int itemUid) {
  DBParms from;
  from.AddInt("uid1", itemUid);
  Error deleted = Delete(from);
  if (!deleted.IsOk()) return deleted;
  DBParms to;
  to.AddInt("uid2", itemUid);
  return Delete(to);
}

IDGenericBlob::IDGenericBlob(int uid, Database* db) : Controller(IDGenericBlobTable, db) {
  if (uid >= 1) LoadByUid(uid);
}

Error IDGenericBlob::Save(const String& blobType, int itemUid, const QByteArray& bytes, const String& objectGuid) {
  DBParms key;
  key.AddInt("uidItem", itemUid).Add("type", blobType);
  const bool exists = SelectFirst(key) != 0;
  // Set only after the lookup, which loads a row it finds into this same record.
  type = blobType;
  uidItem = itemUid;
  guidObj = objectGuid;
  data = bytes;
  DBParms own;
  return exists ? Update(own) : Insert();
}

Error IDGenericBlob::DeleteOfItem(int itemUid) {
  DBParms parms;
  parms.AddInt("uidItem", itemUid);
  return Delete(parms);
}

Error IDGenericBlob::SelectOfItem(int itemUid) {
  DBParms parms;
  parms.AddInt("uidItem", itemUid);
  return Select(parms);
}

IDBlob::IDBlob() : IDGenericBlob(0, nullptr) { SetName("IDBlob", true); }

IDThumb::IDThumb() : IDGenericBlob(0, nullptr) { SetName("IDThumb", true); }
