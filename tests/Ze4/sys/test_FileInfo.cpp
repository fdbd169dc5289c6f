/*
 * Tests file identity on real files and path editing on made-up ones. The identity tests share one
 * folder, set up once, with a file, a link to it and a subfolder, and reach the same file by
 * different paths. The tests of ancestor names and renaming use paths such as /a/b/c.txt that need
 * not exist, because they check only the resulting text.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/sys/FileInfo.h"
#include "tests/TestRegistry.h"

class TestFileInfo : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir dir;

  // Opening for writing is enough to create the file, which stays empty.
  void Touch(const QString& name) {
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    Touch("file.txt");
    QVERIFY(QFile::link(dir.filePath("file.txt"), dir.filePath("link.txt")));
  }

  void isSameFile_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("one path") << "file.txt" << "file.txt" << true;
    QTest::newRow("through dot-dot") << "file.txt" << "sub/../file.txt" << true;
    QTest::newRow("through a link") << "file.txt" << "link.txt" << true;
    // Linux file systems tell letter case apart: these are two names.
    QTest::newRow("other letter case") << "file.txt" << "FILE.txt" << false;
    QTest::newRow("one missing") << "file.txt" << "gone.txt" << false;
    // Even two identical paths are not the same file when nothing exists there.
    QTest::newRow("two missing are no file") << "gone.txt" << "gone.txt" << false;
    QTest::newRow("file and folder") << "file.txt" << "sub" << false;
  }
  void isSameFile() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(FileInfo(dir.filePath(a)).IsSameFile(FileInfo(dir.filePath(b))), same);
    // Asked in both directions, so the answer cannot depend on which side is the link or the
    // missing file.
    QCOMPARE(FileInfo(dir.filePath(b)).IsSameFile(FileInfo(dir.filePath(a))), same);
  }

  void indexOfSameFile() {
    ArrayP<String> paths;
    paths << String(dir.filePath("gone.txt")) << String(dir.filePath("sub/../link.txt"));
    // Entry 1 leads to file.txt through both a dot-dot and a link, so comparing the path texts
    // would not find it.
    QCOMPARE(FileInfo::IndexOfSameFile(FileInfo(dir.filePath("file.txt")), paths), 1);
    // The very same path stands at index 0, but a missing file matches nothing.
    QCOMPARE(FileInfo::IndexOfSameFile(FileInfo(dir.filePath("gone.txt")), paths), -1);
  }

  void canonicalPath() {
    // The expected path is canonical as well, since the temporary folder may itself be reached
    // through a link.
    QCOMPARE(CanonicalPath(dir.filePath("sub/../link.txt")),
             String(QFileInfo(dir.filePath("file.txt")).canonicalFilePath()));
    QVERIFY(CanonicalPath(dir.filePath("gone")).isEmpty());
  }

  void ancestorName_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    // Levels count back from the end: -1 is the entry itself, and each step down is one folder
    // further up. The joined form runs from that folder to the entry.
    QTest::newRow("entry") << -1 << "c.txt" << "c.txt";
    QTest::newRow("folder") << -2 << "b" << "b/c.txt";
    QTest::newRow("top") << -3 << "a" << "a/b/c.txt";
    QTest::newRow("above the root") << -4 << "" << "";
    // Zero names no level and gives empty text, as does a level above the root.
    QTest::newRow("zero") << 0 << "" << "";
  }
  void ancestorName() {
    QFETCH(int, level);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    const FileInfo info(String("/a/b/c.txt"));
    QCOMPARE(QString(FileInfo::AncestorName(info, level, false)), name);
    QCOMPARE(QString(FileInfo::AncestorName(info, level, true)), joined);
  }

  void renaming() {
    FileInfo info(String("/x/photo.tar.gz"));
    // Only the last suffix counts, and passing true keeps its dot.
    QCOMPARE(info.Suffix(true), String(".gz"));
    QCOMPARE(FileInfo(String("/x/plain")).Suffix(true), String());
    info.SetSuffix("bz2");
    QCOMPARE(info.AbsoluteFilePath(), String("/x/photo.tar.bz2"));
    info.SetBaseName("pic");
    // The base name is everything before the last dot, so "photo.tar" is replaced as a whole.
    QCOMPARE(info.FileName(), String("pic.bz2"));
    FileInfo bare(String("/x/plain"));
    bare.SetBaseName("other");
    QCOMPARE(bare.FileName(), String("other."));
    info.SetFileName("n.txt");
    QCOMPARE(info.AbsoluteFilePath(), String("/x/n.txt"));
    QCOMPARE(FileInfo("/x", "y.png").AbsoluteFilePath(), String("/x/y.png"));
  }
};

ZE4_TEST(TestFileInfo)
#include "test_FileInfo.moc"
