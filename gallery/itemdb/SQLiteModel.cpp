#include "gallery/itemdb/SQLiteModel.h"

#include <QtCore/QCoreApplication>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <memory>

#include "Ze4/sys/File.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/shell/DebugLog.h"
#include "gallery/itemdb/Controller.h"
#include "gallery/itemdb/Database.h"

namespace {

std::atomic<int> connectionCounter{1};

QString NextConnectionName() { return "conn_" + String::FromInt(connectionCounter.fetch_add(1)); }

bool OnMainThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return !application || application->thread() == QThread::currentThread();
}

// A cursor on the model's own Database for a whole statement.
std::unique_ptr<SqlQuery> RunStatement(Database* db, const String& text) {
  DBParms parms;
  parms.SetDatabase(db).SetSql(text);
  return std::unique_ptr<SqlQuery>(new SqlQuery(parms));
}

}  // namespace

QSqlDatabase QSqlModel::AddConnection(const QString& driver) {
  return QSqlDatabase::addDatabase(driver, NextConnectionName());
}

QSqlDatabase QSqlModel::CloneConnection(const QSqlDatabase& source) {
  return QSqlDatabase::cloneDatabase(source, NextConnectionName());
}

void QSqlModel::RemoveConnection(QSqlDatabase& connection) {
  const QString name = connection.connectionName();
  connection.close();
  // QtSql removes a name only once no handle of it is left.
  connection = QSqlDatabase();
  if (!name.isEmpty()) QSqlDatabase::removeDatabase(name);
}

QSqlDatabase QSqlModel::StatementConnection() { return ThreadConnection(*this); }

QStringList QSqlModel::Tables() {
  DBLock lock;
  return ThreadConnection(*this).tables(QSql::Tables);
}

Error QSqlModel::BeginTransaction() {
  LockTransactions("DBTransaction");
  if (openTransactions.load() != 0) {
    UnlockTransactions();
    return Error(410, "");
  }
  openTransactions.store(1);
  DBLock lock;
  QSqlDatabase db = ThreadConnection(*this);
  // On failure the count and the lock stay, for the matching Commit or
  // Rollback to end both.
  if (!db.transaction()) return Error(405, String(db.lastError().databaseText()) + "\n" + "transaction");
  return Error();
}

Error QSqlModel::EndTransaction(bool commit) {
  DBLock lock;
  QSqlDatabase db = ThreadConnection(*this);
  const bool done = commit ? db.commit() : db.rollback();
  Error result;
  if (!done) result = Error(405, String(db.lastError().databaseText()) + "\n" + (commit ? "commit" : "rollback"));
  // Only the thread that began the transaction holds its lock to give back.
  if (openTransactions.load() != 0 && TransactionLockIsMine()) {
    openTransactions.fetch_sub(1);
    UnlockTransactions();
  }
  return result;
}

Error QSqlModel::Commit() { return EndTransaction(true); }

Error QSqlModel::Rollback() { return EndTransaction(false); }

String QSqlModel::LastErrorText() {
  DBLock lock;
  return String(ThreadConnection(*this).lastError().text());
}

QVector<Value> QSqlModel::QueryFirstRow(const String& text) {
  std::unique_ptr<WriteGate> gate;
  if (IsWrite(text)) gate.reset(new WriteGate(*this));
  DBLock lock;
  QVector<Value> row;
  QSqlQuery query(ThreadConnection(*this));
  if (query.exec(text) && query.next()) {
    const int columns = query.record().count();
    for (int c = 0; c < columns; ++c) row << Value(query.value(c));
  }
  query.finish();
  return row;
}

QSqlDatabase ThreadConnection(QSqlModel& model) {
  DBLock lock;
  // A worker's clones are set up but never yielded: one connection keeps a
  // transaction visible to the guards of every thread, and ":memory:" one
  // database for all of them.
  return model.Connection();
}

SQLiteModel::SQLiteModel(const DBParms& parms) : fileName(parms.fileName) {
  if (parms.deleteFirst) DeleteDb(false);
}

SQLiteModel::~SQLiteModel() { Close(); }

Error SQLiteModel::Open() {
  DBLock lock;
  if (connection.isValid()) RemoveConnection(connection);
  connection = AddConnection("QSQLITE");
  connection.setDatabaseName(fileName);
  // A "file:" name is an SQLite URI (the store's shared in-memory thumbnails).
  if (fileName.startsWith(QLatin1String("file:"))) connection.setConnectOptions("QSQLITE_OPEN_URI");
  if (!connection.open())
    return Error(405, String(connection.lastError().databaseText()) + "\n" + "openDb " + fileName);
  return Error();
}

Error SQLiteModel::Close() {
  DBLock lock;
  if (connection.isValid()) RemoveConnection(connection);
  return Error();
}

Error SQLiteModel::DeleteDb(bool keepClosed) {
  const bool wasOpen = connection.isOpen();
  if (wasOpen) Close();
  // A journal left beside the file would be rolled into the next file of
  // that name as if it were its own.
  for (const String& path : {fileName, fileName + "-journal"}) {
    File file(path);
    // A failure is not returned; unexamined, it reaches the report.
    if (file.Exists()) file.Remove();
  }
  if (wasOpen && !keepClosed) return Open();
  return Error();
}

void SQLiteModel::SetFastMode(bool on) {
  WriteGate gate(*this);
  DBLock lock;
  // Failures are dropped unexamined with the cursors, so they are reported.
  RunStatement(GetDatabase(), on ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = ON");
  RunStatement(GetDatabase(), on ? "PRAGMA journal_mode = MEMORY" : "PRAGMA journal_mode = DELETE");
}

int SQLiteModel::LastInsertId() {
  DBLock lock;
  std::unique_ptr<SqlQuery> cursor = RunStatement(GetDatabase(), "SELECT last_insert_rowid()");
  if (!cursor->query.next()) return 0;
  return cursor->query.value(0).toInt();
}

void SQLiteModel::ListSchema() {
  DBLock lock;
  std::unique_ptr<SqlQuery> cursor = RunStatement(GetDatabase(), "SELECT * FROM sqlite_master");
  while (cursor->query.next()) {
    String line;
    const int columns = cursor->query.record().count();
    for (int c = 0; c < columns; ++c) line += "|" + String(cursor->query.value(c).toString());
    LogLine(line);
  }
}

DBThreadConnections::DBThreadConnections(Database* first, Database* second) {
  if (first) Clone(first);
  if (second) Clone(second);
}

DBThreadConnections::~DBThreadConnections() {
  for (int i = 0; i < clones.Count(); ++i)
    if (clones.At(i).isValid()) QSqlModel::RemoveConnection(clones.At(i));
  ThreadInfo* info = CurrentThreadInfo();
  if (registered && info && info->dbConnections == this) info->dbConnections = nullptr;
}

bool DBThreadConnections::Clone(Database* db) {
  QSqlModel* model = db ? dynamic_cast<QSqlModel*>(db->Model()) : nullptr;
  if (!model) return false;
  if (OnMainThread()) return true;
  if (clones.Count() == 0) {
    if (ThreadInfo* info = CurrentThreadInfo()) {
      info->dbConnections = this;
      registered = true;
    }
  }
  QSqlDatabase clone;
  {
    DBLock lock;
    clone = QSqlModel::CloneConnection(model->Connection());
  }
  clones.Add(clone);
  sources.Add(&model->Connection());
  return clones.At(clones.Count() - 1).open();
}
