// The catalogue shared between its worker and the main thread: a folder
// synchronisation runs on the worker while the main thread stores, lists and
// deletes items and steps the counters. Run under ThreadSanitizer as well.

#include <QtTest/QtTest>

#include "Ze4/sys/Incrementer.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/FolderKit.h"

using namespace cattest;

class TestCatalogueThreads : public QObject {
  Q_OBJECT

 private slots:
  void syncBesideTheMainThread() {
    CatalogueFixture f;
    f.UseAsPuzzlesFolder();
    FakeFolders(f.Folder());
    for (int i = 0; i < 6; ++i) WritePuzzle(f.dir.filePath(QString("A/p%1.KwzlPuzzle").arg(i)), i);
    InfoDKw* catalogue = f.Open();
    QVERIFY(catalogue);
    for (int i = 6; i < 12; ++i) WritePuzzle(f.dir.filePath(QString("A/p%1.KwzlPuzzle").arg(i)), i);
    QVERIFY(QFile::remove(f.dir.filePath("A/p0.KwzlPuzzle")));
    InfoDKwBatch batch(catalogue);
    batch.SetUpFolderSync(Shelf(String("A")));
    batch.Launch();
    Shelf other{String("B")};
    int round = 0;
    // Until the worker is done, and a few rounds at least.
    while (!batch.isFinished() || round < 5) {
      {
        Incrementer hold(catalogue, InfoDKw::CounterBlockShelfThumbs);
        other.DropThumb();
        catalogue->Step(1, "other");
        catalogue->Step(-1, "other");
      }
      IDPuzzle item;
      item.BindTo(catalogue->MainDatabase());
      item.type = "pz";
      item.guid = String("main" + QString::number(round));
      item.path = String("/elsewhere/" + QString::number(round));
      QVERIFY(item.Save().Check());
      ArrayP<PuzHeader> headers;
      catalogue->GetShelfPuzzles(other, false, nullptr, headers);
      QVERIFY(item.Delete().Check());
      ++round;
    }
    QVERIFY(batch.Wait(10000));
    IDPuzzle added;
    added.BindTo(catalogue->MainDatabase());
    QVERIFY(added.LoadByPath(String(f.dir.filePath("A/p11.KwzlPuzzle")), false));
    QVERIFY(!added.LoadByPath(String(f.dir.filePath("A/p0.KwzlPuzzle")), false));
    QCOMPARE(catalogue->Counter(InfoDKw::CounterBlockShelfThumbs), 0);
    f.reports.Take();
  }
};

ZE4_TEST(TestCatalogueThreads)
#include "test_CatalogueThreads.moc"
