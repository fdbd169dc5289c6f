// Puzzle files that move, go and lose their thumbnails: the items follow
// their files, pack puzzles stay listed, older duplicates go.

#include <QtTest/QtTest>

#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

using namespace cattest;

namespace {

// A stored item of its own row; its uid.
int Store(const QString& type, const QString& guid, const QString& path, const QStringList& props = {}) {
  IDPuzzle item;
  item.BindTo(InfoDKw::Get()->MainDatabase());
  item.uid = 0;
  item.type = String(type);
  item.guid = String(guid);
  item.path = IDItem::CompactPath(String(path));
  for (const QString& prop : props) {
    const QStringList parts = prop.split('=');
    if (parts.first() == "C1") {
      item.SetCategories({parts.last()}, {});
    } else {
      Error set = item.SetProp(String(parts.first()), String(parts.last()));
      set.MarkSeen();
    }
  }
  if (!item.Save().Check()) return -1;
  return item.uid.ToInt();
}

IDPuzzle Load(int uid) {
  IDPuzzle item;
  item.BindTo(InfoDKw::Get()->MainDatabase());
  item.LoadByUid(uid, true);
  return item;
}

int FolderShelfUid(const QString& file) {
  Shelf shelf = Shelf::OfFile(String(file));
  return shelf.GetUid();
}

}  // namespace

class TestFileOperations : public QObject {
  Q_OBJECT

 private slots:
  // A puzzle follows its file onto the new folder's shelf; a saved game
  // only changes its path.
  void moved_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("shelfFollows");
    QTest::newRow("puzzle") << "A/Tower.KwzlPuzzle" << "B/Tower.KwzlPuzzle" << true;
    QTest::newRow("saved game") << "A/Tower.Kwzl5Save" << "B/Tower.Kwzl5Save" << false;
  }
  void moved() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, shelfFollows);
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString oldPath = f.MakeFile(from), newPath = f.MakeFile(to);
    Shelf oldShelf = Shelf::OfFile(String(oldPath));
    QVERIFY(oldShelf.SaveToDb().Check());
    const QString type = PuzHeader::IsSavedGameFile(String(from)) ? "ps" : "pz";
    const int uid = Store(type, "g1", oldPath, {"@Shelf=" + QString::number(oldShelf.GetUid())});
    QCOMPARE(Failure(InfoDKw::Get()->ItemFileMoved(String(oldPath), String(newPath))), QString("ok"));
    IDPuzzle item = Load(uid);
    QCOMPARE(QString(item.GetFullPath()), newPath);
    const int shelf = shelfFollows ? FolderShelfUid(newPath) : oldShelf.GetUid();
    QVERIFY(shelf > 0);
    QCOMPARE(QString(item.GetProp(InfoDKw::LabelShelf)), QString::number(shelf));
  }

  // The installed file of a pack puzzle takes over its item, with the
  // guid of the file's header.
  void packPuzzleInstalled() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString file = f.dir.filePath("Packs/f1.KwzlPuzzle");
    QDir().mkpath(QFileInfo(file).absolutePath());
    puzzlefile::Write({}, file);
    const int uid = Store("pz", ":pk:PZA/f1", ":pk:PZA/f1", {"@Pack=PZA"});
    QCOMPARE(Failure(InfoDKw::Get()->ItemFileMoved(":pk:PZA/f1", String(file))), QString("ok"));
    PuzHeader header;
    header.SetFile(String(file));
    QVERIFY(header.LoadHeader(KwParms().SetHeaderOnly()).Check());
    IDPuzzle item = Load(uid);
    QCOMPARE(QString(item.GetFullPath()), file);
    QCOMPARE(QString(item.guid.Text()), QString(ItemGuidOfHeader(header)));
    QVERIFY(!item.guid.Text().startsWith(":pk:"));
    // A pack puzzle the catalogue never held is no failure; a file is.
    QCOMPARE(Failure(InfoDKw::Get()->ItemFileMoved(":pk:PZA/f9", String(file))), QString("ok"));
    const QString missing = f.dir.filePath("A/None.KwzlPuzzle");
    QCOMPARE(Failure(InfoDKw::Get()->ItemFileMoved(String(missing), String(file))), "408:" + missing);
  }

  // Two items of the old path: the one loaded first moves, the other goes.
  void duplicatesGo() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString oldPath = f.MakeFile("A/T.KwzlPuzzle"), newPath = f.MakeFile("B/T.KwzlPuzzle");
    const int first = Store("pz", "g1", oldPath);
    const int second = Store("pz", "g2", oldPath);
    QCOMPARE(Failure(InfoDKw::Get()->ItemFileMoved(String(oldPath), String(newPath))), QString("ok"));
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT path FROM IDItem WHERE type='pz'").size(), 1);
    const int kept = Load(first).uid.ToInt() > 0 ? first : second;
    QCOMPARE(QString(Load(kept).GetFullPath()), newPath);
  }

  // An older item of the old path that cannot be deleted ends the
  // clean-up instead of being tried again and again.
  void aFailingDeleteEndsTheCleanUp() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString oldPath = f.MakeFile("A/T.KwzlPuzzle"), newPath = f.MakeFile("B/T.KwzlPuzzle");
    Store("pz", "g1", oldPath);
    Store("pz", "g2", oldPath);
    {
      Peek peek(f.File());
      QSqlQuery trigger(peek.Db());
      QVERIFY(trigger.exec("CREATE TRIGGER kept BEFORE DELETE ON IDItem BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    }
    QCOMPARE(Failure(InfoDKw::Get()->ItemFileMoved(String(oldPath), String(newPath))), QString("ok"));
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT COUNT(*) FROM IDItem WHERE type='pz'"), QStringList{"2"});
    // The failure is reported.
    QVERIFY(!f.reports.Take().isEmpty());
  }

  // Deleting a file: its item goes, unless it is a pack's only item of its
  // guid, which stays "dltd" without categories.
  void deleted_data() {
    QTest::addColumn<bool>("inPack");
    QTest::addColumn<bool>("secondHolder");
    QTest::addColumn<bool>("kept");
    QTest::newRow("plain puzzle") << false << false << false;
    QTest::newRow("pack, one holder") << true << false << true;
    QTest::newRow("pack, two holders") << true << true << false;
  }
  void deleted() {
    QFETCH(bool, inPack);
    QFETCH(bool, secondHolder);
    QFETCH(bool, kept);
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString path = f.MakeFile("A/T.KwzlPuzzle");
    QStringList props = {"C1=Red"};
    if (inPack) props << "@Pack=PZA";
    const int uid = Store("pz", "g1", path, props);
    if (secondHolder) Store("pz", "g1", f.MakeFile("B/T.KwzlPuzzle"), {"@Pack=PZA"});
    QCOMPARE(Failure(InfoDKw::Get()->ItemFileDeleted(String(path))), QString("ok"));
    IDPuzzle item = Load(uid);
    QCOMPARE(item.uid.ToInt() > 0, kept);
    Peek peek(f.File());
    if (kept) {
      QCOMPARE(QString(item.GetAttrib("dltd")), QString("1"));
      QVERIFY(!item.HasProp("Red"));
    }
    // The category nothing carries any more went with it.
    QCOMPARE(peek.Column("SELECT name FROM IDLabel WHERE type='C1'"), QStringList());
  }

  // A file the catalogue does not know: 408, and the purge still runs; a
  // "%" in a name is a plain character, not a wildcard.
  void deletedUnknown() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString other = f.MakeFile("A/aXb.KwzlPuzzle");
    const int uid = Store("pz", "g1", other);
    Store("pz", "g2", f.MakeFile("A/c.KwzlPuzzle"), {"C1=Red"});
    IDPuzzle carrier = Load(uid);
    IDLabel unused(0, InfoDKw::Get()->MainDatabase());
    unused.type = "C1";
    unused.name = "Blue";
    unused.uidUser = 0;
    QVERIFY(unused.Insert().Check());
    const QString missing = f.dir.filePath("A/a%b.KwzlPuzzle");
    QCOMPARE(Failure(InfoDKw::Get()->ItemFileDeleted(String(missing))), "408:" + missing);
    QVERIFY(Load(uid).uid.ToInt() > 0);
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT name FROM IDLabel WHERE type='C1'"), QStringList{"Red"});
  }

  // A pack puzzle that the pack's list no longer names loses its row; one
  // it names, or an unanswered request, leaves it.
  void recheckPackPuzzle_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("kept");
    QTest::newRow("listed") << "f0]Zero}f1]One" << false << true;
    QTest::newRow("not listed") << "f0]Zero}f2]Two" << false << false;
    QTest::newRow("request failed") << "" << true << true;
  }
  void recheckPackPuzzle() {
    QFETCH(QString, reply);
    QFETCH(bool, fails);
    QFETCH(bool, kept);
    CatalogueFixture f;
    QVERIFY(f.Open());
    TableClient client;
    client.replies["pp"] = reply;
    if (fails) client.failing << "pp";
    CatalogueSeams::web = &client;
    const int uid = Store("pz", ":pk:PZA/f1", ":pk:PZA/f1", {"@Pack=PZA"});
    PuzHeader header;
    header.SetFile(":pk:PZA/f1");
    QVERIFY(!InfoDKw::Get()->RecheckItemOfHeader(header));
    // The pack code is what the service is asked about, not the file id.
    QCOMPARE(client.asked, QStringList{"pp:PZA"});
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT uid FROM IDItem WHERE uid=" + QString::number(uid)).size(), kept ? 1 : 0);
    // The row alone goes: its properties stay.
    QCOMPARE(peek.Count("IDProp") > 0, true);
    f.reports.Take();
  }

  // A saved game whose file went loses its item; a header whose file is
  // there is read again and keeps it.
  void recheckSavedGame() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const QString gone = f.dir.filePath("A/Gone.Kwzl5Save");
    const int uid = Store("ps", "g|x", gone);
    auto header = GameHeader(gone, f.dir.filePath("A/T.KwzlPuzzle"));
    QVERIFY(!InfoDKw::Get()->RecheckItemOfHeader(*header));
    QCOMPARE(Load(uid).uid.ToInt() > 0, false);
    f.reports.Take();
  }
};

ZE4_TEST(TestFileOperations)
#include "test_FileOperations.moc"
