/*
 * Checks how DirLocations tests a folder for use, makes it on request, and reports failures by
 * message box, pending list or report lines. init installs three replacement services, so that the
 * tests decide through translatorPresent whether a translator exists and find the messages in
 * Shown() instead of on screen; cleanup puts the former services back. A failing folder is shown
 * at once when a translator is present and reports are not deferred; otherwise it waits in
 * Pending() until a later check. The temporary directory is shared by all tests of the class, so
 * they use different names inside it.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <sys/stat.h>

#include "Ze4/win/shell/DirLocations.h"
#include "tests/Ze4/win/TestApp.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"

namespace {

// Read by HasTranslator on each call, so a test can let the translator appear halfway through.
// init clears it again.
bool translatorPresent = false;
QStringList& Shown() {
  static QStringList messages;
  return messages;
}

bool HasTranslator() { return translatorPresent; }
// Puts the id into the text, 411 becoming "T411", so that a test can tell which texts a message
// was made from.
String Translate(IdNum id) { return String("T" + QString::number(id.Get())); }
void Show(const String& text) { Shown().append(text); }

}  // namespace

class TestDirLocations : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  // The services that were in force before init, which cleanup restores even after a failed test.
  DirLocations::Services previous;

  // A path that cannot be made: a regular file lies where a folder should.
  QString Blocked(const QString& below) {
    // Nothing can be made below a regular file, even by an account to which folder permissions do
    // not apply. The file is made once and then reused by later tests.
    const QString file = dir.filePath("plain-file");
    if (!QFileInfo::exists(file)) ze4test::WriteFile(file);
    return file + "/" + below;
  }

 private slots:
  void init() {
    QVERIFY(dir.isValid());
    translatorPresent = false;
    Shown().clear();
    DirLocations::Services services;
    services.hasTranslator = HasTranslator;
    services.translate = Translate;
    services.showMessage = Show;
    previous = DirLocations::SetServices(services);
  }
  void cleanup() { DirLocations::SetServices(previous); }

  void firstObjectIsTheProcessWideOne() {
    QVERIFY(!DirLocations::Get());
    {
      DirLocations first(String("Tesselmarquin.ini"));
      // A second object must not displace the first as the one Get() returns.
      DirLocations second(String("other.ini"));
      QCOMPARE(DirLocations::Get(), &first);
    }
    QVERIFY(!DirLocations::Get());
  }

  void writableFolderPassesAndLeavesNoProbe_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("create");
    // What already lies under the probe file's name before the check: nothing, an old file, or a
    // symbolic link to another file.
    QTest::addColumn<QString>("leftover");
    QTest::newRow("existing") << "here" << false << "";
    QTest::newRow("made with its parents") << "a/b/c" << true << "";
    QTest::newRow("old probe file") << "old" << false << "file";
    QTest::newRow("planted link") << "link" << false << "link";
  }
  void writableFolderPassesAndLeavesNoProbe() {
    QFETCH(QString, folder);
    QFETCH(bool, create);
    QFETCH(QString, leftover);
    const QString path = dir.filePath(folder);
    const QString probe = path + "/test.tmp";
    const QString victim = dir.filePath("victim.txt");
    if (!create) QVERIFY(QDir().mkpath(path));
    if (leftover == "file") ze4test::WriteFile(probe, "old");
    if (leftover == "link") {
      ze4test::WriteFile(victim, "keep me");
      QVERIFY(QFile::link(victim, probe));
    }
    DirLocations locations{String("x.ini")};
    QVERIFY(locations.CheckFolder(FolderEntry(211, String(path)), create));
    QVERIFY(locations.LastError().IsOk());
    QVERIFY(QFileInfo(path).isDir());
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to show
    // that the link itself is gone too.
    QVERIFY(!QFileInfo(probe).exists() && !QFileInfo(probe).isSymLink());
    // The probe must not be written through the link: the file it points to keeps its contents.
    if (leftover == "link") QCOMPARE(ze4test::ReadFile(victim), QByteArray("keep me"));
    QVERIFY(locations.Pending().isEmpty());
    QVERIFY(Shown().isEmpty());
  }

  // What the check makes is never writable by other accounts, whatever the
  // umask would allow.
  void madeFoldersLoseOtherWrite() {
    // With a umask of 0 the system takes no permission away, so a missing write bit for others has
    // to come from the check itself.
    const mode_t old = ::umask(0);
    DirLocations locations{String("x.ini")};
    const bool ok = locations.CheckFolder(FolderEntry(210, String(dir.filePath("p/q"))), true);
    ::umask(old);
    // Verified only after the umask is restored, because a failing QVERIFY returns at once and
    // would leave the whole process with a umask of 0.
    QVERIFY(ok);
    // The parent made on the way is held to the same rule as the folder asked for.
    for (const QString& level : {dir.filePath("p"), dir.filePath("p/q")}) {
      const QFile::Permissions permissions = QFile::permissions(level);
      QVERIFY2(!(permissions & QFileDevice::WriteOther), qPrintable(level));
      QVERIFY(permissions & QFileDevice::ReadOther);
    }
  }

  void missingFolderWithoutCreateFailsQuietly() {
    // With a translator present a report would be shown at once, so the empty list below proves
    // that none was made.
    translatorPresent = true;
    DirLocations locations{String("x.ini")};
    QVERIFY(!locations.CheckFolder(FolderEntry(211, String(dir.filePath("missing"))), false));
    QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    QVERIFY(locations.Pending().isEmpty());
    QVERIFY(locations.LastError().IsOk());
    QVERIFY(Shown().isEmpty());
  }

  // Before the translator exists, or while reports are deferred, a failing
  // folder waits, once per exact path.
  void failureWaitsPendingOncePerPath_data() {
    QTest::addColumn<bool>("translator");
    QTest::addColumn<bool>("defer");
    QTest::newRow("no translator yet") << false << false;
    QTest::newRow("deferred") << true << true;
  }
  void failureWaitsPendingOncePerPath() {
    QFETCH(bool, translator);
    QFETCH(bool, defer);
    translatorPresent = translator;
    DirLocations locations{String("x.ini")};
    locations.deferReports = defer;
    const String path(Blocked("sub"));
    QVERIFY(!locations.CheckFolder(FolderEntry(211, path), true));
    QVERIFY(locations.LastError().IsCode(372));
    QVERIFY(!locations.CheckFolder(FolderEntry(211, path), true));
    // "SUB" counts as a second entry: pending paths are compared exactly, while problems already
    // shown are compared without regard to letter case. Three failures therefore leave two
    // entries.
    QVERIFY(!locations.CheckFolder(FolderEntry(211, String(Blocked("SUB"))), true));
    const QVector<FolderEntry> pending = locations.Pending();
    QCOMPARE(pending.size(), 2);
    QCOMPARE(QString(pending.at(0).path), QString(path));
    QCOMPARE(pending.at(0).role.Get(), 211);
    QVERIFY(Shown().isEmpty());
  }

  // Without replacements the application's translator decides; the test
  // application has none loaded.
  void applicationWithoutTranslatorKeepsFailuresPending() {
    testapp::FreshApp fresh;
    QVERIFY(!fresh.App().GetTranslator());
    // Default-built services drop the replacements made in init, so the question goes to the
    // application.
    DirLocations::SetServices(DirLocations::Services());
    DirLocations locations{String("x.ini")};
    QVERIFY(!locations.CheckFolder(FolderEntry(211, String(Blocked("sub"))), true));
    QCOMPARE(locations.Pending().size(), 1);
  }

  void pendingFoldersAreShownOnceTheTranslatorExists() {
    DirLocations locations{String("x.ini")};
    const String path(Blocked("sub"));
    QVERIFY(!locations.CheckFolder(FolderEntry(211, path), true));
    translatorPresent = true;
    // This check is about a good folder and succeeds; it is merely the occasion on which the
    // waiting failure gets shown.
    QVERIFY(locations.CheckFolder(FolderEntry(211, String(dir.path())), false));
    QCOMPARE(Shown().size(), 1);
    QVERIFY(Shown().first().contains("T411:\n\n" + path + "\n\nT412"));
    // The entry stays in the pending list after being shown. The next check still shows no second
    // message, since the folder has been reported already.
    QCOMPARE(locations.Pending().size(), 1);
    QVERIFY(locations.CheckFolder(FolderEntry(211, String(dir.path())), false));
    QCOMPARE(Shown().size(), 1);
  }

  void problemIsShownOncePerFolder_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("messages");
    QTest::newRow("same path") << "/data/Games/Kw" << "/data/Games/Kw" << 1;
    // A folder above one already reported counts as known, whatever its letter case. The next row
    // is the reverse: a folder below a reported one is a new problem.
    QTest::newRow("parent in other letter case") << "/data/Games/Kw" << "/DATA/games" << 1;
    QTest::newRow("sub-folder") << "/data/Games" << "/data/Games/Kw" << 2;
    QTest::newRow("unrelated") << "/data/a" << "/data/b" << 2;
  }
  void problemIsShownOncePerFolder() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, messages);
    DirLocations locations{String("x.ini")};
    // Called directly, the report is shown although init left translatorPresent false.
    locations.ReportFolderProblem(FolderEntry(210, String(first)));
    locations.ReportFolderProblem(FolderEntry(210, String(second)));
    QCOMPARE(Shown().size(), messages);
    QCOMPARE(locations.Reported().Count(), messages);
  }

  void failureIsShownAtOnceWithATranslator() {
    translatorPresent = true;
    DirLocations locations{String("x.ini")};
    QVERIFY(!locations.CheckFolder(FolderEntry(211, String(Blocked("sub"))), true));
    QCOMPARE(Shown().size(), 1);
    QVERIFY(locations.Pending().isEmpty());
  }

  void folderReport_data() {
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QStringList>("values");
    // Without the folder there is one line about it and none about the file.
    QTest::newRow("missing folder") << false << false << QStringList{"NOT Exists"};
    QTest::newRow("folder without the file") << true << false << QStringList{"Exists", "NOT Exists"};
    QTest::newRow("folder with the file") << true << true << QStringList{"Exists", "Exists"};
  }
  void folderReport() {
    QFETCH(bool, folderExists);
    QFETCH(bool, fileExists);
    QFETCH(QStringList, values);
    const QString folder = dir.filePath(folderExists ? "there" : "absent");
    if (folderExists) QVERIFY(QDir().mkpath(folder));
    if (fileExists) ze4test::WriteFile(folder + "/x.ini");
    DirLocations locations{String("x.ini")};
    FolderEntry entry(211, String(folder));
    // Set to true beforehand, so that the rows without the file prove that the report clears it.
    entry.filePresent = true;
    locations.ReportFolder(entry, String("x.ini"));
    const auto& lines = locations.ReportLines();
    // The sizes must match before the loop below indexes both lists with one counter.
    QCOMPARE(lines.size(), values.size());
    QCOMPARE(QString(lines.at(0).first), QString("Dir " + folder));
    for (int i = 0; i < lines.size(); ++i) QCOMPARE(QString(lines.at(i).second), values.at(i));
    if (lines.size() > 1) QCOMPARE(QString(lines.at(1).first), QString("File " + folder + "/x.ini"));
    QCOMPARE(entry.filePresent, fileExists);
  }
};

ZE4_TEST(TestDirLocations)
#include "test_DirLocations.moc"
