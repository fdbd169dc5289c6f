/*
 * Builds records whose DBField members are tied to table columns by position, and moves their
 * values to and from the database. Construction collects the fields under a lock until
 * EndFieldsNow binds them to the definition. Reading goes from Select through a SqlQuery cursor to
 * Next and ReadRow, and ends with CloseQuery. Writing hands the record to the model of its
 * Database, and the uid decides between insert and update. The transaction gate is taken before
 * the database lock wherever both are needed.
 */
#include "gallery/itemdb/Controller.h"

#include <QtSql/QSqlError>
#include <memory>
#include <vector>

#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/SQLiteModel.h"

namespace {

// Held from a record's first member to its EndFields; the record being
// registered is read and written only under it.
QMutex* FieldRegistrationLock() {
  static QMutex mutex(QMutex::Recursive);
  return &mutex;
}
// Null outside a registration; a DBField constructed then enters no list and stays without owner
// and definition.
Controller* registering = nullptr;
// The lockers of the registrations under way on this thread, innermost last.
thread_local std::vector<std::unique_ptr<MutexLocker>> registrationHolds;

// The parameters' own database goes first, then the record's, and last a search by table name.
Database* DatabaseOf(const DBParms& parms) {
  Database* db = parms.database;
  if (!db && parms.record) db = parms.record->GetDatabase();
  if (!db && parms.record) db = Database::FindForTable(parms.record->TableName());
  return db;
}

QSqlDatabase ConnectionOf(Database* db) {
  QSqlModel* model = db ? dynamic_cast<QSqlModel*>(db->Model()) : nullptr;
  return model ? ThreadConnection(*model) : QSqlDatabase();
}

// The write gate for parameters whose whole statement may change the
// database; none for a SELECT.
std::unique_ptr<DBModel::WriteGate> GateFor(const DBParms& parms, Database* db) {
  if (parms.sql.IsEmpty() || !db || !db->Model() || !SqlModel::IsWrite(parms.sql)) return nullptr;
  return std::unique_ptr<DBModel::WriteGate>(new DBModel::WriteGate(*db->Model()));
}

String FirstWord(const String& text) { return String::SplitAt(text, " "); }

}  // namespace

DBField::DBField() {
  // Members are constructed in the order of their declaration, so the list gets the column order
  // that EndFieldsNow relies on.
  if (registering) registering->fields.Add(this);
}

DBField& DBField::operator=(const DBField& other) {
  value.variant = other.value.variant;
  value.held = other.value.held;
  return *this;
}

DBField& DBField::operator=(const QVariant& v) {
  value.variant = v;
  return *this;
}

String DBField::Name() const { return def ? def->Name() : String(); }

int DBField::Type() const { return def ? def->Type() : DBTypeNone; }

SqlQuery::SqlQuery(const DBParms& given) : parms(given) {
  Database* db = DatabaseOf(given);
  parms.database = db;
  // Declared before the lock, so the gate is taken first and released last. Waiting for it under
  // the database lock could deadlock with a transaction about to commit. A prepare-only query
  // takes no gate here, as SelectByArgs has already dealt with it.
  std::unique_ptr<DBModel::WriteGate> gate;
  if (!parms.prepareOnly) gate = GateFor(parms, db);
  // A query enters its driver's list of results: made under the lock, as
  // every other thread's statements run under it on the same driver.
  DBLock lock;
  query = QSqlQuery(ConnectionOf(db));
  // A prepare-only query leaves with just its connection; SelectByArgs then prepares the text,
  // binds the values and runs it.
  if (parms.prepareOnly || !db || !db->Model()) return;
  const String text = db->Model()->SelectText(parms);
  if (text.IsEmpty()) return;
  if (!query.exec(text)) parms.error.Set(406, String(query.lastError().databaseText()) + "\n" + FirstWord(text));
}

SqlQuery::~SqlQuery() {
  DBLock lock;
  query.finish();
  // Replacing the query here frees its driver result under the lock; the member's own destruction
  // comes after the lock is gone.
  query = QSqlQuery();
}

Controller::BeginFieldsMark::BeginFieldsMark(Controller* record) {
  // The lock comes first, since another thread may still be using the slot.
  registrationHolds.emplace_back(new MutexLocker(FieldRegistrationLock(), "", true, -1));
  registering = record;
}

Controller::EndFields::EndFields(Controller* record) { record->EndFieldsNow(); }

void Controller::EndFieldsNow() {
  Q_ASSERT_X(fields.Count() == def.FieldCount(), "Controller", "fields and definition differ in number");
  for (int i = 0; i < fields.Count(); ++i) {
    DBField* field = fields.At(i);
    field->owner = this;
    field->def = i < def.FieldCount() ? &def.Field(i) : nullptr;
    // With -1 the record counts as not stored: Save inserts it, and KeyCondition and FindExisting
    // compare the other fields.
    if (field->def && field->def->Name() == QLatin1String("uid")) *field = -1;
  }
  // The slot is cleared while the lock is still held; afterwards it could already belong to
  // another thread's record.
  registering = nullptr;
  registrationHolds.pop_back();
}

// The name is still empty here, so the search uses the definition's table name. A record made
// before the database list exists stays unbound until SetDatabase, or SetName with rebind.
Controller::Controller(const DBTableDef& def, Database* db) : beginFields(this), def(def), database(db) {
  if (!database && Database::ListExists()) database = Database::FindForTable(TableName());
}

Controller::~Controller() {
  if (cursor) CloseQuery();
}

void Controller::SetName(const String& tableName, bool rebind) {
  name = tableName;
  if (rebind) database = Database::FindForTable(TableName());
}

DBModel* Controller::Model() const { return database ? database->Model() : nullptr; }

DBField* Controller::FindField(const String& fieldName) const {
  for (int i = 0; i < fields.Count(); ++i)
    if (fields.At(i)->Name().compare(fieldName, Qt::CaseInsensitive) == 0) return fields.At(i);
  return nullptr;
}

int Controller::Uid(int deflt) const {
  const DBField* uid = FindField("uid");
  return uid ? uid->ToInt() : deflt;
}

void Controller::CopyFrom(const Controller& other) {
  // The uid is copied too, so saving the copy writes to the same row as the original.
  for (int i = 0; i < fields.Count() && i < other.fields.Count(); ++i) *fields.At(i) = *other.fields.At(i);
  name = other.name;
  database = other.database;
}

Error Controller::NoDatabase(const char* what) const {
  return Error(405, "No database for " + TableName() + "\n" + what);
}

int Controller::LoadByUid(int uid) {
  // Such a uid runs no query and leaves the fields as they were, whereas a search that finds no
  // row sets the uid to 0.
  if (uid <= 0) return 0;
  DBParms parms;
  parms.AddInt("uid", uid);
  return SelectFirst(parms);
}

Error Controller::Select(DBParms& parms) {
  parms.record = this;
  if (!parms.database) parms.database = database;
  CloseQuery();
  if (parms.ConditionCount() == 0) {
    // A failing statement marks the cursor's copy: reported on closing.
    cursor = new SqlQuery(parms);
    return parms.error;
  }
  parms.error = SelectByArgs(parms);
  return parms.error;
}

Error Controller::SelectByArgs(DBParms& parms) {
  if (!parms.record) parms.record = this;
  Database* db = parms.database ? parms.database : database;
  if (!db || !db->Model()) return NoDatabase("qryByArgs");
  std::unique_ptr<DBModel::WriteGate> gate = GateFor(parms, db);
  DBLock lock;
  Error keyFailure;
  // The where text and the prepare-only mark go into a copy, so the caller's parameters keep their
  // conditions and can be used again.
  DBParms copy(parms);
  copy.database = db;
  copy.where = SqlModel::WhereText(parms, this, keyFailure);
  if (!keyFailure.IsOk()) return keyFailure;
  copy.SetPrepareOnly();
  CloseQuery();
  cursor = new SqlQuery(copy);
  QSqlQuery& query = cursor->query;
  if (!query.prepare(db->Model()->SelectText(copy)))
    return Error(406, String(query.lastError().databaseText()) + "\n" + "qryByArgs");
  // The values are bound from the original parameters, whose condition numbers match the
  // placeholders that WhereText made from them.
  SqlModel::BindConditions(parms, query);
  if (!query.exec()) return Error(406, String(query.lastError().databaseText()) + "\n" + "qryByArgs");
  return Error();
}

int Controller::Next(SqlQuery* given) {
  DBLock lock;
  if (!cursor) return 0;
  SqlQuery* q = given ? given : cursor;
  if (q->query.next()) {
    // With uids only, the fields keep their values; FindExisting needs this to search with a
    // filled record.
    if (!q->parms.uidsOnly) {
      // Not returned: unexamined, a failure reaches the report.
      Error read = ReadRow(*q);
    }
    // The uid is taken from column 0, so a select on a table with a uid must name it first.
    return HasUid() ? q->query.value(0).toInt() : 1;
  }
  // At the end the uid no longer names the last row, so a Save that follows inserts instead of
  // overwriting that row.
  if (DBField* uid = FindField("uid")) *uid = 0;
  q->query.finish();
  return 0;
}

Error Controller::ReadRow(SqlQuery& q) {
  int column = 0;
  for (int i = 0; i < fields.Count(); ++i) {
    DBField& field = *fields.At(i);
    // A foreign value has no column in the table, so column stays where it is: for the fields a,
    // foreign, b the columns 0 and 1 go to a and b.
    if (field.Def() && field.Def()->IsForeignValue()) continue;
    const QVariant v = q.query.value(column++);
    switch (field.Type()) {
      case DBTypeInt:
        field = v.toInt();
        break;
      case DBTypeDateTime: {
        // A stored 0 stands for no date.
        const qint64 ms = v.toLongLong();
        field = ms == 0 ? QVariant(QString()) : QVariant(ms);
        break;
      }
      case DBTypeBlob:
        field = v.toByteArray();
        break;
      default:
        field = QVariant(v.toString());
        break;
    }
  }
  if (q.parms.resolveForeign) return ResolveForeign();
  return Error();
}

Error Controller::ResolveForeign() {
  for (int i = 0; i < fields.Count(); ++i) {
    const DBFieldDef* def = fields.At(i)->Def();
    if (!def || def->ForeignTable().IsEmpty()) continue;
    // The lookup loads the foreign row into the record found here and closes that record's cursor,
    // so its earlier contents are lost.
    Controller* prototype = database ? database->FindController(def->ForeignTable()) : nullptr;
    if (!prototype) return Error(405, String("Foreign ctlr ") + "\n" + def->ForeignTable());
    DBParms parms;
    parms.Add("uid", String::FromInt(fields.At(i)->ToInt()));
    const bool found = prototype->SelectFirst(parms) != 0;
    DBField* source = prototype->FindField(def->ForeignField());
    if (DBField* target = FindField(def->TargetField()))
      *target = found && source ? source->Text() : String("!foreign!");
  }
  return Error();
}

int Controller::SelectFirst(DBParms& parms) {
  if (parms.ConditionCount() == 0) {
    Select(parms);
    const int n = Next();
    CloseQuery();
    return n;
  }
  parms.record = this;
  if (!parms.database) parms.database = database;
  // Taken ahead of the lock, so that the gate SelectByArgs may ask for under the lock is already
  // held by this thread.
  std::unique_ptr<DBModel::WriteGate> gate = GateFor(parms, parms.database);
  DBLock lock;
  CloseQuery();
  // Dropped unexamined: a failure reaches the report.
  Error selected = SelectByArgs(parms);
  const int n = Next();
  CloseQuery();
  return n;
}

QVector<int> Controller::SelectUids(DBParms& parms) {
  QVector<int> uids;
  Select(parms);
  // Next returns 1 for a row without uid, which would be no uid to collect. After the loop the
  // record's own uid is 0.
  if (HasUid())
    for (int uid = Next(); uid != 0; uid = Next()) uids << uid;
  CloseQuery();
  return uids;
}

void Controller::CloseQuery() {
  if (!cursor) return;
  // The error lives in the cursor, so it has to be reported before the cursor is deleted.
  if (!cursor->parms.error.IsOk()) cursor->parms.error.Report(String());
  DBLock lock;
  delete cursor;
  cursor = nullptr;
}

Error Controller::Insert() {
  DBModel* model = Model();
  return model ? model->Insert(*this) : NoDatabase("ins");
}

Error Controller::Update(DBParms& parms) {
  DBModel* model = Model();
  return model ? model->Update(*this, parms) : NoDatabase("upd");
}

Error Controller::Delete(DBParms& parms) {
  DBModel* model = Model();
  return model ? model->Delete(*this, parms) : NoDatabase("del");
}

Error Controller::Save() {
  // Both a fresh record (-1) and one whose last read found nothing (0) are inserted.
  if (Uid(-1) > 0) {
    DBParms parms;
    return Update(parms);
  }
  return Insert();
}

Error Controller::InsertIfNew() {
  // Null fields take no part in the comparison: a record with only a title set matches a row of
  // that title, whatever its other columns hold.
  if (FindExisting()) return Error();
  return Insert();
}

Error Controller::CreateTable() {
  DBModel* model = Model();
  return model ? model->CreateTable(*this) : NoDatabase("CREATE");
}

String Controller::KeyCondition() {
  const DBField* uid = FindField("uid");
  // A uid above 0 identifies the row by itself. Otherwise a title of It's and a size of 3 give
  // title='It''s' AND size=3, with null fields left out.
  if (uid && uid->ToInt() > 0) return "uid=" + String::FromInt(uid->ToInt());
  DBModel* model = Model();
  String text;
  for (int i = 0; i < fields.Count(); ++i) {
    const DBField& field = *fields.At(i);
    if (field.IsNull() || field.Name() == QLatin1String("uid")) continue;
    text.AppendWithSep(" AND ", field.Name() + "=" + (model ? model->Quote(field) : SqlModel::Literal(field)));
  }
  return text;
}

bool Controller::FindExisting() {
  // The fields of KeyCondition, but as bound values: a title or a path from
  // outside never becomes statement text.
  DBParms parms;
  parms.SetUidsOnly();
  DBField* uid = FindField("uid");
  if (uid && uid->ToInt() > 0) {
    parms.AddInt("uid", uid->ToInt());
  } else {
    for (int i = 0; i < fields.Count(); ++i) {
      const DBField& field = *fields.At(i);
      if (field.IsNull() || field.Name() == QLatin1String("uid")) continue;
      parms.AddValue(field.Name(), field.Variant());
    }
  }
  const int n = SelectFirst(parms);
  // Without a uid field n is merely 1 for a found row, and there is nowhere to store it.
  if (uid && n != 0) *uid = n;
  return n != 0;
}
