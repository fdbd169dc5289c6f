// The catalogue in line with the folders: the rebuild of a new or damaged
// catalogue, the synchronisation of one folder shelf, the folders already
// synchronised, and the headers the readers hand over.

#include <QtTest/QtTest>

#include "Ze4/win/shell/Application.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/FolderKit.h"

using namespace cattest;

namespace {

IDPuzzle ItemOf(const QString& path) {
  IDPuzzle item;
  item.BindTo(InfoDKw::Get()->MainDatabase());
  item.LoadByPath(String(path), true);
  return item;
}

int ShelfUid(const QString& name) {
  Shelf shelf{String(name)};
  return shelf.GetUid();
}

// Puzzles a and b on shelf A, a game of a beside them, puzzle c on B.
struct Shelves {
  CatalogueFixture f;
  QString a, b, game, c;
  Shelves() {
    f.UseAsPuzzlesFolder();
    FakeFolders(f.Folder());
    a = WritePuzzle(f.dir.filePath("A/a.KwzlPuzzle"), 1);
    b = WritePuzzle(f.dir.filePath("A/b.KwzlPuzzle"), 2);
    // Listed before its puzzle by name, read after it.
    game = WriteGame(f.dir.filePath("A/0.Kwzl5Save"), a);
    c = WritePuzzle(f.dir.filePath("B/c.KwzlPuzzle"), 3);
  }
  // Runs the synchronisation of the shelf at once; the pending flag.
  bool Sync(const QString& name) {
    InfoDKwBatch batch(InfoDKw::Get());
    batch.SetUpFolderSync(Shelf(String(name)));
    InfoDKw::Get()->SyncFolderShelf(batch);
    return batch.Pending();
  }
};

QStringList Column(const CatalogueFixture& f, const QString& statement) {
  Peek peek(f.File());
  return peek.Column(statement);
}

// A clock that moves on by the step at every reading.
struct MovingClock {
  static qint64& Step() {
    static qint64 step = 0;
    return step;
  }
  static qint64 Read() { return cattest::Clock::Now() += Step(); }
  explicit MovingClock(qint64 step) {
    Step() = step;
    SetItemDbClock(&Read);
  }
  ~MovingClock() { SetItemDbClock(&cattest::Clock::Read); }
};

}  // namespace

class TestFolderSync : public QObject {
  Q_OBJECT

 private slots:
  // A new catalogue is built from every shelf: puzzles before their saved
  // games, each on its folder's shelf, and "builtDb" 1 afterwards.
  void rebuild() {
    Shelves s;
    // What each file's store meets: one transaction, fast writes, the
    // rebuilding flag.
    static QStringList during;
    during.clear();
    static const auto reader = PuzzleSeams::catalogueUpdate;
    PuzzleSeams::catalogueUpdate = [](PuzHeader& header, const KwParms& parms) {
      DBModel* model = InfoDKw::Get()->MainDatabase()->Model();
      during << QString("%1 %2 %3 %4")
                    .arg(model->OpenTransactions())
                    .arg(model->QueryFirstRow("PRAGMA synchronous").at(0).variant.toInt())
                    .arg(model->QueryFirstRow("PRAGMA journal_mode").at(0).variant.toString())
                    .arg(InfoDKw::Get()->rebuilding);
      reader(header, parms);
    };
    QVERIFY(s.f.Open());
    PuzzleSeams::catalogueUpdate = reader;
    QCOMPARE(during, QVector<QString>(4, "1 0 memory 1").toList());
    QCOMPARE(s.f.Built(), 1);
    IDPuzzle a = ItemOf(s.a), game = ItemOf(s.game);
    QVERIFY(a.uid.ToInt() > 0 && ItemOf(s.b).uid.ToInt() > 0 && ItemOf(s.c).uid.ToInt() > 0);
    QCOMPARE(QString(a.GetProp(InfoDKw::LabelShelf)), QString::number(ShelfUid("A")));
    QCOMPARE(QString(ItemOf(s.c).GetProp(InfoDKw::LabelShelf)), QString::number(ShelfUid("B")));
    QVERIFY(game.IsSavedGame());
    QCOMPARE(game.GetRelatedPuzzle().uid.ToInt(), a.uid.ToInt());
    // The writes are back to their safe form.
    QCOMPARE(InfoDKw::Get()->MainDatabase()->Model()->QueryFirstRow("PRAGMA synchronous").at(0).variant.toInt(), 1);
    QCOMPARE(InfoDKw::Get()->MainDatabase()->Model()->QueryFirstRow("PRAGMA journal_mode").at(0).variant.toString(),
             QString("delete"));
    QVERIFY(!InfoDKw::Get()->rebuilding);
    // A catalogue already built is opened as it is.
    QVERIFY(s.f.Open());
    QCOMPARE(Column(s.f, "SELECT COUNT(*) FROM IDItem WHERE type IN ('pz','ps')"), QStringList{"4"});
  }

  // The readable list holds the files read well, a damaged file is left out.
  void readableList() {
    Shelves s;
    QVERIFY(s.f.Open());
    const QString broken = s.f.MakeFile("B/broken.KwzlPuzzle", "not a puzzle");
    ArrayP<String> readable;
    readable.Add(new String("stale"));
    QCOMPARE(Failure(InfoDKw::Get()->RebuildFromDisk(&readable)), QString("ok"));
    QStringList read;
    for (int i = 0; i < readable.Count(); ++i) read << QString(*readable.At(i));
    read.sort();
    QCOMPARE(read, (QStringList{s.game, s.a, s.b, s.c}));
    QVERIFY(!read.contains(broken));
  }

  // A damaged main file is kept aside and the catalogue built afresh.
  void damagedMainFile() {
    Shelves s;
    QVERIFY(s.f.Open());
    InfoDKw::Close();
    QFile file(s.f.File());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    QVERIFY(s.f.Open());
    QVERIFY(ItemOf(s.c).uid.ToInt() > 0);
    QCOMPARE(s.f.Built(), 1);
    QCOMPARE(QDir(s.f.Folder()).entryList({"database.damaged-*"}).size(), 1);
    s.f.reports.Take();
  }

  // The progress entry shows only once the rebuild has run over 10 s, and
  // ends with it.
  void rebuildProgress_data() {
    QTest::addColumn<qint64>("step");
    QTest::addColumn<bool>("shown");
    QTest::newRow("short") << qint64(100) << false;
    QTest::newRow("long") << qint64(6000) << true;
  }
  void rebuildProgress() {
    QFETCH(qint64, step);
    QFETCH(bool, shown);
    Shelves s;
    static QStringList seen;
    seen.clear();
    CatalogueSeams::startProgress = [](IdNum id, int total) {
      seen << QString("start %1 of %2").arg(id.Value()).arg(total);
      return 7;
    };
    CatalogueSeams::setProgress = [](int id, float done) { seen << (id == 7 ? "set " : "bad ") + QString::number(done); };
    CatalogueSeams::finishProgress = [](int id) { seen << (id == 7 ? "finish" : "bad finish"); };
    MovingClock clock(step);
    QVERIFY(s.f.Open());
    if (!shown) {
      QCOMPARE(seen, QStringList());
      return;
    }
    // Made once, moved on with every file to the last, ended.
    QCOMPARE(seen.count("start 12983 of 4"), 1);
    QCOMPARE(seen.first(), QString("start 12983 of 4"));
    QCOMPARE(seen.at(seen.size() - 2), QString("set 4"));
    QCOMPARE(seen.last(), QString("finish"));
  }

  // A folder whose files and items match: nothing is written or posted.
  void unchangedFolder() {
    Shelves s;
    QVERIFY(s.f.Open());
    Listener listener;
    const int before = Changes();
    QVERIFY(!s.Sync("A"));
    QCOMPARE(Changes(), before);
    QCOMPARE(listener.Posted(), QStringList());
  }

  // The cases a synchronisation mends, each with its outcome.
  void changes_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("pending");
    // A new file and an item put on the shelf leave their files listed; the
    // uids of deleted items stay in the list as well.
    QTest::newRow("file added") << "added" << true;
    QTest::newRow("file removed") << "removed" << true;
    QTest::newRow("pack mark back") << "dltd" << false;
    QTest::newRow("unlinked game") << "unlinked" << true;
    QTest::newRow("another shelf's item") << "moved" << true;
  }
  void changes() {
    QFETCH(QString, change);
    QFETCH(bool, pending);
    Shelves s;
    QVERIFY(s.f.Open());
    QString added;
    if (change == "added") {
      added = WritePuzzle(s.f.dir.filePath("A/new.KwzlPuzzle"), 9);
    } else if (change == "removed") {
      QVERIFY(QFile::remove(s.a) && QFile::remove(s.game));
    } else if (change == "dltd") {
      IDPuzzle b = ItemOf(s.b);
      b.SetAttribFlag("dltd");
      QVERIFY(b.Save().Check());
    } else if (change == "unlinked") {
      IDPuzzle game = ItemOf(s.game);
      QVERIFY(game.DeleteRelations().Check());
    } else if (change == "moved") {
      IDPuzzle b = ItemOf(s.b);
      Shelf other{String("B")};
      PutOnShelf(b, other);
      QVERIFY(b.Save().Check());
    }
    Listener listener;
    QCOMPARE(s.Sync("A"), pending);
    // The shelf's thumbnail went, and the gallery hears of the shelf.
    QCOMPARE(listener.Posted(), (QStringList{"12422:", "13562:A"}));
    if (change == "added") QVERIFY(ItemOf(added).uid.ToInt() > 0);
    if (change == "removed") {
      QCOMPARE(ItemOf(s.a).uid.ToInt() > 0, false);
      QCOMPARE(ItemOf(s.game).uid.ToInt() > 0, false);
      QVERIFY(ItemOf(s.b).uid.ToInt() > 0);
    }
    if (change == "dltd") QCOMPARE(QString(ItemOf(s.b).GetAttrib("dltd")), QString());
    if (change == "unlinked") QCOMPARE(ItemOf(s.game).GetRelatedPuzzle().uid.ToInt(), ItemOf(s.a).uid.ToInt());
    if (change == "moved") QCOMPARE(QString(ItemOf(s.b).GetProp(InfoDKw::LabelShelf)), QString::number(ShelfUid("A")));
  }

  // A saved game without its puzzle's item and without the puzzle file
  // is left as it is.
  void unlinkedGameWithoutPuzzle() {
    Shelves s;
    QVERIFY(s.f.Open());
    IDPuzzle game = ItemOf(s.game);
    QVERIFY(game.DeleteRelations().Check());
    QVERIFY(QFile::remove(s.a));
    const int uid = game.uid.ToInt();
    s.Sync("A");
    QCOMPARE(ItemOf(s.game).uid.ToInt(), uid);
    QCOMPARE(ItemOf(s.game).GetRelatedPuzzle().uid.ToInt() > 0, false);
  }

  // A stop while files are matched: the items of vanished files stay and
  // nothing is posted.
  void stopWhileMatchingFiles() {
    Shelves s;
    QVERIFY(s.f.Open());
    QVERIFY(QFile::remove(s.b));
    WritePuzzle(s.f.dir.filePath("A/new.KwzlPuzzle"), 9);
    const int b = ItemOf(s.b).uid.ToInt();
    static InfoDKwBatch* running = nullptr;
    InfoDKwBatch batch(InfoDKw::Get());
    running = &batch;
    const auto reader = PuzzleSeams::catalogueUpdate;
    PuzzleSeams::catalogueUpdate = [](PuzHeader&, const KwParms&) { running->Stop(); };
    batch.SetUpFolderSync(Shelf(String("A")));
    Listener listener;
    InfoDKw::Get()->SyncFolderShelf(batch);
    PuzzleSeams::catalogueUpdate = reader;
    QVERIFY(ItemOf(s.b).uid.ToInt() == b);
    QCOMPARE(listener.Posted(), QStringList());
    QVERIFY(!batch.Pending());
  }

  void syncedFolders() {
    InfoDKw::MarkFolderSynced("/p/Shelves/One");
    InfoDKw::MarkFolderSynced("/p/shelves/Two");
    InfoDKw::MarkFolderSynced("/p/Other");
    QVERIFY(InfoDKw::IsFolderSynced("/p/Shelves/One"));
    QVERIFY(!InfoDKw::IsFolderSynced("/p/shelves/one"));
    InfoDKw::ForgetSyncedFolders("/P/SHELVES");
    QVERIFY(!InfoDKw::IsFolderSynced("/p/Shelves/One"));
    QVERIFY(!InfoDKw::IsFolderSynced("/p/shelves/Two"));
    QVERIFY(InfoDKw::IsFolderSynced("/p/Other"));
    InfoDKw::ForgetSyncedFolders("/p");
  }

  // A header read for the catalogue is stored and its record looked up.
  void headerHandedOver() {
    CatalogueFixture f;
    f.UseAsPuzzlesFolder();
    QVERIFY(f.Open());
    const QString path = WritePuzzle(f.dir.filePath("C/x.KwzlPuzzle"), 4);
    PuzHeader header;
    header.SetFile(String(path));
    QVERIFY(header.LoadHeader(KwParms()).Check());
    QCOMPARE(ItemOf(path).uid.ToInt() > 0, false);
    QVERIFY(header.LoadHeader(KwParms().SetStoreInCatalogue()).Check());
    const int uid = ItemOf(path).uid.ToInt();
    QVERIFY(uid > 0);
    PuzHeader again;
    again.SetFile(String(path));
    QVERIFY(again.LoadHeader(KwParms()).Check());
    QCOMPARE(again.galleryItem.uid.ToInt(), uid);
    PuzHeader skipped;
    skipped.SetFile(String(path));
    QVERIFY(skipped.LoadHeader(KwParms().SetSkipItemLookup()).Check());
    QVERIFY(skipped.galleryItem.uid.ToInt() != uid);
  }
};

ZE4_TEST(TestFolderSync)
#include "test_FolderSync.moc"
