#pragma once
// Records of the item store's tables, databases on real SQLite files in a
// folder of the test's own, and a catcher for the reports of unexamined
// errors.

#include <QtCore/QCryptographicHash>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/sys/Thread.h"
#include "gallery/itemdb/Controller.h"
#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/IDTableDefs.h"
#include "gallery/itemdb/SQLiteModel.h"

namespace itemdbtest {

class LabelRec : public Controller {
 public:
  explicit LabelRec(Database* db = nullptr) : Controller(IDLabelTable, db) {}
  DBField uid, uidUser, name, type, context, attrs;
  EndFields end{this};
};

class ItemRec : public Controller {
 public:
  explicit ItemRec(Database* db = nullptr) : Controller(IDItemTable, db) {}
  DBField uid, uidUser, privacy, type, guid, title, dateCreated, dateUpdated, path, attribs;
  EndFields end{this};
};

class PropRec : public Controller {
 public:
  explicit PropRec(Database* db = nullptr) : Controller(IDPropTable, db) {}
  DBField uid, uidUser, uidItem, uidLabel, value;
  EndFields end{this};
};

// Stored under a table name of its own, laid out by the generic definition.
class RelationRec : public Controller {
 public:
  explicit RelationRec(Database* db = nullptr) : Controller(IDGenericRelationTable, db) {
    SetName("IDRelation", db == nullptr);
  }
  DBField uid1, relation, uid2;
  EndFields end{this};
};

class BlobRec : public Controller {
 public:
  explicit BlobRec(Database* db = nullptr, const char* table = "IDBlob") : Controller(IDGenericBlobTable, db) {
    SetName(table, db == nullptr);
  }
  DBField uidItem, type, guidObj, data;
  EndFields end{this};
};

// A table with a foreign key: labelName is filled from the IDLabel row whose
// uid uidLabel holds, and has no column of its own.
inline const DBTableDef& NoteTable() {
  static const DBTableDef def("IDNote",
                              {{"uid", "INT|AUTOINCR"},
                               {"uidLabel", "INT|FOREIGN_K(IDLabel-name-labelName)"},
                               {"labelName", "VCHAR(256)|FOREIGN_V"},
                               {"text", "TEXT"}},
                              {});
  return def;
}

class NoteRec : public Controller {
 public:
  explicit NoteRec(Database* db = nullptr) : Controller(NoteTable(), db) {}
  DBField uid, uidLabel, labelName, text;
  EndFields end{this};
};

// A record of any of the tables above by its table name.
inline std::unique_ptr<Controller> MakeRecord(const QString& table, Database* db = nullptr) {
  if (table == "IDLabel") return std::unique_ptr<Controller>(new LabelRec(db));
  if (table == "IDItem") return std::unique_ptr<Controller>(new ItemRec(db));
  if (table == "IDProp") return std::unique_ptr<Controller>(new PropRec(db));
  if (table == "IDRelation") return std::unique_ptr<Controller>(new RelationRec(db));
  if (table == "IDBlob") return std::unique_ptr<Controller>(new BlobRec(db));
  if (table == "IDThumb") return std::unique_ptr<Controller>(new BlobRec(db, "IDThumb"));
  if (table == "IDNote") return std::unique_ptr<Controller>(new NoteRec(db));
  return nullptr;
}

// The item store's main database on a file, with its prototypes in the
// store's order (IDItem twice: the second stands for the message items).
inline std::unique_ptr<Database> OpenMain(const QString& file, DBParms& parms) {
  parms.SetFileName(file);
  std::unique_ptr<Database> db(new Database(new SQLiteModel(parms), parms));
  db->AddPrototype(new LabelRec(db.get()))
      .AddPrototype(new ItemRec(db.get()))
      .AddPrototype(new PropRec(db.get()))
      .AddPrototype(new RelationRec(db.get()))
      .AddPrototype(new ItemRec(db.get()))
      .AddPrototype(new BlobRec(db.get()));
  return db;
}

inline std::unique_ptr<Database> OpenThumbs(const QString& file, DBParms& parms) {
  parms.SetFileName(file);
  std::unique_ptr<Database> db(new Database(new SQLiteModel(parms), parms));
  db->AddPrototype(new BlobRec(db.get(), "IDThumb"));
  return db;
}

// A main database opened and initialised, or a failed check.
struct MainDb {
  QTemporaryDir dir;
  std::unique_ptr<Database> db;
  QString file;

  MainDb() : file(dir.filePath("database.")) {}
  Database* Open() {
    DBParms parms;
    db = OpenMain(file, parms);
    if (!parms.error.Check()) return nullptr;
    if (!db->Init().Check()) return nullptr;
    return db.get();
  }
};

struct Report {
  int code;
  QString detail;
};

// Catches what unexamined errors report while it lives, on any thread.
class ReportCatcher {
 public:
  ReportCatcher() : previous(SetErrorReporter(&Catch)) {
    QMutexLocker lock(&Mutex());
    Caught().clear();
  }
  ~ReportCatcher() { SetErrorReporter(previous); }

  QList<Report> Take() {
    QMutexLocker lock(&Mutex());
    QList<Report> taken = Caught();
    Caught().clear();
    return taken;
  }
  QStringList TakeDetails() {
    QStringList details;
    for (const Report& report : Take()) details << QString::number(report.code) + ":" + report.detail;
    return details;
  }

 private:
  static QMutex& Mutex() {
    static QMutex mutex;
    return mutex;
  }
  static QList<Report>& Caught() {
    static QList<Report> caught;
    return caught;
  }
  static void Catch(ErrorData& record, const String&) {
    {
      QMutexLocker lock(&Mutex());
      Caught() << Report{record.Code().Value(), QString(record.Detail())};
    }
    record.SetFlag(ErrorData::Reported);
  }

  ReportErrorFn previous;
};

// A plain QtSql connection of the test's own on the same file, to see what
// the file holds apart from the model.
class Peek {
 public:
  explicit Peek(const QString& file) : name("peek_" + QString::number(++Counter())) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(file);
    db.open();
  }
  ~Peek() {
    { QSqlDatabase::database(name, false).close(); }
    QSqlDatabase::removeDatabase(name);
  }
  QSqlDatabase Db() const { return QSqlDatabase::database(name, false); }
  // The first column of every row of the statement, as text.
  QStringList Column(const QString& statement) const {
    QStringList values;
    QSqlQuery query(Db());
    if (!query.exec(statement)) return {"<failed: " + statement + ">"};
    while (query.next()) values << query.value(0).toString();
    return values;
  }
  int Count(const QString& table) const {
    const QStringList n = Column("SELECT COUNT(*) FROM " + table);
    return n.size() == 1 ? n.first().toInt() : -1;
  }

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }
  QString name;
};

// "code:detail" of a result, which counts as looked at; "ok" for success.
inline QString Failure(Error e) {
  e.MarkSeen();
  if (e.IsOk()) return "ok";
  for (int code : {366, 405, 406, 408, 410})
    if (e.IsCode(code)) return QString::number(code) + ":" + e.Detail();
  return "other:" + e.Detail();
}

inline QByteArray FileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
}

// A framework thread running one job.
class JobThread : public Thread {
 public:
  explicit JobThread(std::function<void()> job) : Thread("itemdb-test"), job(std::move(job)) {}
  ~JobThread() override { Wait(-1); }

 protected:
  void Do() override { job(); }

 private:
  std::function<void()> job;
};

inline void Insert(ItemRec& item, const QString& guid, const QString& title = QString(),
                   const QString& type = "pz") {
  item.uid = -1;
  item.type = String(type);
  item.guid = String(guid);
  item.title = String(title);
  QVERIFY(item.Insert().Check());
}

}  // namespace itemdbtest
