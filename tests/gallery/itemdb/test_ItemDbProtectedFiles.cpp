// Folders and files the program may not write. Run as root, this class runs
// without root's power over every file (its CTest entry), so the bits hold.

#include <QtCore/QFile>
#include <QtTest/QtTest>

#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/ItemDbTestKit.h"

using namespace itemdbtest;

namespace {

const QFileDevice::Permissions kReadOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
const QFileDevice::Permissions kWritableFolder = kReadOnlyFolder | QFileDevice::WriteOwner;

// Gives a folder its write bit back when the test ends, so it can be removed.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& path) : path(path) { QFile::setPermissions(path, kReadOnlyFolder); }
  ~ReadOnlyFolder() { QFile::setPermissions(path, kWritableFolder); }

 private:
  QString path;
};

}  // namespace

class TestItemDbProtectedFiles : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QTemporaryDir dir;
    const ReadOnlyFolder protect(dir.path());
    QFile probe(dir.filePath("probe"));
    // A skip would hide that none of the cases below was tried.
    if (probe.open(QIODevice::WriteOnly))
      QFAIL("a folder without its write bit was written: this class must run without the power to override "
            "file bits (see its CTest entry)");
  }

  void aNewFileInAFolderThatCannotBeWrittenDoesNotOpen() {
    QTemporaryDir dir;
    const ReadOnlyFolder protect(dir.path());
    const QString file = dir.filePath("database.");
    DBParms parms;
    std::unique_ptr<Database> db = OpenMain(file, parms);
    QCOMPARE(Failure(parms.error), "405:unable to open database file\nopenDb " + file);
    QVERIFY(!QFileInfo::exists(file));
  }

  // The file could be written but its journal cannot be made beside it: the
  // write fails and the file keeps what it held.
  void anExistingFileInAFolderThatCannotBeWritten() {
    MainDb main;
    QVERIFY(main.Open());
    ItemRec item(main.db.get());
    Insert(item, "g1");
    const QByteArray before = FileHash(main.file);
    {
      const ReadOnlyFolder protect(main.dir.path());
      item.uid = -1;
      item.guid = "g2";
      const QString refused = Failure(item.Insert());
      QVERIFY2(refused.startsWith("406:") && refused.endsWith("\nins-exec"), qPrintable(refused));
      ItemRec reader(main.db.get());
      QCOMPARE(reader.LoadByUid(1), 1);
      QCOMPARE(reader.guid.Text(), String("g1"));
    }
    main.db.reset();
    QCOMPARE(FileHash(main.file), before);
    QCOMPARE(Peek(main.file).Column("SELECT guid FROM IDItem"), QStringList{"g1"});
  }

  void aReadOnlyFileRefusesWrites() {
    MainDb main;
    QVERIFY(main.Open());
    ItemRec item(main.db.get());
    Insert(item, "g1");
    main.db.reset();
    QFile::setPermissions(main.file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QByteArray before = FileHash(main.file);

    DBParms parms;
    std::unique_ptr<Database> db = OpenMain(main.file, parms);
    QVERIFY(parms.error.Check());
    ItemRec again(db.get());
    QCOMPARE(again.LoadByUid(1), 1);
    again.title = "changed";
    QCOMPARE(Failure(again.Save()), QString("406:attempt to write a readonly database\nupd-exec"));
    db.reset();
    QCOMPARE(FileHash(main.file), before);
  }

  // The removal's failure reaches the report; the model opens the file it
  // could not remove again.
  void deletingAFileThatCannotBeRemoved() {
    ReportCatcher catcher;
    MainDb main;
    QVERIFY(main.Open());
    ItemRec item(main.db.get());
    Insert(item, "g1");
    {
      const ReadOnlyFolder protect(main.dir.path());
      QVERIFY(main.db->Model()->DeleteDb(false).Check());
      const QList<Report> reports = catcher.Take();
      QCOMPARE(reports.size(), 1);
      QCOMPARE(reports.first().code, 366);
      QVERIFY(QFileInfo::exists(main.file));
      ItemRec reader(main.db.get());
      QCOMPARE(reader.LoadByUid(1), 1);
    }
  }
};

ZE4_TEST(TestItemDbProtectedFiles)
#include "test_ItemDbProtectedFiles.moc"
