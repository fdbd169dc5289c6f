// The store's queries across records: items by label and value, items by
// relation, labels by type and name, uids by guid.

#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/InfoD.h"
#include "gallery/itemdb/ObjInInfoD.h"

arrIDItem& InfoD::GetItemsByLabel(arrIDItem& items, const String& labelName, const String& value) {
  IDLabel label(0, mainDb);
  // The name is looked up among the labels of currentUser; without such a label, items comes back
  // as it was.
  if (label.LoadByName(currentUser, labelName) <= 0) return items;
  return GetItemsByProp(items, label.uid.ToInt(), value);
}

arrIDItem& InfoD::GetItemsByProp(arrIDItem& items, int uidLabel, const String& value) {
  IDItem rows(0, mainDb);
  // The conditions name the properties' columns; the rows are the items'.
  IDProp props(0, mainDb);
  DBParms parms;
  // The join gives one row for each matching property, so an item with "red" and "blue" under the
  // label is appended twice when value is empty, and once for "red".
  parms.SetSelect("IDItem.* FROM IDProp INNER JOIN IDItem ON IDProp.uidItem=IDItem.uid").SetConditionRecord(&props);
  parms.AddInt("uidLabel", uidLabel);
  if (!value.IsEmpty()) parms.Add("value", value);
  // A failing select appends nothing; its Error reaches the report.
  if (rows.Select(parms).IsOk())
    while (rows.Next() != 0) {
      IDItem* copy = new IDItem(0, nullptr);
      *copy = rows;
      items.Add(copy);
    }
  rows.CloseQuery();
  return items;
}

ArrayR<int> InfoD::GetItemUidsByLabel(const String& labelName, const String& value) {
  IDLabel label(0, mainDb);
  if (label.LoadByName(currentUser, labelName) <= 0) return ArrayR<int>();
  return GetItemUidsByProp(label.uid.ToInt(), value);
}

ArrayR<int> InfoD::GetItemUidsByProp(int uidLabel, const String& value) {
  ArrayR<int> uids;
  // Reads the properties alone, without the join: uids can repeat, and a property whose item is
  // gone still gives its uid.
  IDProp rows(0, mainDb);
  DBParms parms;
  parms.AddInt("uidLabel", uidLabel);
  if (!value.IsEmpty()) parms.Add("value", value);
  if (rows.Select(parms).IsOk())
    while (rows.Next() != 0) uids.Add(rows.uidItem.ToInt());
  rows.CloseQuery();
  return uids;
}

// For first -1, code "c" and second 7 the text joins on uid1 and ends in WHERE IDRelation.uid2=7
// AND IDRelation.relation='c'; for first 7 the two columns change places and second is not used.
// An empty code admits every relation.
int InfoD::GetRelatedItems(int first, const String& code, int second, arrIDItem& out, const String& comparand) {
  const bool children = first == -1;
  const String join = children ? "uid1" : "uid2";
  const String compared = children ? "uid2" : "uid1";
  // The comparand enters the statement as it stands, without quoting, so it must not carry outside
  // text.
  const String compare = comparand.IsEmpty() ? "=" + String::FromInt(children ? second : first) : " " + comparand;
  String text = "SELECT IDItem.* , IDRelation.uid1 FROM IDItem INNER JOIN IDRelation ON IDItem.uid=IDRelation." + join +
                " WHERE IDRelation." + compared + compare;
  if (!code.IsEmpty()) {
    String quoted = code;
    quoted.Replace("'", "''");
    text += " AND IDRelation.relation='" + quoted + "'";
  }
  IDItem rows(0, mainDb);
  DBParms parms;
  parms.SetSql(text);
  int appended = 0;
  rows.Select(parms);
  while (rows.Next() != 0) {
    IDItem* copy = new IDItem(0, nullptr);
    *copy = rows;
    out.Add(copy);
    ++appended;
  }
  // A failed statement is reported as the cursor closes.
  rows.CloseQuery();
  return appended;
}

// An item related to several uids of the range is appended once for each relation.
int InfoD::GetRelatedItemsOfRange(int first, const String& code, int second, arrIDItem& items, arrIDItem& out,
                                  int start, int count) {
  if (start < 0) start = 0;
  // With 5 items, start 3 and count 4 the end is qMin(5, 7) = 5, so items 3 and 4 are taken.
  const int end = count < 0 ? items.Count() : qMin(items.Count(), start + count);
  String list;
  // The uids are copied into text before anything is appended, which is what lets out be items. An
  // empty range gives "IN()", which SQLite accepts and which matches no row.
  for (int i = start; i < end; ++i) list.AppendWithSep(",", String::FromInt(qint64(items.At(i)->uid.ToInt())));
  return GetRelatedItems(first, code, second, out, "IN(" + list + ")");
}

Error InfoD::DeleteLabel(const String& type, const String& name) {
  IDLabel label(0, mainDb);
  DBParms parms;
  parms.Add("type", type).Add("name", name);
  // A label that does not exist counts as deleted: the Error returned is empty.
  if (label.SelectFirst(parms) == 0) return Error();
  DBParms own;
  return label.Delete(own);
}

int InfoD::GetUidByGuid(const String& guid) {
  // The guid travels as a bound value, whatever quotes it holds.
  IDItem row(0, mainDb);
  DBParms parms;
  parms.Add("guid", guid).SetUidsOnly();
  const int uid = row.SelectFirst(parms);
  // Turns 0 and any negative result into the one value -1.
  return uid > 0 ? uid : -1;
}

int InfoD::GetUidByGuid(ObjInInfoD& object) { return GetUidByGuid(object.MakeGuid()); }
