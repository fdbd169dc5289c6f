// The catalogue's worker: a folder synchronisation and shelf-thumbnail
// jobs on their own thread, one of each kind at a time.

#include <QtCore/QMutex>
#include <QtTest/QtTest>

#include "Ze4/win/shell/Application.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/FolderKit.h"

using namespace cattest;

namespace {

// The gallery's shelf thumbnails as a table: the names stored, the names
// made; with hold, making one waits until the running job is asked to stop.
struct Thumbs {
  static Thumbs*& Current() {
    static Thumbs* current = nullptr;
    return current;
  }
  QMutex lock;
  QStringList stored;
  QStringList made;
  QSemaphore started;
  std::atomic<bool> hold{false};
  std::function<void()> afterMaking;

  Thumbs() {
    Current() = this;
    CatalogueSeams::loadShelfThumb = [](Shelf& shelf, const Size&, int) {
      QMutexLocker locked(&Current()->lock);
      return Current()->stored.contains(QString(shelf.GetName()));
    };
    CatalogueSeams::makeShelfThumb = [](Shelf& shelf, const Size& size, int style) -> Error {
      Thumbs& t = *Current();
      t.started.release();
      if (t.hold)
        while (!InfoDKwBatch::RunningThumbs()->StopRequested()) MSleep(1);
      {
        QMutexLocker locked(&t.lock);
        t.made << QString("%1 %2x%3 %4").arg(QString(shelf.GetName())).arg(size.x).arg(size.y).arg(style);
      }
      if (t.afterMaking) t.afterMaking();
      return Error();
    };
  }
  ~Thumbs() { Current() = nullptr; }
  QStringList Made() {
    QMutexLocker locked(&lock);
    return made;
  }
};

std::vector<Shelf> Named(const QStringList& names) {
  std::vector<Shelf> shelves;
  for (const QString& name : names) shelves.push_back(Shelf(String(name)));
  return shelves;
}

}  // namespace

class TestCatalogueBatch : public QObject {
  Q_OBJECT

 private slots:
  // Thumbnails are made for the shelves that have none, in order, each
  // told to the target with its index.
  void thumbnailJob() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Thumbs thumbs;
    thumbs.stored << "B";
    Listener target;
    InfoDKwBatch batch(InfoDKw::Get());
    batch.target = &target;
    batch.SetThumbJob("k", Named({"A", "B", "C"}), Size(40, 30), 2);
    batch.Launch();
    QVERIFY(batch.Wait(10000));
    QCOMPARE(thumbs.Made(), (QStringList{"A 40x30 2", "C 40x30 2"}));
    QCOMPARE(target.Posted(), (QStringList{"189:", "189:"}));
    QCOMPARE(batch.Id().Value(), int(InfoDKwBatch::CmdShelfThumbs));
    // All stored: nothing made, nothing told.
    target.Drop();
    thumbs.stored << "A" << "C";
    InfoDKwBatch again(InfoDKw::Get());
    again.target = &target;
    again.SetThumbJob("k", Named({"A", "B", "C"}), Size(40, 30), 2);
    again.Launch();
    QVERIFY(again.Wait(10000));
    QCOMPARE(target.Posted(), QStringList());
  }

  // A job of the key that runs ends at once; another key stops the
  // running job before it starts.
  void oneThumbnailJobAtATime() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Thumbs thumbs;
    thumbs.hold = true;
    auto first = std::make_unique<InfoDKwBatch>(InfoDKw::Get());
    first->SetThumbJob("k", Named({"A", "B"}), Size(10, 10), 0);
    first->Launch();
    thumbs.started.acquire();
    QCOMPARE(InfoDKwBatch::RunningThumbs(), first.get());
    InfoDKwBatch same(InfoDKw::Get());
    same.SetThumbJob("k", Named({"C"}), Size(10, 10), 0);
    QCOMPARE(same.Command(), 0);
    same.Launch();
    QVERIFY(same.Wait(10000));
    QCOMPARE(thumbs.Made(), QStringList());
    // The other key: the running job is asked to stop, lets its shelf
    // finish and ends before B.
    InfoDKwBatch other(InfoDKw::Get());
    other.SetThumbJob("j", Named({"D"}), Size(10, 10), 0);
    QVERIFY(first->isFinished());
    QCOMPARE(thumbs.Made(), QStringList{"A 10x10 0"});
    first.reset();
    QCOMPARE(InfoDKwBatch::RunningThumbs(), nullptr);
    thumbs.hold = false;
    other.Launch();
    QVERIFY(other.Wait(10000));
    QCOMPARE(thumbs.Made(), (QStringList{"A 10x10 0", "D 10x10 0"}));
  }

  // A stop between shelves leaves the rest without thumbnails and untold.
  void stopBetweenShelves() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Thumbs thumbs;
    Listener target;
    static InfoDKwBatch* running = nullptr;
    InfoDKwBatch batch(InfoDKw::Get());
    running = &batch;
    thumbs.afterMaking = [] { running->Stop(); };
    batch.target = &target;
    batch.SetThumbJob("k", Named({"A", "B", "C"}), Size(10, 10), 0);
    batch.Launch();
    QVERIFY(batch.Wait(10000));
    QCOMPARE(thumbs.Made(), QStringList{"A 10x10 0"});
    QCOMPARE(target.Posted(), QStringList{"189:"});
  }

  // A batch deleted while its job runs stops the job before its shelf
  // copies go.
  void deletedWhileRunning() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Thumbs thumbs;
    thumbs.hold = true;
    auto batch = std::make_unique<InfoDKwBatch>(InfoDKw::Get());
    batch->SetThumbJob("k", Named({"A", "B"}), Size(10, 10), 0);
    batch->Launch();
    thumbs.started.acquire();
    batch.reset();
    QCOMPARE(thumbs.Made(), QStringList{"A 10x10 0"});
    QCOMPARE(InfoDKwBatch::RunningThumbs(), nullptr);
  }

  // Nothing is made while the program ends.
  void nothingWhileTerminating() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    Thumbs thumbs;
    Application::Get()->SetTerminating(true);
    InfoDKwBatch batch(InfoDKw::Get());
    batch.SetThumbJob("k", Named({"A"}), Size(10, 10), 0);
    batch.Launch();
    const bool ended = batch.Wait(10000);
    Application::Get()->SetTerminating(false);
    QVERIFY(ended);
    QCOMPARE(thumbs.Made(), QStringList());
  }

  // A synchronisation on the worker brings the shelf in line; the
  // catalogue's close stops and waits for its workers.
  void folderSyncOnTheWorker() {
    CatalogueFixture f;
    f.UseAsPuzzlesFolder();
    FakeFolders(f.Folder());
    WritePuzzle(f.dir.filePath("A/a.KwzlPuzzle"), 1);
    QVERIFY(f.Open());
    const QString added = WritePuzzle(f.dir.filePath("A/b.KwzlPuzzle"), 2);
    Listener listener;
    InfoDKwBatch batch(InfoDKw::Get());
    batch.SetUpFolderSync(Shelf(String("A")));
    QCOMPARE(batch.Command(), int(InfoDKwBatch::CmdFolderSync));
    batch.Launch();
    QVERIFY(batch.Wait(10000));
    QCOMPARE(listener.Posted(), (QStringList{"12422:", "13562:A"}));
    IDPuzzle item;
    item.BindTo(InfoDKw::Get()->MainDatabase());
    QVERIFY(item.LoadByPath(String(added), false));
    QCOMPARE(InfoDKwBatch::RunningSync(), nullptr);
  }
};

ZE4_TEST(TestCatalogueBatch)
#include "test_CatalogueBatch.moc"
