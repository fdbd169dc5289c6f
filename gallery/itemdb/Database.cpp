/*
 * Ties a model to the prototype records of its tables and keeps the Databases in one process-wide
 * list. The constructor enters the list and opens the model; prototypes are added afterwards, and
 * Init then binds them and creates their tables. The list has a mutex of its own, apart from the
 * database lock. DBTransaction puts begin, commit and rollback of the model into a scope, so that
 * nested guards on one thread form a single transaction which the outermost guard ends.
 */
#include "gallery/itemdb/Database.h"

#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <atomic>

#include "gallery/itemdb/SQLiteModel.h"

namespace {

using DatabaseList = gArrayP<QVector<Database*>, Database>;

// Made by the first Database and kept to the end of the process; it only
// points at the Databases, which leave it as they go.
std::atomic<DatabaseList*> databases{nullptr};

// The static is built once even when two threads make their first Database together; later calls
// only store the same pointer again.
DatabaseList* MadeList() {
  static DatabaseList* list = new DatabaseList;
  databases.store(list);
  return list;
}

}  // namespace

Database::Database(DBModel* model, DBParms& parms) : model(model) {
  MadeList()->Add(this);
  model->SetDatabase(this);
  parms.error = model->Open();
}

Database::~Database() {
  {
    // Held until the Database has left the list, so no other thread's statement runs while cursors
    // and connection go down. The list's mutex is taken inside this lock, so code that holds the
    // list's mutex must not ask for the database lock.
    DBLock lock;
    // The cursors go before their connection does.
    for (int i = 0; i < prototypes.Count(); ++i) prototypes.At(i)->CloseQuery();
    delete model;
    model = nullptr;
    DatabaseList* list = databases.load();
    MutexLocker listLock(list->Mutex());
    const int at = list->IndexOfItem(this);
    if (at >= 0) list->Remove(at);
  }
}

Database& Database::AddPrototype(Controller* record) {
  prototypes.Add(record);
  return *this;
}

Error Database::Init() {
  for (int i = 0; i < prototypes.Count(); ++i) prototypes.At(i)->SetDatabase(this);
  return CreateTables();
}

Error Database::CreateTables() {
  for (int i = 0; i < prototypes.Count(); ++i) {
    Error made = prototypes.At(i)->CreateTable();
    if (!made.IsOk()) return made;
  }
  return Error();
}

Controller* Database::FindController(const String& table) const {
  for (int i = 0; i < prototypes.Count(); ++i)
    if (prototypes.At(i)->TableName() == table) return prototypes.At(i);
  return nullptr;
}

ArrayP<String> Database::ColumnNames(const String& table) {
  ArrayP<String> names;
  QSqlModel* sqlModel = dynamic_cast<QSqlModel*>(model);
  if (!sqlModel) return names;
  DBLock lock;
  QSqlQuery query(ThreadConnection(*sqlModel));
  if (query.exec("SELECT * FROM " + table)) {
    query.next();
    // The names belong to the statement's result and not to a row, so it does not matter whether
    // next() found one.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) names.Add(String(record.fieldName(i)));
  }
  query.finish();
  return names;
}

bool Database::ListExists() { return databases.load() != nullptr; }

Database* Database::FindForTable(const String& table) {
  DatabaseList* list = databases.load();
  if (!list) return nullptr;
  MutexLocker lock(list->Mutex());
  for (int i = list->Count() - 1; i >= 0; --i)
    if (list->At(i)->FindController(table)) return list->At(i);
  return list->Count() > 0 ? list->At(list->Count() - 1) : nullptr;
}

DBTransaction::DBTransaction(Database* db, Error& result) : database(db) { result = Begin(); }

DBTransaction::DBTransaction(Database* db) : database(db) {
  // Dropped: unexamined, a failed begin reaches the report.
  Error begun = Begin();
}

DBTransaction::~DBTransaction() {
  if (ended) return;
  if (commitOnDestroy)
    Commit();
  else if (rollbackOnDestroy)
    Rollback();
}

Error DBTransaction::Begin() {
  rollbackOnDestroy = false;
  commitOnDestroy = true;
  DBModel* model = database ? database->Model() : nullptr;
  if (!model) {
    // Marked as ended so that Commit, Rollback and the destructor never reach for the missing
    // model.
    ended = true;
    return Error(405, String("No database") + "\n" + "transaction");
  }
  // Only the thread's own transaction is joined; another thread's makes
  // BeginTransaction wait for its end.
  if (model->TransactionIsMine()) {
    joined = true;
    return Error();
  }
  return model->BeginTransaction();
}

Error DBTransaction::Commit() {
  if (ended) return Error();
  // Set before the model is called, so the destructor does not try a failed commit a second time.
  ended = true;
  if (joined) return Error();
  return database->Model()->Commit();
}

Error DBTransaction::Rollback() {
  if (ended) return Error();
  ended = true;
  // A joined guard undoes nothing: its writes stay in the outer transaction, so the failure has to
  // be handed up to the guard that owns it.
  if (joined) return Error();
  return database->Model()->Rollback();
}

DBTransaction& DBTransaction::SetRollbackOnDestroy() {
  rollbackOnDestroy = true;
  commitOnDestroy = false;
  return *this;
}
