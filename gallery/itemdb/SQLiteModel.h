#pragma once
// The QtSql models: QSqlModel runs statements on one connection and keeps
// its transactions; SQLiteModel binds that connection to one SQLite file
// through the "QSQLITE" driver. Each connection opened or cloned is named
// "conn_" + a process-wide counter (1 for the first), and leaves QtSql's list
// again when it is closed, so reopening never piles connections up.
//
// A worker thread that works on the databases makes a DBThreadConnections for
// its time of work. Its clones are opened and closed but carry no statement:
// every statement runs on the model's own connection (ThreadConnection),
// which keeps one transaction visible to every thread and ":memory:" one
// database on every thread.

#include <QtSql/QSqlDatabase>

#include "Ze4/sys/Array.h"
#include "gallery/itemdb/DBModel.h"

class QSqlModel : public SqlModel {
 public:
  QStringList Tables() override;
  Error BeginTransaction() override;
  Error Commit() override;
  Error Rollback() override;
  String LastErrorText() override;
  QVector<Value> QueryFirstRow(const String& text) override;

  QSqlDatabase& Connection() { return connection; }

 protected:
  QSqlDatabase StatementConnection() override;
  // Registers a connection of the driver under the next "conn_" name.
  static QSqlDatabase AddConnection(const QString& driver);
  static QSqlDatabase CloneConnection(const QSqlDatabase& source);
  // Closes the connection and takes its name out of QtSql's list.
  static void RemoveConnection(QSqlDatabase& connection);

  QSqlDatabase connection;

 private:
  friend class DBThreadConnections;
  Error EndTransaction(bool commit);
};

class SQLiteModel : public QSqlModel {
 public:
  // Not opened here: the Database that takes the model opens it. With
  // delete-first the file (and a journal beside it) is deleted first.
  explicit SQLiteModel(const DBParms& parms);
  ~SQLiteModel() override;

  Error DeleteDb(bool keepClosed) override;
  Error Open() override;
  // Never fails.
  Error Close() override;
  void SetFastMode(bool on) override;
  int LastInsertId() override;
  String AutoIncrementClause() override { return " PRIMARY KEY AUTOINCREMENT"; }
  void ListSchema() override;

  const String& FileName() const { return fileName; }

 private:
  String fileName;
};

// The statements' connection for the model on the calling thread: always the
// model's own.
QSqlDatabase ThreadConnection(QSqlModel& model);

class DBThreadConnections {
 public:
  // Clones the connection of each Database given; either may be none.
  DBThreadConnections(Database* first, Database* second = nullptr);
  // Closes and removes every clone, and leaves the thread's record.
  ~DBThreadConnections();
  DBThreadConnections(const DBThreadConnections&) = delete;
  DBThreadConnections& operator=(const DBThreadConnections&) = delete;

  // True when the clone is open, or when nothing had to be cloned (the main
  // thread); false for a model that is no QtSql one.
  bool Clone(Database* db);

  int CloneCount() const { return clones.Count(); }
  QString CloneName(int i) const { return clones.At(i).connectionName(); }

 private:
  ArrayR<QSqlDatabase> clones;
  ArrayR<QSqlDatabase*> sources;
  bool registered = false;
};
