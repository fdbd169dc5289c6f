#pragma once
// Table definitions of the item database. Each table is declared once, at
// start-up, by its name, its fields in column order (each written in a small
// field-type notation such as "INT|AUTOINCR" or "VCHAR(256)|NOCASE")
// and its indexes in the order that numbers them. Definitions never change
// after construction, so readers take no lock.

#include <initializer_list>
#include <utility>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"

// The type a field spec gives; 0 for a spec without a type token.
enum DBFieldType : int {
  DBTypeNone = 0,
  DBTypeInt = 1,
  DBTypeVChar = 2,
  DBTypeChar = 3,
  DBTypeText = 4,
  DBTypeDateTime = 5,
  DBTypeBlob = 6,
};

class DBFieldDef {
 public:
  // Parses the field's "|"-separated type tokens. An unknown token gives a 405
  // Error that nobody examines, so it reaches the unchecked-error report;
  // the field keeps what the other tokens set.
  DBFieldDef(const String& name, const String& spec);

  const String& Name() const { return name; }
  int Type() const { return type; }
  int Size() const { return size; }
  // From "FOREIGN_K(table-field-target)": the row of the foreign table whose
  // uid this field holds, the field read there and the field of this record
  // that receives it.
  const String& ForeignTable() const { return foreignTable; }
  const String& ForeignField() const { return foreignField; }
  const String& TargetField() const { return targetField; }
  bool IsAutoIncrement() const { return autoIncrement; }
  // A foreign value is filled from another table and has no column.
  bool IsForeignValue() const { return foreignValue; }
  bool IsNoCase() const { return noCase; }
  bool IsNotNull() const { return notNull; }

 private:
  String name;
  int type = DBTypeNone;
  int size = 0;
  String foreignTable;
  String foreignField;
  String targetField;
  bool autoIncrement = false;
  bool foreignValue = false;
  bool noCase = false;
  bool notNull = false;
};

class DBIndexDef {
 public:
  // The fields text is kept as written ("uid1+relation+uid2"); of the
  // "|"-separated flags only "UNIQUE" means anything.
  DBIndexDef(const String& fields, const String& flags);

  const String& Fields() const { return fields; }
  bool IsUnique() const { return unique; }

 private:
  String fields;
  bool unique = false;
};

class DBTableDef {
 public:
  // (name, spec) of each field; (fields, flags) of each index.
  using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

  explicit DBTableDef(const String& name);
  DBTableDef(const String& name, Pairs fieldSpecs, Pairs indexSpecs);
  DBTableDef(const DBTableDef&) = delete;
  DBTableDef& operator=(const DBTableDef&) = delete;

  // Fields in column order; indexes in the order of their numbers.
  DBTableDef& AddField(const String& fieldName, const String& spec);
  DBTableDef& AddIndex(const String& indexFields, const String& flags);

  const String& Name() const { return name; }
  int FieldCount() const { return fields.Count(); }
  const DBFieldDef& Field(int i) const { return *fields.At(i); }
  int IndexCount() const { return indexes.Count(); }
  const DBIndexDef& Index(int i) const { return *indexes.At(i); }

 private:
  String name;
  ArrayP<DBFieldDef> fields;
  ArrayP<DBIndexDef> indexes;
};
