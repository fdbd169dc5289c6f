#pragma once
// The item database's models: DBModel is what the records and the item store
// call, SqlModel builds the statements, QSqlModel runs them through QtSql on
// one connection and keeps its transactions, SQLiteModel binds that
// connection to one SQLite file (SQLiteModel.h).
//
// Every statement of every thread runs on its model's one connection,
// serialised by one process-wide recursive database lock (DBLock). Each model
// also has a transaction lock, held by the thread that began a transaction
// until its commit or rollback. A write, or a transaction begun, on another
// thread takes that lock first and so waits for the transaction's end: its
// statements never run inside a transaction it does not own, where the
// owner's rollback would drop them. Lock order: the transaction lock before
// the database lock; nobody waits for a transaction lock while holding the
// database lock.

#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtSql/QSqlDatabase>
#include <atomic>
#include <memory>
#include <vector>

#include "Ze4/obj/Value.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/String.h"
#include "gallery/itemdb/DBParms.h"

class Controller;
class Database;
class DBField;
class DBFieldDef;
class QSqlQuery;

// The process-wide database lock, recursive, always taken without a limit.
class DBLock {
 public:
  DBLock();
  ~DBLock();
  DBLock(const DBLock&) = delete;
  DBLock& operator=(const DBLock&) = delete;

  static QMutex* Mutex();
  // True while the calling thread holds the database lock.
  static bool HeldHere();

 private:
  MutexLocker locker;
};

class DBModel {
 public:
  DBModel() = default;
  DBModel(const DBModel&) = delete;
  DBModel& operator=(const DBModel&) = delete;
  virtual ~DBModel() = default;

  virtual Error DeleteDb(bool keepClosed) = 0;
  virtual Error Open() = 0;
  virtual Error Close() = 0;
  virtual Error CreateTable(Controller& record) = 0;
  virtual QStringList Tables() = 0;
  virtual void SetFastMode(bool on) = 0;
  virtual Error Insert(Controller& record) = 0;
  virtual Error Update(Controller& record, DBParms& parms) = 0;
  virtual Error Delete(Controller& record, DBParms& parms) = 0;
  virtual int LastInsertId() = 0;
  virtual String AutoIncrementClause() = 0;
  virtual String SelectText(const DBParms& parms) = 0;
  virtual Error BeginTransaction() = 0;
  virtual Error Commit() = 0;
  virtual Error Rollback() = 0;
  virtual String LastErrorText() = 0;
  virtual void ListSchema() = 0;
  virtual String Quote(const DBField& field) = 0;
  // The first row's columns; empty when the statement fails or gives no row.
  virtual QVector<Value> QueryFirstRow(const String& text) = 0;

  // The Database that owns the model; statements run only once it is set.
  Database* GetDatabase() const { return database; }
  void SetDatabase(Database* db) { database = db; }

  int OpenTransactions() const { return openTransactions.load(); }
  // True when the calling thread began the open transaction.
  bool TransactionIsMine() const {
    return openTransactions.load() != 0 && lockHolder.load() == QThread::currentThreadId();
  }

  // Held around every write: waits while another thread's transaction is
  // open, and re-enters freely on the thread that owns it. Taken before the
  // database lock.
  class WriteGate {
   public:
    explicit WriteGate(DBModel& model);
    ~WriteGate();
    WriteGate(const WriteGate&) = delete;
    WriteGate& operator=(const WriteGate&) = delete;

   private:
    DBModel& model;
  };

 protected:
  // The transaction lock, which also serves as the write gate.
  void LockTransactions(LockTag tag);
  void UnlockTransactions();
  bool TransactionLockIsMine() const { return lockHolder.load() == QThread::currentThreadId(); }

  std::atomic<int> openTransactions{0};

 private:
  QMutex transactionLock{QMutex::Recursive};
  // One locker for each time the holder took the lock; changed only by the
  // thread that holds it. The framework's lockers tell the sanitizers.
  std::vector<std::unique_ptr<MutexLocker>> holds;
  std::atomic<Qt::HANDLE> lockHolder{nullptr};
  Database* database = nullptr;
};

// The statement builders over any connection the subclass yields.
class SqlModel : public DBModel {
 public:
  Error CreateTable(Controller& record) override;
  Error Insert(Controller& record) override;
  Error Update(Controller& record, DBParms& parms) override;
  Error Delete(Controller& record, DBParms& parms) override;
  String SelectText(const DBParms& parms) override;
  String Quote(const DBField& field) override;

  // The WHERE text without the keyword: where when set, else the
  // conditions. A condition key naming no field of the record gives 405 in
  // failure, and the statement must not run.
  static String WhereText(const DBParms& parms, const Controller* record, Error& failure);
  // Binds each condition value to its ":_w_<field>_<i>" placeholder.
  static void BindConditions(const DBParms& parms, QSqlQuery& query);
  // Binds every field to ":" + its name; null fields first take their
  // type's default (0 or empty text) and keep it.
  static void BindRecord(Controller& record, QSqlQuery& query);
  // The condition that names the record's own row: its uid, else the
  // fields of the first unique index, with literal values.
  String KeyText(Controller& record);
  // The statement texts of the operations above.
  String CreateTableText(Controller& record);
  String CreateIndexText(Controller& record, int index);
  String InsertText(Controller& record);
  String UpdateText(Controller& record, const DBParms& parms, Error& failure);
  String DeleteText(Controller& record, const DBParms& parms, Error& failure);
  // What CREATE TABLE writes for one field.
  String ColumnDefinition(const DBFieldDef& def);
  // Whether a statement text may change the database (anything but a
  // SELECT): such a statement passes the write gate.
  static bool IsWrite(const String& statement);
  // A value as an SQL literal: numbers in decimal, texts quoted with every
  // quote inside doubled.
  static String Literal(const DBField& field);

 protected:
  // The connection the statements run on for the calling thread.
  virtual QSqlDatabase StatementConnection() = 0;

 private:
  // Runs a whole statement through a cursor on the model's own Database.
  Error RunThroughCursor(const String& text);
};
