/*
 * Turns records and parameters into SQL statements, runs them, and keeps threads apart with two
 * locks: one database lock shared by all models and the model's transaction lock. Insert, Update
 * and Delete take the write gate, then the database lock, build their text, prepare it, bind
 * values and execute. The same order of locks has to be kept in new code, as LockTransactions
 * asserts. Text builders and binders depend on each other through placeholder names, so they must
 * be changed together.
 */
#include "gallery/itemdb/DBModel.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include "gallery/itemdb/Controller.h"
#include "gallery/itemdb/Database.h"

namespace {

// Counted per thread, because the mutex itself cannot tell whether the calling thread is its
// holder.
thread_local int dbLockDepth = 0;

Error StatementFailure(const QSqlQuery& query, const char* context) {
  return Error(406, String(query.lastError().databaseText()) + "\n" + context);
}

}  // namespace

QMutex* DBLock::Mutex() {
  static QMutex mutex(QMutex::Recursive);
  return &mutex;
}

DBLock::DBLock() : locker(Mutex(), "", true, -1) { ++dbLockDepth; }

DBLock::~DBLock() { --dbLockDepth; }

bool DBLock::HeldHere() { return dbLockDepth > 0; }

void DBModel::LockTransactions(LockTag tag) {
  // Waiting here while holding the database lock would deadlock with the
  // transaction's owner, who takes the database lock to commit.
  Q_ASSERT_X(!DBLock::HeldHere() || TransactionLockIsMine(), "DBModel",
             "the transaction lock waited for under the database lock");
  // The mutex is acquired before holds is touched, since it is what guards that list.
  std::unique_ptr<MutexLocker> hold(new MutexLocker(&transactionLock, tag, true, -1));
  holds.push_back(std::move(hold));
  // Only the outermost hold records the thread; nested ones find it already set.
  if (holds.size() == 1) lockHolder.store(QThread::currentThreadId());
}

void DBModel::UnlockTransactions() {
  // Moved into a local, the locker is released at the end of the function, after holds and
  // lockHolder are up to date. Released sooner, it would let another thread change both at the
  // same time.
  std::unique_ptr<MutexLocker> hold = std::move(holds.back());
  holds.pop_back();
  if (holds.empty()) lockHolder.store(nullptr);
}

DBModel::WriteGate::WriteGate(DBModel& model) : model(model) { model.LockTransactions(""); }

DBModel::WriteGate::~WriteGate() { model.UnlockTransactions(); }

bool SqlModel::IsWrite(const String& statement) {
  return !String::Trimmed(statement).StartsWithNoCase("SELECT");
}

// A VChar field title of size 80 without regard to case becomes title VARCHAR(80) COLLATE NOCASE.
// Dates are BIGINT, matching the 64-bit milliseconds that ReadRow takes from them.
String SqlModel::ColumnDefinition(const DBFieldDef& def) {
  String text = def.Name();
  switch (def.Type()) {
    case DBTypeInt:
      text += " INTEGER";
      if (def.IsAutoIncrement()) text += AutoIncrementClause();
      break;
    case DBTypeVChar:
      text += String(" VARCHAR(%1)").arg(def.Size());
      break;
    case DBTypeChar:
      text += String(" CHAR(%1)").arg(def.Size());
      break;
    case DBTypeText:
      text += " TEXT";
      break;
    case DBTypeDateTime:
      text += " BIGINT";
      break;
    case DBTypeBlob:
      text += " BLOB";
      break;
    default:
      break;
  }
  if (def.IsNoCase()) text += " COLLATE NOCASE";
  if (def.IsNotNull()) text += " NOT NULL";
  return text;
}

Error SqlModel::RunThroughCursor(const String& text) {
  DBParms parms;
  parms.SetDatabase(GetDatabase()).SetSql(text);
  // The constructor runs the text and leaves a failure in the cursor's copy of the parameters, not
  // in parms.
  SqlQuery cursor(parms);
  return cursor.parms.error;
}

Error SqlModel::CreateTable(Controller& record) {
  // Held across the table and its indexes. The cursors of RunThroughCursor ask for the gate again
  // under the database lock, which is allowed only because this thread already has it.
  WriteGate gate(*this);
  DBLock lock;
  const DBTableDef& def = record.Def();
  const String table = record.TableName();
  Error made = RunThroughCursor(CreateTableText(record));
  if (!made.IsOk()) return made;

  for (int i = 0; i < def.IndexCount(); ++i) {
    const DBIndexDef& index = def.Index(i);
    ArrayP<String> names;
    // An index over "title+author" is checked name by name before its statement is built. An
    // unknown name ends the work with 405, while the table and the earlier indexes remain.
    String::Split(index.Fields(), "+", names);
    for (int n = 0; n < names.Count(); ++n)
      if (!record.FindField(*names.At(n)))
        return Error(405, "Create index " + table + ":" + index.Fields() + " field unknown " + *names.At(n) +
                              "\n");
    // A failed index is left to the unchecked-error report: the table stands.
    RunThroughCursor(CreateIndexText(record, i));
  }
  return Error();
}

String SqlModel::CreateTableText(Controller& record) {
  const DBTableDef& def = record.Def();
  String columns;
  for (int i = 0; i < def.FieldCount(); ++i) {
    // The remaining columns follow the order of the fields, which ReadRow needs when it reads a
    // SELECT * by position.
    if (def.Field(i).IsForeignValue()) continue;
    columns.AppendWithSep(",\n", ColumnDefinition(def.Field(i)));
  }
  return "CREATE TABLE IF NOT EXISTS " + record.TableName() + " (" + columns + ")";
}

// Index 1 of a table Note over "title+author" becomes ix_Note_1 ON Note (title,author). The name
// holds the position, so after reordering the definition an existing database keeps its old index
// under the same name.
String SqlModel::CreateIndexText(Controller& record, int i) {
  const DBIndexDef& index = record.Def().Index(i);
  const String table = record.TableName();
  String columnList = index.Fields();
  columnList.Replace("+", ",");
  return "CREATE " + String(index.IsUnique() ? " UNIQUE " : "") + "INDEX IF NOT EXISTS " + "ix_" + table + "_" +
         String::FromInt(i) + " ON " + table + " (" + columnList + ")";
}

void SqlModel::BindRecord(Controller& record, QSqlQuery& query) {
  for (int i = 0; i < record.FieldCount(); ++i) {
    DBField& field = record.Field(i);
    // The default is put into the record itself, not just into the statement: after a write these
    // fields are no longer null, and KeyCondition and FindExisting will compare them. Blobs stay
    // null.
    if (field.IsNull()) {
      switch (field.Type()) {
        case DBTypeInt:
          field = 0;
          break;
        case DBTypeDateTime:
          field = qint64(0);
          break;
        case DBTypeVChar:
        case DBTypeChar:
        case DBTypeText:
          field = String("");
          break;
        default:
          break;
      }
    }
    query.bindValue(":" + field.Name(), field.Variant());
  }
}

String SqlModel::WhereText(const DBParms& parms, const Controller* record, Error& failure) {
  // A ready where text takes the place of the conditions.
  if (parms.where.NotEmpty()) return parms.where;
  String text;
  // The condition record supplies both the permitted field names and the table prefix.
  if (parms.conditionRecord) record = parms.conditionRecord;
  const String prefix = parms.conditionRecord ? parms.conditionRecord->TableName() + "." : String();
  for (int i = 0; i < parms.ConditionCount(); ++i) {
    if (text.NotEmpty()) text += " AND ";
    String field, op;
    DBParms::SplitKey(parms.ConditionKey(i), field, op);
    // The key becomes part of the statement's text: only the record's own
    // field names may.
    if (!record || !record->FindField(field)) {
      failure = Error(405, "Condition field unknown " + field + "\n" +
                               (record ? record->TableName() : String("no record")));
      return String();
    }
    // For a pattern, no operator means LIKE and "!" means NOT LIKE. Otherwise "!" becomes "<>", an
    // empty operator "=", and others such as ">=" pass unchanged.
    if (parms.IsPattern(i) && (op.IsEmpty() || op == "!"))
      op = op.IsEmpty() ? " LIKE " : " NOT LIKE ";
    else if (op == "!" || op == "!=")
      op = "<>";
    else if (op.IsEmpty())
      op = "=";
    // The number keeps two conditions on one field apart: size>= as condition 0 and size< as
    // condition 1 use :_w_size_0 and :_w_size_1. The _w_ also separates them from the :size that
    // an update sets.
    text += " " + prefix + field + op + ":_w_" + field + "_" + String::FromInt(i);
  }
  return text;
}

void SqlModel::BindConditions(const DBParms& parms, QSqlQuery& query) {
  for (int i = 0; i < parms.ConditionCount(); ++i) {
    String field, op;
    DBParms::SplitKey(parms.ConditionKey(i), field, op);
    // The name must be built exactly as in WhereText, or the value reaches no placeholder.
    query.bindValue(":_w_" + field + "_" + String::FromInt(i), parms.ConditionValue(i).variant);
  }
}

String SqlModel::Literal(const DBField& field) {
  switch (field.Type()) {
    case DBTypeInt:
      return String::FromInt(field.ToInt());
    case DBTypeDateTime:
      return String::FromInt(field.ToInt64());
    default: {
      String text = field.Text();
      // A quote inside the text is doubled so that it does not end the literal: It's is written as
      // 'It''s'.
      text.Replace("'", "''");
      return "'" + text + "'";
    }
  }
}

String SqlModel::Quote(const DBField& field) { return Literal(field); }

// The row is found by its uid, or without one by the fields of the first unique index. Their
// current values are used, so in a table without uid a key field changed before the update no
// longer matches the stored row.
String SqlModel::KeyText(Controller& record) {
  QVector<DBField*> keys;
  if (DBField* uid = record.FindField("uid")) {
    keys << uid;
  } else {
    const DBTableDef& def = record.Def();
    for (int i = 0; i < def.IndexCount(); ++i) {
      if (!def.Index(i).IsUnique()) continue;
      ArrayP<String> names;
      String::Split(def.Index(i).Fields(), "+", names);
      for (int n = 0; n < names.Count(); ++n)
        if (DBField* field = record.FindField(*names.At(n))) keys << field;
      break;
    }
  }
  String text;
  for (DBField* field : keys) text.AppendWithSep(" AND ", " " + field->Name() + "=" + Quote(*field));
  return text;
}

String SqlModel::InsertText(Controller& record) {
  String names, binds;
  for (int i = 0; i < record.FieldCount(); ++i) {
    const DBFieldDef* def = record.Field(i).Def();
    // The auto-increment column is left out so that the database assigns its number, which Insert
    // then reads back.
    if (def && (def->IsForeignValue() || def->IsAutoIncrement())) continue;
    names.AppendWithSep(", ", record.Field(i).Name());
    binds.AppendWithSep(",", ":" + record.Field(i).Name());
  }
  return "INSERT INTO " + record.TableName() + "(" + names + ") VALUES (" + binds + ")";
}

Error SqlModel::Insert(Controller& record) {
  WriteGate gate(*this);
  DBLock lock;
  DBField* autoField = nullptr;
  for (int i = 0; i < record.FieldCount() && !autoField; ++i)
    if (record.Field(i).Def() && record.Field(i).Def()->IsAutoIncrement()) autoField = &record.Field(i);
  QSqlQuery query(StatementConnection());
  if (!query.prepare(InsertText(record))) return StatementFailure(query, "ins-prep");
  BindRecord(record, query);
  if (!query.exec()) return StatementFailure(query, "ins-exec");
  query.finish();
  // Read while the lock is still held, so that no other insert under the lock can come between the
  // statement and its number.
  if (autoField) *autoField = LastInsertId();
  return Error();
}

String SqlModel::UpdateText(Controller& record, const DBParms& parms, Error& failure) {
  String sets;
  for (int i = 0; i < record.FieldCount(); ++i) {
    const DBFieldDef* def = record.Field(i).Def();
    if (def && (def->IsForeignValue() || def->IsAutoIncrement())) continue;
    sets.AppendWithSep(" , ", record.Field(i).Name() + "=:" + record.Field(i).Name());
  }
  String condition = WhereText(parms, &record, failure);
  // Without conditions the update goes to the record's own row.
  if (condition.IsEmpty()) condition = KeyText(record);
  return "UPDATE " + record.TableName() + " SET " + sets + " WHERE " + condition;
}

Error SqlModel::Update(Controller& record, DBParms& parms) {
  WriteGate gate(*this);
  DBLock lock;
  Error keyFailure;
  const String text = UpdateText(record, parms, keyFailure);
  // After an unknown condition field the text has fallen back to the record's own key. Running it
  // would change that row instead of the rows asked for.
  if (!keyFailure.IsOk()) return keyFailure;
  QSqlQuery query(StatementConnection());
  if (!query.prepare(text)) return StatementFailure(query, "upd-prep");
  BindRecord(record, query);
  BindConditions(parms, query);
  if (!query.exec()) return StatementFailure(query, "upd-exec");
  // An update that matches no row still succeeds; the count tells the caller.
  parms.rowsAffected = query.numRowsAffected();
  return Error();
}

String SqlModel::DeleteText(Controller& record, const DBParms& parms, Error& failure) {
  String condition = WhereText(parms, &record, failure);
  // A table without uid counts as uid -1: without conditions nothing goes.
  if (condition.IsEmpty()) condition = "uid=" + String::FromInt(record.Uid(-1));
  return "DELETE FROM " + record.TableName() + " " + " WHERE " + condition;
}

Error SqlModel::Delete(Controller& record, DBParms& parms) {
  WriteGate gate(*this);
  DBLock lock;
  Error keyFailure;
  const String text = DeleteText(record, parms, keyFailure);
  // As in Update, the fallback text must not run, or the record's own row would be deleted.
  if (!keyFailure.IsOk()) return keyFailure;
  QSqlQuery query(StatementConnection());
  if (!query.prepare(text)) return StatementFailure(query, "del-prep");
  BindConditions(parms, query);
  if (!query.exec()) return StatementFailure(query, "del-exec");
  parms.rowsAffected = query.numRowsAffected();
  return Error();
}

String SqlModel::SelectText(const DBParms& parms) {
  // A complete statement is used as it stands, without where or order.
  if (parms.sql.NotEmpty()) return parms.sql;
  if (!parms.record) return String();
  // The table name is added only to the default "*", so a select text of the caller's has to bring
  // its own FROM. Conditions are not looked at here; SelectByArgs turns them into where
  // beforehand.
  String text = "SELECT " + (parms.select.NotEmpty() ? parms.select : "* FROM " + parms.record->TableName());
  if (parms.where.NotEmpty()) text += " WHERE " + parms.where;
  if (parms.order.NotEmpty()) text += " ORDER BY " + parms.order;
  return String::Trimmed(text);
}
