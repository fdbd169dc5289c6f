#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QtTest>

#include "Ze4/sys/File.h"
#include "gallery/folders/Backup.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/folders/FoldersTestKit.h"

namespace {

// The backup format written out by hand, field by field.
class BackupBytes {
 public:
  BackupBytes& Int(qint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
    return *this;
  }
  BackupBytes& Text(const QString& text) {
    for (QChar c : text) {
      const quint16 unit = c.unicode();
      bytes.append(char(unit & 0xff)).append(char(unit >> 8));
    }
    bytes.append(2, '\0');
    return *this;
  }
  BackupBytes& Entry(const QString& name, const QByteArray& content) {
    Text(name).Int(qint32(content.size()));
    bytes.append(content);
    return *this;
  }
  QByteArray bytes;
};

QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QStringList Names(const ArrayP<String>& list) {
  QStringList names;
  for (int i = 0; i < list.Count(); ++i) names << *list.At(i);
  return names;
}

}  // namespace

class TestBackup : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir.reset(new QTemporaryDir);
    TheBackupHooks().now = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)); };
    TheBackupHooks().account = [] { return String("Ann"); };
    TheBackupHooks().askFileName = nullptr;
  }
  void cleanup() {
    TheBackupHooks() = BackupHooks();
    File::FailNthWrite(0);
  }

  // The whole file against the format built by hand: the user root's own
  // files come first as the shelf with the empty name; empty files,
  // unlisted kinds, files directly in other roots and sub-folders of
  // shelves stay out.
  void theFileHasTheFormatByteForByte() {
    const QString user = dir->filePath("user"), second = dir->filePath("second");
    Put(user + "/a.puz", "AAA");
    Put(user + "/empty.puz", "");
    Put(user + "/notes.txt", "not a puzzle");
    Put(user + "/Cats/kwshelf.dat", "S");
    Put(user + "/Cats/b.KwzlPuzzle", "BB");
    Put(user + "/Cats/deep/c.puz", "deep");
    Put(user + "/Cats/game.sav", QByteArray(70000, 'g'));
    Put(second + "/loose.puz", "loose");
    Put(second + "/Dogs/d.Kwzl5Save", "D");
    QDir().mkpath(second + "/Empty");
    const QString target = dir->filePath("out.KwzlBackup");

    BackupRequest request;
    const QVector<BackupRoot> roots{{QLatin1Char('0'), String(user)}, {QLatin1Char('2'), String(second)}};
    QVERIFY(WriteBackupTo(request, String(target), roots).Check());

    BackupBytes expected;
    expected.Int(1).Text("20260102030405006").Text("Ann").Int(5).Int(2);
    expected.Text("0" + user).Int(2);
    expected.Text("").Int(1).Entry("a.puz", "AAA").Text("\\eosh");
    expected.Text("Cats").Int(3).Entry("b.KwzlPuzzle", "BB").Entry("game.sav", QByteArray(70000, 'g'));
    expected.Entry("kwshelf.dat", "S").Text("\\eosh").Text("\\eog");
    expected.Text("2" + second).Int(2);
    expected.Text("Dogs").Int(1).Entry("d.Kwzl5Save", "D").Text("\\eosh");
    expected.Text("Empty").Int(0).Text("\\eosh").Text("\\eog");
    QCOMPARE(ReadWhole(target), expected.bytes);

    QCOMPARE(QString(request.text), target);
    QCOMPARE(Names(request.list1), QStringList({user, second}));
    QCOMPARE(request.value1, 5);
    QCOMPARE(request.value2, 1);
    QCOMPARE(request.value3, 5);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList({"out.KwzlBackup"}));
  }

  // A file name may hold any character but the unit 0.
  void namesKeepEveryCharacter() {
    const QString user = dir->filePath("user");
    const QString name = QString::fromUtf8("Ünï cødé \xF0\x9F\xA7\xA9 'x'.puz");
    Put(user + "/" + name, "P");
    BackupRequest request;
    QVERIFY(WriteBackupTo(request, String(dir->filePath("n.KwzlBackup")), {{QLatin1Char('0'), String(user)}}).Check());
    QVERIFY(ReadWhole(dir->filePath("n.KwzlBackup")).contains(BackupBytes().Entry(name, "P").bytes));
    QCOMPARE(request.value1, 1);
  }

  // The roots as the folders are set: the puzzles root always, the
  // secondary folder only when it is set and there.
  void theRootsFollowTheFolders() {
    folderstest::FolderWorld world;
    QVector<BackupRoot> roots = BackupRoots();
    QVERIFY(roots.size() >= 1);
    QCOMPARE(roots.first().digit, QLatin1Char('0'));
    QCOMPARE(QDir::cleanPath(roots.first().path), world.Data());
    for (const BackupRoot& root : roots) QVERIFY(root.digit != QLatin1Char('2'));

    world.UseSecondary(dir->filePath("missing"));
    for (const BackupRoot& root : BackupRoots()) QVERIFY(root.digit != QLatin1Char('2'));
    QDir().mkpath(dir->filePath("there"));
    world.UseSecondary(dir->filePath("there"));
    roots = BackupRoots();
    QCOMPARE(roots.last().digit, QLatin1Char('2'));
    QCOMPARE(QString(roots.last().path), dir->filePath("there"));
  }

  // Cancelling the dialog writes nothing and reports nothing; a chosen
  // name gets the backup of the puzzles root.
  void theDialogsAnswerDecides() {
    folderstest::FolderWorld world;
    Put(world.Data() + "/a.puz", "AAA");
    QString startFolder;
    TheBackupHooks().askFileName = [&startFolder](const String&, const String& start) {
      startFolder = start;
      return String();
    };
    BackupRequest cancelled;
    QVERIFY(WriteBackup(cancelled).Check());
    QVERIFY(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QCOMPARE(cancelled.value1, 0);

    const QString target = dir->filePath("chosen.KwzlBackup");
    TheBackupHooks().askFileName = [&target](const String&, const String&) { return String(target); };
    BackupRequest request;
    QVERIFY(WriteBackup(request).Check());
    QVERIFY(QFileInfo(target).isFile());
    QVERIFY(request.value1 >= 1);
    QCOMPARE(request.value3, request.value1);
  }

  // One changed byte names that file; seven changed files give the error
  // with six names.
  void changedFilesAreNamed() {
    const QString user = dir->filePath("user");
    for (int i = 0; i < 8; ++i) Put(user + QString("/p%1.puz").arg(i), QByteArray(100, char('a' + i)));
    const QString target = dir->filePath("v.KwzlBackup");
    BackupRequest written;
    QVERIFY(WriteBackupTo(written, String(target), {{QLatin1Char('0'), String(user)}}).Check());

    QFile changed(user + "/p3.puz");
    QVERIFY(changed.open(QIODevice::ReadWrite));
    changed.seek(57);
    changed.write("Z");
    changed.close();
    BackupRequest read;
    BackupCheck check;
    QVERIFY(VerifyBackup(read, String(target), check).Check());
    QCOMPARE(Names(check.differing), QStringList({"p3.puz"}));
    QCOMPARE(read.value3, 8);

    for (int i = 0; i < 7; ++i) Put(user + QString("/p%1.puz").arg(i), "other");
    BackupCheck seven;
    QVERIFY(VerifyBackup(read, String(target), seven).Check());
    QCOMPARE(seven.differing.Count(), 7);
    Error outcome = BackupOutcome(seven, 8, read.value3);
    QVERIFY(outcome.IsCode(IdNum(ErrBackupDiffers)));
    QCOMPARE(QString(outcome.Detail()), QString("\np0.puz\np1.puz\np2.puz\np3.puz\np4.puz\np5.puz"));
    outcome.MarkSeen();

    // A lost source differs as well.
    QVERIFY(QFile::remove(user + "/p7.puz"));
    BackupCheck lost;
    QVERIFY(VerifyBackup(read, String(target), lost).Check());
    QVERIFY(Names(lost.differing).contains("p7.puz"));
  }

  // An entry the reader never reaches makes the counts differ.
  void aLostEntryGivesTheCountError() {
    const QString user = dir->filePath("user");
    Put(user + "/a.puz", "A");
    Put(user + "/b.puz", "B");
    const QString target = dir->filePath("c.KwzlBackup");
    BackupRequest written;
    QVERIFY(WriteBackupTo(written, String(target), {{QLatin1Char('0'), String(user)}}).Check());
    QByteArray bytes = ReadWhole(target);
    // The root's one shelf, the root folder's own, said to hold one entry.
    const QByteArray count = BackupBytes().Text("0" + user).Int(1).Text("").Int(2).bytes;
    const int at = bytes.indexOf(count);
    QVERIFY(at > 0);
    bytes.replace(at, count.size(), BackupBytes().Text("0" + user).Int(1).Text("").Int(1).bytes);
    Put(target, bytes);

    BackupRequest read;
    BackupCheck check;
    QVERIFY(VerifyBackup(read, String(target), check).Check());
    QCOMPARE(read.value3, 1);
    QCOMPARE(check.differing.Count(), 0);
    Error outcome = BackupOutcome(check, written.value1, read.value3);
    QVERIFY(outcome.IsCode(IdNum(ErrBackupCountDiffers)));
    QVERIFY(outcome.Detail().isEmpty());
    outcome.MarkSeen();
    QVERIFY(BackupOutcome(check, 1, 1).Check());
  }

  // Names in a backup that are not plain names of their folder differ, and
  // no file outside the root is opened for them.
  void namesThatAreNotPlainDiffer_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("shelf");
    QTest::addColumn<QString>("name");
    QTest::newRow("root with a parent step") << "user/.." << "" << "secret.puz";
    QTest::newRow("relative root") << "x" << "" << "secret.puz";
    QTest::newRow("parent shelf") << "" << ".." << "secret.puz";
    QTest::newRow("shelf with a path") << "" << "x/../.." << "secret.puz";
    QTest::newRow("name with a path") << "" << "" << "../secret.puz";
    QTest::newRow("name is the parent") << "" << "" << "..";
    QTest::newRow("empty name") << "" << "" << "";
  }
  void namesThatAreNotPlainDiffer() {
    QFETCH(QString, root);
    QFETCH(QString, shelf);
    QFETCH(QString, name);
    // An empty root stands for the test's own; the secret lies above it.
    const QString user = root.isEmpty() ? dir->filePath("user") : root.startsWith("user") ? dir->filePath(root) : root;
    if (QDir::isAbsolutePath(user)) QDir().mkpath(user);
    Put(dir->filePath("secret.puz"), "S");
    BackupBytes crafted;
    crafted.Int(1).Text("t").Text("").Int(1).Int(1).Text("0" + user).Int(1);
    crafted.Text(shelf).Int(1).Entry(name, "S").Text("\\eosh").Text("\\eog");
    const QString path = dir->filePath("crafted.KwzlBackup");
    Put(path, crafted.bytes);
    BackupRequest read;
    BackupCheck check;
    QVERIFY(VerifyBackup(read, String(path), check).Check());
    QCOMPARE(Names(check.differing), QStringList({name}));
  }

  // Fields that run backwards or past the end are damage, not a loop.
  void damagedBackupsAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    BackupBytes head;
    head.Int(1).Text("t").Text("").Int(1).Int(1).Text("0/r").Int(1).Text("");
    QTest::newRow("negative size") << BackupBytes(head).Int(1).Text("a.puz").Int(-12).bytes;
    QTest::newRow("size past the end") << BackupBytes(head).Int(1).Text("a.puz").Int(50).bytes;
    QTest::newRow("zero size") << BackupBytes(head).Int(1).Text("a.puz").Int(0).bytes;
    QTest::newRow("entries missing") << BackupBytes(head).Int(2000000000).bytes;
    QTest::newRow("roots missing") << BackupBytes().Int(1).Text("t").Text("").Int(1).Int(2000000000).bytes;
  }
  void damagedBackupsAreRefused() {
    QFETCH(QByteArray, bytes);
    const QString path = dir->filePath("bad.KwzlBackup");
    Put(path, bytes);
    BackupRequest read;
    BackupCheck check;
    Error e = VerifyBackup(read, String(path), check);
    QVERIFY(e.IsCode(IdNum(ErrBackupDamaged)));
    e.MarkSeen();
  }

  void aMissingBackupCannotBeVerified() {
    BackupRequest read;
    BackupCheck check;
    Error e = VerifyBackup(read, String(dir->filePath("none.KwzlBackup")), check);
    QVERIFY(!e.IsOk());
    e.MarkSeen();
  }

  // A disk that fills up at any write of the backup leaves the old backup
  // of that name as it was and no partial file beside it.
  void aFailedWriteKeepsTheOldBackup() {
    const QString user = dir->filePath("user");
    Put(user + "/a.puz", QByteArray(20000, 'a'));
    Put(user + "/Cats/b.puz", "B");
    const QString out = dir->filePath("out");
    QDir().mkpath(out);
    const QString target = out + "/keep.KwzlBackup";
    Put(target, "OLD BACKUP");
    int failures = 0;
    for (int n = 1; n < 500; ++n) {
      File::FailNthWrite(n);
      BackupRequest request;
      Error e = WriteBackupTo(request, String(target), {{QLatin1Char('0'), String(user)}});
      const bool fired = File::WritesBeforeFault() == 0;
      File::FailNthWrite(0);
      if (e.IsOk()) {
        QVERIFY2(!fired, "a write failed and the backup still succeeded");
        break;
      }
      ++failures;
      e.MarkSeen();
      QCOMPARE(ReadWhole(target), QByteArray("OLD BACKUP"));
      QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.KwzlBackup"}));
    }
    QVERIFY(failures > 5);
    QVERIFY(ReadWhole(target).startsWith(BackupBytes().Int(1).bytes));
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.KwzlBackup"}));
  }

  // A restore puts each shelf back under the root of its digit: files not
  // there are written, a file of the same content is left, another file of
  // the name keeps it and the backup's takes a free name; the shelf file's
  // keys join the folder's own, whose rebuild mark stays; names that would
  // reach beyond a shelf folder, and files no backup holds, are left alone.
  void aRestorePutsTheShelvesBackBesideWhatIsThere() {
    const QString to = dir->filePath("to"), data = dir->filePath("data");
    Put(to + "/kwshelf.dat", "[General]\nbuiltDb=1\n");
    Put(to + "/same.puz", "SAME");
    Put(to + "/Cats/game.Kwzl5Save", "mine");
    BackupBytes backup;
    backup.Int(1).Text("20260102030405006").Text("Ann").Int(8).Int(2);
    backup.Text("0/old/user").Int(3);
    backup.Text("").Int(3).Entry("same.puz", "SAME").Entry("kwshelf.dat", "[General]\nbuiltDb=0\n");
    backup.Entry("database.", "DB").Text("\\eosh");
    backup.Text("Cats").Int(3).Entry("kwshelf.dat", "[General]\ntitle=Kittens\n").Entry("game.Kwzl5Save", "theirs");
    backup.Entry("../up.puz", "UP").Text("\\eosh");
    backup.Text("..").Int(1).Entry("a.puz", "A").Text("\\eosh").Text("\\eog");
    backup.Text("1/old/data").Int(1).Text("Dogs").Int(1).Entry("d.puz", "D").Text("\\eosh").Text("\\eog");
    const QString file = dir->filePath("b.KwzlBackup");
    Put(file, backup.bytes);

    BackupRestore outcome;
    const auto roots = [&](QChar digit) { return String(digit == '1' ? data : to); };
    QVERIFY(RestoreBackupTo(String(file), roots, outcome).Check());
    QCOMPARE(outcome.restored, QStringList({to + "/Cats/game(1).Kwzl5Save", data + "/Dogs/d.puz"}));
    QCOMPARE(outcome.present, QStringList({to + "/same.puz"}));
    QCOMPARE(outcome.shelves, QStringList({to, to + "/Cats", data + "/Dogs"}));
    QCOMPARE(outcome.skipped, 3);
    QCOMPARE(ReadWhole(to + "/Cats/game.Kwzl5Save"), QByteArray("mine"));
    QCOMPARE(ReadWhole(to + "/Cats/game(1).Kwzl5Save"), QByteArray("theirs"));
    QCOMPARE(ReadWhole(data + "/Dogs/d.puz"), QByteArray("D"));
    QCOMPARE(QSettings(to + "/kwshelf.dat", QSettings::IniFormat).value("builtDb").toInt(), 1);
    QCOMPARE(QSettings(to + "/Cats/kwshelf.dat", QSettings::IniFormat).value("title").toString(), QString("Kittens"));
    QVERIFY(!QFileInfo::exists(to + "/database."));
    QVERIFY(!QFileInfo::exists(dir->filePath("up.puz")));
    QVERIFY(!QFileInfo::exists(to + "/up.puz"));
    QVERIFY(!QFileInfo::exists(dir->filePath("a.puz")));
    QCOMPARE(QDir(to + "/Cats").entryList(QDir::Files | QDir::Hidden),
             QStringList({"game(1).Kwzl5Save", "game.Kwzl5Save", "kwshelf.dat"}));
  }

  // A backup cut short: what came before the cut stays put back, and the
  // restore says the file is damaged.
  void aCutBackupRestoresWhatCameBefore() {
    const QString to = dir->filePath("to");
    BackupBytes backup;
    backup.Int(1).Text("s").Text("").Int(2).Int(1).Text("0/old").Int(1);
    backup.Text("").Int(2).Entry("a.puz", "AAAA").Entry("b.puz", "BBBB");
    const QString file = dir->filePath("cut.KwzlBackup");
    Put(file, backup.bytes.left(backup.bytes.size() - 2));
    BackupRestore outcome;
    Error e = RestoreBackupTo(String(file), [&](QChar) { return String(to); }, outcome);
    QVERIFY(e.IsCode(IdNum(ErrBackupDamaged)));
    e.MarkSeen();
    QCOMPARE(outcome.restored, QStringList({to + "/a.puz"}));
    QCOMPARE(QDir(to).entryList(QDir::Files | QDir::Hidden), QStringList({"a.puz"}));
  }

 private:
  std::unique_ptr<QTemporaryDir> dir;
};

ZE4_TEST(TestBackup)
#include "test_Backup.moc"
