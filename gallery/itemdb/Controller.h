#pragma once
// Records of the item database. A record class derives from Controller,
// declares one DBField member per column of its table definition, in the
// definition's column order, and last an EndFields member:
//
//   class IDNote : public Controller {
//    public:
//     IDNote() : Controller(IDNoteTable) {}
//     DBField uid, text;
//     EndFields end{this};
//   };
//
// Fields and columns are matched by position alone. Construction is
// serialised over all threads by the field-registration lock, held from
// Controller's first member to EndFields; while it is held no other record
// may be constructed on the same thread either (the record being registered
// is a single slot).
//
// A record reads rows through its cursor (Select, Next) and writes through
// its Database's model. Its uid is -1 after construction, 0 after a select
// that found no row or reached its end, the row's uid after a read and the
// new uid after an insert.

#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <QtSql/QSqlQuery>

#include "Ze4/obj/Value.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "gallery/itemdb/DBParms.h"
#include "gallery/itemdb/DBTableDef.h"

class Controller;
class Database;
class DBModel;

class DBField {
 public:
  // Enters itself into the field list of the record being constructed.
  DBField();
  DBField(const DBField&) = delete;
  // Copies the value, not the binding.
  DBField& operator=(const DBField& other);
  DBField& operator=(const QVariant& v);
  DBField& operator=(int n) { return *this = QVariant(n); }
  DBField& operator=(qint64 n) { return *this = QVariant(n); }
  DBField& operator=(const String& text) { return *this = QVariant(QString(text)); }
  DBField& operator=(const char* text) { return *this = QVariant(QString::fromUtf8(text)); }
  DBField& operator=(const QByteArray& bytes) { return *this = QVariant(bytes); }

  const QVariant& Variant() const { return value.variant; }
  // Null or invalid: nothing was assigned or read.
  bool IsNull() const { return value.variant.isNull() || !value.variant.isValid(); }
  int ToInt() const { return VariantToInt(value.variant); }
  qint64 ToInt64() const { return value.variant.toLongLong(); }
  String Text() const { return String(value.variant.toString()); }
  QByteArray Bytes() const { return value.variant.toByteArray(); }

  // From the field's definition; empty and 0 before the record's EndFields.
  String Name() const;
  int Type() const;
  const DBFieldDef* Def() const { return def; }
  Controller* Owner() const { return owner; }

  Value value;

 private:
  friend class Controller;
  Controller* owner = nullptr;
  const DBFieldDef* def = nullptr;
};

// A cursor: a query on the connection of its Database, with its own copy of
// the parameters it was made for. Unless the copy is prepare-only, the
// constructor runs the parameters' SELECT; a failure goes to the copy's error.
class SqlQuery {
 public:
  explicit SqlQuery(const DBParms& parms);
  virtual ~SqlQuery();
  SqlQuery(const SqlQuery&) = delete;
  SqlQuery& operator=(const SqlQuery&) = delete;

  QSqlQuery query;
  DBParms parms;
};

class Controller {
  // Runs BeginFields; the first member, so it runs before everything else.
  struct BeginFieldsMark {
    explicit BeginFieldsMark(Controller* record);
  };

 public:
  // The last member of a record class: binds the fields to the definition.
  struct EndFields {
    explicit EndFields(Controller* record);
  };

  // Without a Database, binds to the one found for the table's name.
  explicit Controller(const DBTableDef& def, Database* db = nullptr);
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;
  virtual ~Controller();

  // The row of that uid (above 0), read into the fields; its uid, or 0.
  virtual int LoadByUid(int uid);

  const DBTableDef& Def() const { return def; }
  // The record's own name when set, else the definition's.
  String TableName() const { return name.NotEmpty() ? name : def.Name(); }
  // With rebind, binds to the database found for the new name.
  void SetName(const String& tableName, bool rebind);
  Database* GetDatabase() const { return database; }
  void SetDatabase(Database* db) { database = db; }
  DBModel* Model() const;

  int FieldCount() const { return fields.Count(); }
  DBField& Field(int i) const { return *fields.At(i); }
  // The first field whose name equals name without regard to case.
  DBField* FindField(const String& fieldName) const;
  bool HasUid() const { return FindField("uid") != nullptr; }
  // The uid field's int value; deflt without a uid field.
  int Uid(int deflt = -1) const;
  // Values by position, the name and the Database of a record of the same
  // definition.
  void CopyFrom(const Controller& other);

  // --- Reading ---
  // Runs the SELECT and leaves the cursor on its result. A failing SELECT
  // without conditions leaves an empty cursor; closing it reports the failure.
  Error Select(DBParms& parms);
  Error SelectByArgs(DBParms& parms);
  // Steps the query (the cursor when none is given) and reads its row: the
  // row's uid, 1 for a row of a table without uid, 0 at the end.
  int Next(SqlQuery* query = nullptr);
  Error ReadRow(SqlQuery& query);
  Error ResolveForeign();
  // Select, Next and CloseQuery in one: the result of Next.
  int SelectFirst(DBParms& parms);
  // The uid of every row, in order; none for a table without uid.
  QVector<int> SelectUids(DBParms& parms);
  SqlQuery* Cursor() const { return cursor; }
  void CloseQuery();

  // --- Writing ---
  Error Insert();
  // Into the rows the parameters choose, by default the record's own row.
  Error Update(DBParms& parms);
  Error Delete(DBParms& parms);
  // Update for a uid above 0, else Insert (also for a table without uid).
  Error Save();
  // Insert unless an equal row is stored; then the record takes its uid.
  Error InsertIfNew();
  Error CreateTable();

  // --- Keys ---
  // "uid=<n>" for a uid above 0, else each set field compared with its
  // literal value, joined by " AND ".
  String KeyCondition();
  // Looks for a stored row equal to the record's set fields (values bound)
  // and takes its uid; whether one was found.
  bool FindExisting();

 private:
  void EndFieldsNow();
  Error NoDatabase(const char* what) const;

  BeginFieldsMark beginFields;
  const DBTableDef& def;
  String name;
  Database* database = nullptr;
  gArrayP<QVector<DBField*>, DBField> fields;
  SqlQuery* cursor = nullptr;

  friend class DBField;
};
