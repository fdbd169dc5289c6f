#pragma once
// A store as the catalogue makes one, on a file in a folder of the test's own
// or in memory, with a catcher for the reports of unexamined errors, a
// clock the test sets, and items, labels and relations written the way the
// store's callers write them.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/InfoD.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"

namespace storetest {

using itemdbtest::Failure;
using itemdbtest::Peek;
using itemdbtest::ReportCatcher;

// The store's subclass as the catalogue is one: it chooses the file and
// sets the root folder (none in memory).
class TestStore : public InfoD {
 public:
  TestStore(DBParms& parms, const String& root) : InfoD(parms) { rootFolder = root; }
  int newItems = 0;
  IDItem* NewItem() override {
    ++newItems;
    return InfoD::NewItem();
  }
};

// The clock of the store, set by the test.
struct TestClock {
  static qint64& Now() {
    static qint64 now = 1700000000000LL;
    return now;
  }
  static qint64 Read() { return Now(); }
  TestClock() { SetItemDbClock(&Read); }
  ~TestClock() { SetItemDbClock(nullptr); }
};

struct StoreFixture {
  QTemporaryDir dir;
  ReportCatcher reports;
  TestClock clock;
  std::unique_ptr<TestStore> store;
  QString file;

  // "memory" makes the store on ":memory:".
  explicit StoreFixture(const QString& where = QString()) {
    file = where == "memory" ? QString(":memory:") : dir.filePath("database.");
  }
  TestStore* Open(bool discardThumbs = false, bool deleteFirst = false) {
    store.reset();
    DBParms parms;
    parms.SetFileName(file).SetDeleteFirst(deleteFirst).SetThumbDeleteFirst(discardThumbs);
    store.reset(new TestStore(parms, file == ":memory:" ? String() : String(dir.path())));
    if (!parms.error.Check()) return nullptr;
    return store.get();
  }
  QString ThumbFile() const { return dir.filePath("databaseThumbs."); }
};

// A label of the store's current user (0).
inline int AddLabel(const QString& name, const QString& type = "C1", int user = 0) {
  IDLabel label;
  label.uidUser = user;
  label.name = String(name);
  label.type = String(type);
  if (!label.Insert().Check()) return -1;
  return label.uid.ToInt();
}

inline IDProp* NewProp(const QString& labelName, const QString& value, bool create = false,
                       const QString& type = "C1") {
  IDProp* prop = new IDProp;
  prop->labelName = String(labelName);
  prop->labelType = String(type);
  prop->value = String(value);
  prop->uidUser = 0;
  prop->createLabel = create;
  return prop;
}

inline IDGenericRelation* NewRelation(int uid1, const QString& code, int uid2) {
  IDRelation* relation = new IDRelation;
  relation->uid1 = uid1;
  relation->relation = String(code);
  relation->uid2 = uid2;
  return relation;
}

// A new item saved in full; its uid, or -1.
inline int SaveItem(const QString& guid, const QString& title = QString(), const QString& type = "pz") {
  IDItem item;
  item.type = String(type);
  item.guid = String(guid);
  item.title = String(title);
  if (!item.Save().Check()) return -1;
  return item.uid.ToInt();
}

}  // namespace storetest
