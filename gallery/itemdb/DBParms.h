#pragma once
// The parameter record of every statement of the item database: which
// database and record, which rows (conditions, or a fixed WHERE text), what to
// select and in which order, or a whole statement; and what came of it.
//
// Condition values always travel as bound parameters. The fixed texts (where,
// select, order, sql) are built by the program from its own words and
// numbers; text that comes from a file, a user or the web service goes into a
// condition, never into those. A condition key is a field of the record,
// optionally followed by an operator ("uidUser", "dateUpdated>=", "type!");
// a key that names no field of the record fails the statement.

#include "Ze4/obj/Value.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

class Controller;
class Database;

class DBParms : public Parameters {
 public:
  DBParms() = default;
  DBParms(const DBParms& other) = default;
  DBParms& operator=(const DBParms& other) = default;

  DBParms& SetDeleteFirst(bool on = true) {
    deleteFirst = on;
    return *this;
  }
  DBParms& SetThumbDeleteFirst(bool on = true) {
    thumbDeleteFirst = on;
    return *this;
  }
  DBParms& SetFileName(const String& name) {
    fileName = name;
    return *this;
  }
  DBParms& SetDatabase(Database* db) {
    database = db;
    return *this;
  }
  // Also takes the record's database when none is set yet.
  DBParms& SetController(Controller* controller);
  DBParms& SetWhere(const String& text) {
    where = text;
    return *this;
  }
  DBParms& SetSelect(const String& text) {
    select = text;
    return *this;
  }
  DBParms& SetOrder(const String& text) {
    order = text;
    return *this;
  }
  DBParms& SetSql(const String& text) {
    sql = text;
    return *this;
  }
  DBParms& SetUidsOnly(bool on = true) {
    uidsOnly = on;
    return *this;
  }
  DBParms& SetPrepareOnly(bool on = true) {
    prepareOnly = on;
    return *this;
  }
  // The record whose fields the conditions name when the statement joins it
  // to the selected one: the conditions are then written with its table's
  // name in front ("IDProp.value").
  DBParms& SetConditionRecord(Controller* joined) {
    conditionRecord = joined;
    return *this;
  }
  DBParms& SetResolveForeign(bool on = true) {
    resolveForeign = on;
    return *this;
  }

  // A condition comparing the field with the value: "=" without an operator,
  // "<>" for "!" (and "!="), any other operator as written.
  DBParms& Add(const String& key, const String& text);
  DBParms& AddInt(const String& key, int value);
  DBParms& AddValue(const String& key, const QVariant& value);
  // A LIKE condition (NOT LIKE with the key's "!"): the value is a pattern of
  // the caller's own making, in which "%" and "_" are wildcards. Plain
  // conditions never become patterns, whatever their values hold.
  DBParms& AddPattern(const String& key, const String& pattern);

  int ConditionCount() const { return keys.Count(); }
  const String& ConditionKey(int i) const { return *keys.At(i); }
  const Value& ConditionValue(int i) const { return *values.At(i); }
  bool IsPattern(int i) const { return patterns.At(i) != 0; }

  // The field name and the operator suffix of a key: the operator is the
  // longest run of "=", "<", ">" and "!" at the key's end.
  static void SplitKey(const String& key, String& field, String& op);

  bool deleteFirst = false;
  bool thumbDeleteFirst = false;
  bool uidsOnly = false;
  bool prepareOnly = false;
  bool resolveForeign = false;
  Error error;
  String fileName;
  Database* database = nullptr;
  Controller* record = nullptr;
  Controller* conditionRecord = nullptr;
  String where;
  String select;
  String order;
  String sql;
  int rowsAffected = 0;

 private:
  DBParms& AddCondition(const String& key, const Value& value, bool pattern);

  ArrayP<String> keys;
  ArrayP<Value> values;
  ArrayR<int> patterns;
};
