/*
 * Checks how the standard folder functions name a folder, when they create it on disk and what
 * they do when that fails. Before each test the environment is pointed at one temporary root, so
 * that the locations Qt reports lie inside it, and the saved values are put back afterwards. A
 * test packs its flags into a parameter set, passes it to a folder function or straight to
 * ResolveStdDir(), and then compares the path as well as the state of the disk. Folders made by
 * one test stay for the next, as they share the root.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/win/shell/StdDirs.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"

namespace {
// The flags are positional and of one type, so their order matters: Parms(false, true, true,
// false, "") asks for the application sub-folder and for its creation.
StdDirParms Parms(bool org, bool app, bool create, bool neverCreate, const QString& subFolder) {
  StdDirParms parms;
  parms.orgSubFolder.Set(org);
  parms.appSubFolder.Set(app);
  parms.create.Set(create);
  parms.neverCreate.Set(neverCreate);
  parms.subFolder = String(subFolder);
  return parms;
}
}  // namespace

class TestStdDirs : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void cleanupTestCase() { QStandardPaths::setTestModeEnabled(false); }

  // Qt Test runs this before each data row too, so every row starts from the same names and
  // environment.
  void init() {
    QVERIFY(root.isValid());
    savedOrg = QCoreApplication::organizationName();
    savedApp = QCoreApplication::applicationName();
    savedDataDirs = qgetenv("XDG_DATA_DIRS");
    savedTmp = qgetenv("TMPDIR");
    savedHome = qgetenv("HOME");
    QCoreApplication::setOrganizationName("Org");
    QCoreApplication::setApplicationName("App");
    qputenv("XDG_DATA_DIRS", root.filePath("system").toUtf8());
    qputenv("TMPDIR", root.path().toUtf8());
    // The user's own folders of Qt's test mode lie in the home folder.
    qputenv("HOME", root.filePath("home").toUtf8());
  }
  void cleanup() {
    QCoreApplication::setOrganizationName(savedOrg);
    QCoreApplication::setApplicationName(savedApp);
    qputenv("XDG_DATA_DIRS", savedDataDirs);
    qputenv("TMPDIR", savedTmp);
    qputenv("HOME", savedHome);
  }

  // The common data folder is the user's own data folder, which the
  // account can write, never a system folder of XDG_DATA_DIRS.
  void commonDataFolder_data() {
    // "name" is the expected part below the user's own data folder, and "made" tells whether that
    // folder must exist after the call.
    QTest::addColumn<bool>("org");
    QTest::addColumn<bool>("app");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("neverCreate");
    QTest::addColumn<QString>("subFolder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");
    QTest::newRow("defaults") << false << false << false << false << "" << "" << false;
    QTest::newRow("org and app, no creation") << true << true << false << false << "" << "OrgApp" << false;
    QTest::newRow("org only, created") << true << false << true << false << "" << "Org" << true;
    QTest::newRow("app only, created") << false << true << true << false << "" << "App" << true;
    // Neither row with "OrgApp" may create it. As the root outlives a row, another row that
    // created this folder would make both fail.
    QTest::newRow("never create wins") << true << true << true << true << "" << "OrgApp" << false;
    // The sub-folder replaces the organization and application names instead of following them,
    // and is created although create is off and neverCreate is on.
    QTest::newRow("sub-folder forces creation") << true << true << false << true << "Own/Deep" << "Own/Deep"
                                                << true;
  }
  void commonDataFolder() {
    QFETCH(bool, org);
    QFETCH(bool, app);
    QFETCH(bool, create);
    QFETCH(bool, neverCreate);
    QFETCH(QString, subFolder);
    QFETCH(QString, name);
    QFETCH(bool, made);
    // The system folder exists, so the user's folder is not chosen merely because the other one is
    // missing.
    QVERIFY(QDir().mkpath(root.filePath("system")));
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Guards the real home folder: nothing is created until the location is known to lie under the
    // temporary root.
    QVERIFY(own.startsWith(root.filePath("home") + "/"));
    QVERIFY(QDir().mkpath(own));
    const StdDirParms parms = Parms(org, app, create, neverCreate, subFolder);
    const FilePath path = CommonDataFolder(parms);
    QCOMPARE(QString(path.folder.AbsolutePath()), own);
    QCOMPARE(QString(path.name), name);
    const QString full = name.isEmpty() ? own : own + "/" + name;
    QCOMPARE(QString(path.FullPath()), full);
    // With an empty name the result is the base folder itself, which was made above, so "made" has
    // no meaning there.
    if (!name.isEmpty()) QCOMPARE(QFileInfo(full).isDir(), made);
  }

  // Neither "a" nor "a/b" exists beforehand, so the parents have to be created along with "App".
  void createsTheMissingBaseFolderWhenAsked() {
    FilePath path;
    path.folder.SetPath(root.filePath("a/b"));
    QVERIFY(ResolveStdDir(Parms(false, true, true, false, ""), path).Check());
    QVERIFY(QFileInfo(root.filePath("a/b/App")).isDir());
  }

  // The blocker is a plain file, so no folder can be made below it. The error comes back before
  // the name is touched: it remains "kept" and does not become "x".
  void aBaseFolderThatCannotBeMadeIsTheResult() {
    const QString blocker = root.filePath("blocker");
    ze4test::WriteFile(blocker);
    FilePath path;
    path.folder.SetPath(blocker + "/sub");
    path.name = "kept";
    Error result = ResolveStdDir(Parms(false, false, true, false, "x"), path);
    QVERIFY(!result.Check());
    QCOMPARE(QString(path.name), QString("kept"));
  }

  void standardFoldersComeFromTheXdgLocations() {
    // TMPDIR is the root, which makes the temporary folder root/Puzzles. It is created with create
    // off, because a sub-folder was given.
    StdDirParms parms = Parms(false, false, false, false, "Puzzles");
    QCOMPARE(QString(TempFolder(parms)), root.filePath("Puzzles"));
    QVERIFY(QFileInfo(root.filePath("Puzzles")).isDir());

    StdDirParms cache;
    QCOMPARE(QString(CacheFolder(cache)), QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    StdDirParms docs;
    QCOMPARE(QString(DocumentsFolder(docs)),
             QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).first());
  }

  void collectsEveryLocationOffered() {
    // Qt lists the user's writable folder first, so the two folders set here follow at positions 1
    // and 2. cleanup() puts the variable back.
    qputenv("XDG_DATA_DIRS", "/one:/two");
    StdDirParms parms;
    parms.collectAll.Set(true);
    const String first = StandardFolder(QStandardPaths::GenericDataLocation, parms);
    const QStringList expected = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    QCOMPARE(QString(first), expected.first());
    QCOMPARE(parms.locations.Count(), expected.size());
    QCOMPARE(QString(*parms.locations.At(1)), QString("/one"));
    QCOMPARE(QString(*parms.locations.At(2)), QString("/two"));
  }

 private:
  // Lives as long as the test object, and removes everything the tests made when it is destroyed.
  QTemporaryDir root;
  QString savedOrg;
  QString savedApp;
  QByteArray savedDataDirs;
  QByteArray savedTmp;
  QByteArray savedHome;
};

ZE4_TEST(TestStdDirs)
#include "test_StdDirs.moc"
