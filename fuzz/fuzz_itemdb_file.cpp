// A database file of the item store as it may be found on disk: damaged,
// cut short, from another program or of another shape (its tables may have
// other columns, triggers or no rowid, so what a write leaves is not
// checked). Opening it, making its tables and reading, writing and deleting
// rows either works or fails with an Error, and nothing crashes.

#include "fuzz/FuzzSupport.h"
#include "gallery/itemdb/Controller.h"
#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/IDTableDefs.h"
#include "gallery/itemdb/SQLiteModel.h"

namespace {

class FuzzItem : public Controller {
 public:
  explicit FuzzItem(Database* db) : Controller(IDItemTable, db) {}
  DBField uid, uidUser, privacy, type, guid, title, dateCreated, dateUpdated, path, attribs;
  EndFields end{this};
};

class FuzzLabel : public Controller {
 public:
  explicit FuzzLabel(Database* db) : Controller(IDLabelTable, db) {}
  DBField uid, uidUser, name, type, context, attrs;
  EndFields end{this};
};

class FuzzBlob : public Controller {
 public:
  explicit FuzzBlob(Database* db) : Controller(IDGenericBlobTable, db) { SetName("IDBlob", false); }
  DBField uidItem, type, guidObj, data;
  EndFields end{this};
};

// Steps through every row of the record's table, as far as the file lets it.
void ReadAll(Controller& record) {
  DBParms all;
  record.Select(all).MarkSeen();
  for (int rows = 0; rows < 200 && record.Next() != 0; ++rows) {
  }
  record.CloseQuery();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QString file = ze4fuzz::TempPath("database.");
  QFile::remove(file + "-journal");
  if (!ze4fuzz::WriteInput(file, ze4fuzz::Bytes(data, size))) return 0;
  DBParms parms;
  parms.SetFileName(String(file));
  Database db(new SQLiteModel(parms), parms);
  db.AddPrototype(new FuzzLabel(&db)).AddPrototype(new FuzzItem(&db)).AddPrototype(new FuzzBlob(&db));
  if (!parms.error.Check()) return 0;
  db.Init().MarkSeen();
  FuzzItem item(&db);
  FuzzLabel label(&db);
  FuzzBlob blob(&db);
  ReadAll(item);
  ReadAll(label);
  ReadAll(blob);
  item.LoadByUid(1);
  item.uid = -1;
  item.type = "pz";
  item.guid = "fuzz";
  if (item.Insert().Check()) {
    DBParms byUid;
    byUid.AddInt("uid", item.Uid());
    FuzzItem reader(&db);
    reader.SelectFirst(byUid);
    DBParms own;
    item.title = "changed";
    item.Update(own).MarkSeen();
    item.Delete(own).MarkSeen();
  }
  {
    DBTransaction guard(&db);
    label.uid = -1;
    label.name = "fuzz";
    label.InsertIfNew().MarkSeen();
    guard.SetRollbackOnDestroy();
  }
  db.Model()->SetFastMode(true);
  db.Model()->QueryFirstRow("SELECT COUNT(*) FROM IDItem");
  return 0;
}
