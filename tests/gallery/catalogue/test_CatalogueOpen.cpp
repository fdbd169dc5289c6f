// Opening and closing the catalogue in a puzzles folder: "noDB.dat", the
// root shelf file's "builtDb", the thumbnails kept or discarded, the version
// item and the fixed labels, damaged and locked files, and the workers
// stopped at the close.

#include <QtSql/QSqlQuery>
#include <QtTest/QtTest>
#include <atomic>

#include "gallery/PuzzleFolders.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/KwTestApp.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"

using namespace cattest;

namespace {

std::atomic<bool> idlerEnded{false};

// A worker of the store that runs until it is asked to stop.
class Idler : public InfoDThread {
 public:
  explicit Idler(InfoDThreads& group) : InfoDThread(group, "idler") {}
  ~Idler() override { Wait(-1); }

 protected:
  void Do() override {
    while (!StopRequested()) MSleep(1);
    idlerEnded.store(true);
  }
};

// A catalogue with a worker of its own, which goes with it.
class CatalogueWithWorker : public InfoDKw {
 public:
  explicit CatalogueWithWorker(DBParms& parms) : InfoDKw(parms), idler(Threads()) { idler.Start(); }
  Idler idler;
};

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int StoreItem(const QString& guid) {
  IDItem item(0, InfoDKw::Get()->MainDatabase());
  item.type = "pz";
  item.guid = String(guid);
  if (!item.Save().Check()) return -1;
  return item.uid.ToInt();
}

QStringList Aside(const QString& folder) {
  return QDir(folder).entryList({"database.damaged-*", "databaseThumbs.damaged-*"}, QDir::Files);
}

}  // namespace

class TestCatalogueOpen : public QObject {
  Q_OBJECT

 private slots:
  void noDatabaseFileKeepsTheFolderAsItIs() {
    CatalogueFixture f;
    QVERIFY(!f.MakeFile("noDB.dat").isEmpty());
    Error opened = InfoDKw::Open(String(f.Folder()), false);
    QVERIFY(opened.IsCode(405));
    QVERIFY(opened.Detail().isEmpty());
    opened.MarkSeen();
    QVERIFY(!InfoDKw::Get());
    QVERIFY(!QFileInfo::exists(f.File()));
    QVERIFY(!QFileInfo::exists(f.ShelfFile()));
  }

  // A missing file is made with its version item and labels, and "builtDb"
  // is 1 once the folders were read into it.
  void aMissingFileIsMadeWithItsVocabulary() {
    CatalogueFixture f;
    InfoDKw* catalogue = f.Open();
    QVERIFY(catalogue);
    QCOMPARE(InfoD::Get(), static_cast<InfoD*>(catalogue));
    QCOMPARE(QString(catalogue->rootFolder), f.Folder());
    QVERIFY(QFileInfo::exists(f.File()));
    QCOMPARE(f.Built(), 1);
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT IDProp.value FROM IDItem JOIN IDProp ON IDProp.uidItem=IDItem.uid JOIN IDLabel ON "
                         "IDLabel.uid=IDProp.uidLabel WHERE IDItem.guid='@@@ID@@@' AND IDLabel.name='VersionID' AND "
                         "IDLabel.type='SP'"),
             QStringList{"1"});
    QCOMPARE(peek.Column("SELECT name FROM IDLabel WHERE type='AP' ORDER BY uid"),
             (QStringList{"@Score", "@Shelf", "@Pack"}));
    QVERIFY(f.reports.Take().isEmpty());
  }

  // "builtDb" 0 or absent makes the file afresh; 1 opens it as it is.
  void builtDbDecidesAboutTheFile_data() {
    QTest::addColumn<int>("built");
    QTest::addColumn<bool>("kept");
    QTest::newRow("absent") << -1 << false;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
  }
  void builtDbDecidesAboutTheFile() {
    QFETCH(int, built);
    QFETCH(bool, kept);
    CatalogueFixture f;
    QVERIFY(f.Open());
    QVERIFY(StoreItem("kept") > 0);
    InfoDKw::Close();
    QFile::remove(f.ShelfFile());
    if (built >= 0) f.SetBuilt(built);
    QVERIFY(f.Open());
    QCOMPARE(InfoDKw::Get()->GetUidByGuid(String("kept")) > 0, kept);
    // A catalogue made afresh is rebuilt at once.
    QCOMPARE(f.Built(), 1);
  }

  void discardingThumbnailsKeepsTheItems() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    const int uid = StoreItem("pic");
    IDThumb thumb;
    thumb.SetDatabase(InfoDKw::Get()->ThumbDatabase());
    QVERIFY(thumb.Save("T", uid, QByteArray("jpeg"), String()).Check());
    InfoDKw::Close();
    f.SetBuilt(1);
    QVERIFY(f.Open(true));
    QCOMPARE(InfoDKw::Get()->GetUidByGuid(String("pic")), uid);
    InfoDKw::Close();
    Peek peek(f.ThumbFile());
    QCOMPARE(peek.Count("IDThumb"), 0);
  }

  void theVocabularyIsThereOnce() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    f.SetBuilt(1);
    QVERIFY(f.Open());
    QVERIFY(f.Open());
    InfoDKw::Close();
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT COUNT(*) FROM IDItem WHERE guid='@@@ID@@@'"), QStringList{"1"});
    QCOMPARE(peek.Column("SELECT COUNT(*) FROM IDLabel WHERE type='AP'"), QStringList{"3"});
    QCOMPARE(peek.Column("SELECT COUNT(*) FROM IDProp"), QStringList{"1"});
  }

  void anOlderVersionIsRewritten_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("after");
    QTest::newRow("0") << "0" << "1";
    QTest::newRow("7") << "7" << "7";
  }
  void anOlderVersionIsRewritten() {
    QFETCH(QString, stored);
    QFETCH(QString, after);
    CatalogueFixture f;
    QVERIFY(f.Open());
    InfoDKw::Close();
    f.SetBuilt(1);
    {
      Peek peek(f.File());
      QSqlQuery query(peek.Db());
      QVERIFY(query.exec("UPDATE IDProp SET value='" + stored + "'"));
    }
    QVERIFY(f.Open());
    InfoDKw::Close();
    Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT value FROM IDProp"), QStringList{after});
  }

  void aStoreInMemoryHasNoRootFolder() {
    CatalogueFixture f;
    DBParms parms;
    parms.SetFileName(":memory:");
    InfoDKw memory(parms);
    QVERIFY(parms.error.Check());
    QVERIFY(memory.rootFolder.isEmpty());
    QVERIFY(memory.GetUidByGuid(String("@@@ID@@@")) > 0);
  }

  // A file that is no database, or a damaged one, is kept aside and the
  // catalogue starts afresh beside it.
  void aDamagedFileIsKeptAside_data() {
    QTest::addColumn<bool>("thumbs");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a database") << false << QByteArray(4096, 'x');
    QTest::newRow("thumbnails not a database") << true << QByteArray(4096, 'x');
    QTest::newRow("damaged schema") << false << QByteArray();
  }
  void aDamagedFileIsKeptAside() {
    QFETCH(bool, thumbs);
    QFETCH(QByteArray, bytes);
    CatalogueFixture f;
    QVERIFY(f.Open());
    const int uid = StoreItem("survivor");
    InfoDKw::Close();
    f.SetBuilt(1);
    const QString target = thumbs ? f.ThumbFile() : f.File();
    if (bytes.isEmpty()) {
      // The schema page's records overwritten behind an intact file header.
      bytes = ReadAll(target);
      for (int i = 100; i < 4096 && i < bytes.size(); ++i) bytes[i] = char(0xA5);
    }
    QVERIFY(!f.MakeFile(QFileInfo(target).fileName(), bytes).isEmpty());
    QVERIFY(f.Open());
    const QStringList aside = Aside(f.Folder());
    QCOMPARE(aside.size(), 1);
    QCOMPARE(ReadAll(f.dir.filePath(aside.at(0))), bytes);
    // The thumbnails alone go: the items stay.
    QCOMPARE(InfoDKw::Get()->GetUidByGuid(String("survivor")), thumbs ? uid : -1);
    QCOMPARE(f.Built(), 1);
    f.reports.Take();
  }

  // Another program's lock is no damage: the file stays as it is.
  void aLockedFileIsLeftAlone() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    StoreItem("locked");
    InfoDKw::Close();
    f.SetBuilt(1);
    const QByteArray before = ReadAll(f.File());
    Peek holder(f.File());
    QSqlQuery lock(holder.Db());
    QVERIFY(lock.exec("PRAGMA busy_timeout=0"));
    QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
    Error opened = InfoDKw::Open(String(f.Folder()), false);
    QVERIFY(!opened.IsOk());
    opened.MarkSeen();
    QVERIFY(!InfoDKw::Get());
    QVERIFY(lock.exec("ROLLBACK"));
    QCOMPARE(ReadAll(f.File()), before);
    QVERIFY(Aside(f.Folder()).isEmpty());
    f.reports.Take();
  }

  // An open that fails takes the files it made away with it.
  void aFailedOpenRemovesWhatItMade() {
    CatalogueFixture f;
    QVERIFY(QDir().mkpath(f.ThumbFile()));
    Error opened = InfoDKw::Open(String(f.Folder()), false);
    QVERIFY(!opened.IsOk());
    opened.MarkSeen();
    QVERIFY(!InfoDKw::Get());
    QVERIFY(!InfoD::Get());
    QVERIFY(!QFileInfo::exists(f.File()));
    QVERIFY(QFileInfo(f.ThumbFile()).isDir());
    f.reports.Take();
  }

  void closeStopsTheWorkers() {
    CatalogueFixture f;
    DBParms parms;
    parms.SetFileName(String(f.File()));
    idlerEnded.store(false);
    new CatalogueWithWorker(parms);
    QVERIFY(parms.error.Check());
    QVERIFY(InfoDKw::Get());
    QCOMPARE(InfoDKw::Get()->Threads().Count(), 1);
    QVERIFY(InfoDKw::Close());
    QVERIFY(idlerEnded.load());
    QVERIFY(!InfoDKw::Get());
    QVERIFY(!InfoD::Get());
  }

  // The start opens the catalogue in the puzzles folder through the
  // application's role, and a failed open leaves play without one.
  void theApplicationsRoleOpensAndCloses() {
    CatalogueFixture f;
    CatalogueDatabase& role = InfoDKw::AppCatalogue();
    QVERIFY(role.Open(String(f.Folder())).Check());
    QVERIFY(role.IsOpen());
    role.Close();
    QVERIFY(!role.IsOpen());
    QVERIFY(!f.MakeFile("noDB.dat").isEmpty());
    Error refused = role.Open(String(f.Folder()));
    QVERIFY(!refused.IsOk());
    refused.MarkSeen();
    role.Forget();
    QVERIFY(!role.IsOpen());
  }

  // The game's message to the player is kept in the open catalogue with
  // where it is shown, its parameter, its keep mark and its repeat; without
  // a catalogue nothing is kept and nothing fails.
  void theGamesMessagesAreKept() {
    AppRoleSet set;
    set.messages = &InfoDKw::AppMessages();
    kwtest::RolesScope roles(set);
    InAppMessage message;
    message.place = "gallery";
    message.textId = IdNum(13370);
    message.parameter = "5.3";
    message.oneKey = true;
    message.keep = true;
    message.repeatSeconds = 7 * 24 * 3600;
    AppRoles::Messages().Post(message);
    CatalogueFixture f;
    InfoDKw* catalogue = f.Open();
    QVERIFY(catalogue);
    // The stored attributes of every message of the text id.
    const auto kept = [catalogue] {
      arrIDItem items;
      IDMsgParms parms;
      parms.SetMessage(IdNum(13370)).SetNoSuffix();
      catalogue->SelectMessages(items, parms);
      QStringList attributes;
      for (int i = 0; i < items.Count(); ++i) attributes << QString(items.At(i)->attribs.Text());
      return attributes;
    };
    QCOMPARE(kept(), QStringList());
    message.parameter = "5.4";
    AppRoles::Messages().Post(message);
    const QStringList stored = kept();
    QCOMPARE(stored.size(), 1);
    for (const char* part : {"onCtx:gallery", "prms:5.4", "keep", "repe:604800"})
      QVERIFY2(stored.first().contains(QLatin1String(part)), qPrintable(stored.first()));
  }

  // A change of the data folder closes the catalogue and opens it in the
  // new puzzles folder.
  void aNewDataFolderGetsItsCatalogue() {
    apptest::SettingsWorld world;
    CatalogueFixture f;
    QTemporaryDir other;
    KwAppServices services;
    services.dirPuzzles = [] { return GetDirPuzzles(); };
    kwtest::ServicesScope scope(services);
    AppRoleSet set;
    set.catalogue = &InfoDKw::AppCatalogue();
    kwtest::RolesScope roles(set);
    KwApp& app = *KwApp::Get();
    app.Global().dirData.SetValue(Value(String(f.Folder())));
    QVERIFY(InfoDKw::AppCatalogue().Open(GetDirPuzzles()).Check());
    QCOMPARE(QString(InfoDKw::Get()->rootFolder), f.Folder());
    app.SetDataFolder(String(QDir::cleanPath(other.path())));
    QVERIFY(InfoDKw::Get());
    QCOMPARE(QString(InfoDKw::Get()->rootFolder), QDir::cleanPath(other.path()));
    QVERIFY(QFileInfo::exists(other.filePath("database.")));
    InfoDKw::Close();
    app.Global().dirData.SetValue(Value(String()));
  }
};

ZE4_TEST(TestCatalogueOpen)
#include "test_CatalogueOpen.moc"
