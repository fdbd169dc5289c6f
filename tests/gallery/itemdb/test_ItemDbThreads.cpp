// Records and statements on several threads over one model: construction is
// serialised, statements never interleave, and a thread's transaction is its
// own: another thread's guard or write waits for its end instead of joining
// it and being rolled back with it.

#include <QtCore/QSemaphore>
#include <QtTest/QtTest>
#include <atomic>

#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"

using namespace itemdbtest;

namespace {

// Whether every field of the record is its own and sits at its column.
bool OwnFields(const Controller& record) {
  if (record.FieldCount() != record.Def().FieldCount()) return false;
  // Both counts are equal here, so i is valid in the record and in its definition. A field that
  // ended up in a record being built on the other thread would show as a wrong owner or a shifted
  // name.
  for (int i = 0; i < record.FieldCount(); ++i)
    if (record.Field(i).Owner() != &record || record.Field(i).Name() != record.Def().Field(i).Name())
      return false;
  return true;
}

}  // namespace

// The threads count their failures instead of using QVERIFY, which would only return from the
// lambda it stands in; the main thread checks the results after Wait.
class TestItemDbThreads : public QObject {
  Q_OBJECT

 private slots:
  void recordsMadeOnTwoThreadsAtOnceGetTheirOwnFields() {
    QSemaphore go;
    std::atomic<int> wrong{0};
    auto make = [&] {
      // Holds each thread until go.release(2), so that both loops run at the same time.
      go.acquire();
      for (int i = 0; i < 300; ++i) {
        LabelRec label;
        ItemRec item;
        RelationRec relation;
        if (!OwnFields(label) || !OwnFields(item) || !OwnFields(relation) || label.uid.ToInt() != -1) ++wrong;
      }
    };
    JobThread first(make), second(make);
    first.Start();
    second.Start();
    go.release(2);
    QVERIFY(first.Wait(-1) && second.Wait(-1));
    QCOMPARE(wrong.load(), 0);
  }

  void twoThreadsWriteAndReadOneModel() {
    ReportCatcher catcher;
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    std::atomic<int> wrong{0};
    QSemaphore go;
    auto work = [&](const QString& prefix) {
      DBThreadConnections connections(db);
      go.acquire();
      ItemRec item(db);
      ItemRec reader(db);
      for (int i = 0; i < 40; ++i) {
        const String guid(prefix + QString::number(i));
        {
          Error begun;
          DBTransaction guard(db, begun);
          // A joined guard would mean that a transaction was already open for this thread, though
          // the previous round's guard has ended.
          if (!begun.Check() || guard.IsJoined()) ++wrong;
          // The record is reused: after the last insert it holds that row's uid, and -1 marks it
          // as new again.
          item.uid = -1;
          item.type = "pz";
          item.guid = guid;
          item.title = "";
          if (!item.Insert().Check()) ++wrong;
          if (i % 2 == 0) {
            // A guard inside a guard on the same thread joins it. This one ends without a Commit,
            // and the outer commit still keeps the update.
            DBTransaction nested(db);
            if (!nested.IsJoined()) ++wrong;
            item.title = "even";
            DBParms own;
            if (!item.Update(own).Check() || own.rowsAffected != 1) ++wrong;
          }
          if (!guard.Commit().Check()) ++wrong;
        }
        DBParms byGuid;
        byGuid.Add("guid", guid);
        if (reader.SelectFirst(byGuid) != item.uid.ToInt()) ++wrong;
        if (reader.LoadByUid(item.uid.ToInt()) != item.uid.ToInt() || reader.guid.Text() != guid) ++wrong;
      }
    };
    JobThread first([&] { work("a"); }), second([&] { work("b"); });
    first.Start();
    second.Start();
    go.release(2);
    QVERIFY(first.Wait(-1) && second.Wait(-1));
    QCOMPARE(wrong.load(), 0);
    Peek peek(main.file);
    // Two threads of 40 rounds give 80 rows; the even rounds, 20 in each thread, give the 40
    // titles below.
    QCOMPARE(peek.Count("IDItem"), 80);
    QCOMPARE(peek.Column("SELECT COUNT(DISTINCT guid) FROM IDItem WHERE title='even'"), QStringList{"40"});
    QCOMPARE(db->Model()->OpenTransactions(), 0);
    QVERIFY(catcher.Take().isEmpty());
  }

  // The owner rolls back; what the other thread wrote in its own guard, or
  // without one, was never part of that transaction and stays.
  void anotherThreadWaitsForTheOpenTransaction_data() {
    QTest::addColumn<bool>("withGuard");
    QTest::newRow("a guard of its own") << true;
    QTest::newRow("a plain write") << false;
  }
  void anotherThreadWaitsForTheOpenTransaction() {
    QFETCH(bool, withGuard);
    MainDb main;
    Database* db = main.Open();
    QVERIFY(db);
    ItemRec item(db);
    QSemaphore started;
    // These start at the failing values, so a thread that never got to set them cannot pass.
    bool joined = true;
    bool sawOwnersRow = true;
    bool wrote = false;
    JobThread other([&] {
      ItemRec mine(db);
      // Released before the guard is made: the owner waits for this signal while its transaction
      // is open, so releasing afterwards would leave both threads waiting.
      started.release();
      std::unique_ptr<DBTransaction> guard;
      if (withGuard) {
        guard.reset(new DBTransaction(db));
        joined = guard->IsJoined();
      }
      mine.type = "pz";
      mine.guid = "other";
      wrote = mine.Insert().Check();
      DBParms owners;
      owners.Add("guid", "owner");
      sawOwnersRow = mine.SelectFirst(owners) != 0;
      if (guard) guard->Commit().Check();
    });
    {
      // This block has to close before Wait: its end rolls the owner back, and the other thread
      // cannot go on until then.
      DBTransaction owner(db);
      owner.SetRollbackOnDestroy();
      Insert(item, "owner");
      other.Start();
      started.acquire();
    }
    QVERIFY(other.Wait(-1));
    QVERIFY(wrote);
    if (withGuard) QVERIFY(!joined);
    QVERIFY(!sawOwnersRow);
    QCOMPARE(Peek(main.file).Column("SELECT guid FROM IDItem"), QStringList{"other"});
    QCOMPARE(db->Model()->OpenTransactions(), 0);
  }
};

ZE4_TEST(TestItemDbThreads)
#include "test_ItemDbThreads.moc"
