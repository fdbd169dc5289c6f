#pragma once
// One SQLite file of the item database: its model and one prototype record
// per table in it. Every open Database is in one process-wide list, in which
// records find their Database by table name.
//
// DBTransaction is the scoped transaction on a Database. A guard joins the
// transaction its own thread has open (and then never ends it); on another
// thread a guard waits until that transaction has ended and begins its own.
// A guard that goes out of scope without Commit or Rollback commits, unless
// SetRollbackOnDestroy was called.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "gallery/itemdb/Controller.h"
#include "gallery/itemdb/DBModel.h"
#include "gallery/itemdb/DBParms.h"

class Database {
 public:
  // Takes the model, enters the list and opens the model; the Open's Error
  // goes to parms.error. The Database is in the list even when that failed.
  Database(DBModel* model, DBParms& parms);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  DBModel* Model() const { return model; }
  // Takes the record; prototypes are kept in the order they were added.
  Database& AddPrototype(Controller* record);
  int PrototypeCount() const { return prototypes.Count(); }
  Controller* Prototype(int i) const { return prototypes.At(i); }
  // Binds every prototype to this Database, then CreateTables.
  Error Init();
  // CreateTable of each prototype in order; stops at the first failure.
  Error CreateTables();
  // The first prototype whose table name is this one (case-sensitive).
  Controller* FindController(const String& table) const;
  // The column names of the table, in order, also of an empty table; none
  // when the statement fails (no such table).
  ArrayP<String> ColumnNames(const String& table);

  // The most recent Database holding a table of that name, else the most
  // recent one; none while no Database was ever made.
  static Database* FindForTable(const String& table);
  // Whether the list exists: made by the first Database, never removed.
  static bool ListExists();

 private:
  DBModel* model;
  ArrayP<Controller> prototypes;
};

class DBTransaction {
 public:
  // The begin's result goes to result.
  DBTransaction(Database* db, Error& result);
  // The begin's result is dropped, so a failure reaches the unchecked report.
  explicit DBTransaction(Database* db);
  ~DBTransaction();
  DBTransaction(const DBTransaction&) = delete;
  DBTransaction& operator=(const DBTransaction&) = delete;

  Error Commit();
  Error Rollback();
  DBTransaction& SetRollbackOnDestroy();
  bool IsJoined() const { return joined; }

 private:
  Error Begin();

  Database* database;
  bool ended = false;
  bool joined = false;
  bool rollbackOnDestroy = false;
  bool commitOnDestroy = true;
};
