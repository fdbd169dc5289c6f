/*
 * Runs folder and path operations against a real folder on disk and then looks at what is left
 * there. init gives each test, and each table row, a new temporary folder, and P turns a relative
 * name into a path below it. Tests build a small tree, call Dir or FilePath, and compare both the
 * returned Error and the files. Expected failures go through Check before their code is compared;
 * this also marks them as seen, so they are not reported when they die.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/sys/Dir.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"

using ze4test::ReadFile;
using ze4test::WriteFile;

namespace {


}  // namespace

class TestDir : public QObject {
  Q_OBJECT
 private:
  // Replaced in init; dropping the old QTemporaryDir deletes its folder with whatever the last
  // test left in it.
  std::unique_ptr<QTemporaryDir> tmp;
  QString P(const QString& rel) const { return tmp->filePath(rel); }

 private slots:
  void init() {
    tmp.reset(new QTemporaryDir);
    QVERIFY(tmp->isValid());
  }

  void isInside_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::newRow("child") << "a/b/c" << "a/b" << true;
    QTest::newRow("itself") << "a/b" << "a/b" << true;
    // "a/bc" starts with the text "a/b" but lies beside it, so comparing paths as plain text would
    // be wrong here.
    QTest::newRow("sibling sharing a prefix") << "a/bc" << "a/b" << false;
    QTest::newRow("parent") << "a" << "a/b" << false;
    QTest::newRow("missing path holds nothing") << "a/b" << "nowhere" << false;
    QTest::newRow("missing folder") << "nowhere" << "a" << false;
    // The link leads to a/b, so link/c is really a/b/c: links have to be resolved before the paths
    // are compared.
    QTest::newRow("through a link") << "link/c" << "a/b" << true;
    QTest::newRow("other letter case") << "a/b/c" << "A/b" << false;
  }
  void isInside() {
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QVERIFY(QDir().mkpath(P("a/b/c")));
    QVERIFY(QDir().mkpath(P("a/bc")));
    // A second folder that differs in letter case only. This needs a file system that tells "A"
    // from "a"; elsewhere both names mean one folder and the letter case row cannot hold.
    QVERIFY(QDir().mkpath(P("A/b")));
    // The first argument is the existing target, the second the link to be made.
    QVERIFY(QFile::link(P("a/b"), P("link")));
    QCOMPARE(Dir(P(folder)).IsInside(P(path)), inside);
  }

  void makeAndRemove() {
    Dir dir(tmp->path());
    QVERIFY(dir.MakeDir("new").Check());
    // Making a folder that exists is an error, not a silent success; its detail joins the parent
    // path and the name with "-->".
    Error again = dir.MakeDir("new");
    QVERIFY(!again.Check());
    QVERIFY(again.IsCode(372));
    QCOMPARE(again.Detail(), String(dir.AbsolutePath() + "-->new"));
    QVERIFY(Dir(P("new")).MakePath(P("new/x/y")).Check());

    // RemoveDir takes empty folders only. "new" still holds x/y, which gives 374, while a folder
    // that does not exist gives 373.
    Error full = Dir(P("new")).RemoveDir();
    QVERIFY(!full.Check());
    QVERIFY(full.IsCode(374));
    Error missing = Dir(P("gone")).RemoveDir();
    QVERIFY(!missing.Check());
    QVERIFY(missing.IsCode(373));

    // The file keeps x and new alive, while the empty y beside it must go. The call still counts
    // as failed, since part of the tree remains.
    WriteFile(P("new/x/keep.txt"));
    Error kept = Dir(P("new")).RemoveEmptyTree(true);
    QVERIFY(!kept.Check());
    QVERIFY(QFileInfo::exists(P("new/x/keep.txt")));
    QVERIFY(!QFileInfo::exists(P("new/x/y")));
    QVERIFY(Dir::RemoveRecursively(P("new")).Check());
    QVERIFY(!QFileInfo::exists(P("new")));
  }

  // Built from a folder path and a name: one "/" between the two whatever
  // the folder ends with; an empty folder is the working folder.
  void filePathFromFolderAndName_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("full");  // "." stands for the working folder
    QTest::newRow("folder without slash") << "/srv/pics" << "a.png" << "/srv/pics/a.png";
    QTest::newRow("folder with slash") << "/srv/pics/" << "a.png" << "/srv/pics/a.png";
    QTest::newRow("name with slash") << "/srv/pics" << "/a.png" << "/srv/pics/a.png";
    QTest::newRow("both with slash") << "/srv/pics/" << "/a.png" << "/srv/pics/a.png";
    QTest::newRow("levels in the name") << "/srv" << "pics/2026/a.png" << "/srv/pics/2026/a.png";
    QTest::newRow("root") << "/" << "a.png" << "/a.png";
    QTest::newRow("empty name") << "/srv/pics" << "" << "/srv/pics";
    QTest::newRow("empty name, slash") << "/srv/pics/" << "" << "/srv/pics";
    QTest::newRow("empty folder") << "" << "a.png" << "./a.png";
    QTest::newRow("relative folder") << "pics" << "a.png" << "./pics/a.png";
    QTest::newRow("both empty") << "" << "" << ".";
  }
  void filePathFromFolderAndName() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, full);
    const String cwd(QDir::currentPath());
    // Turns the table's short form into a real path: mid(1) drops the dot and keeps the slash, so
    // "./a.png" becomes the working folder followed by "/a.png".
    if (full == ".") full = cwd;
    else if (full.startsWith("./")) full = cwd + full.mid(1);
    const FilePath path(folder, name);
    // The name is kept just as given, with its leading slash or levels; slashes are put right in
    // FullPath.
    QCOMPARE(path.name, String(name));
    QCOMPARE(path.FullPath(), String(full));
    const FilePath copy = path;
    QCOMPARE(copy.FullPath(), String(full));
  }

  void filePathMakesEachLevel() {
    FilePath chain;
    chain.folder.SetPath(tmp->path());
    chain.name = "one/two/three";
    QCOMPARE(chain.FullPath(), String(QDir(tmp->path()).absolutePath() + "/one/two/three"));
    QVERIFY(chain.MakePath().Check());
    QVERIFY(QFileInfo(P("one/two/three")).isDir());
    // Folders that are already there are no error, unlike with MakeDir.
    QVERIFY(chain.MakePath().Check());

    // MakePath creates the levels in the name but not the folder they start from; when that is
    // missing it fails with 358.
    FilePath orphan;
    orphan.folder.SetPath(P("gone"));
    orphan.name = "x";
    Error e = orphan.MakePath();
    QVERIFY(!e.Check());
    QVERIFY(e.IsCode(358));

    FilePath parsed;
    // Splits at the last slash, even though the last part is itself a folder here.
    parsed.FromPath(P("one/two"));
    QCOMPARE(parsed.name, String("two"));
    QCOMPARE(parsed.folder.AbsolutePath(), String(QDir(P("one")).absolutePath()));
  }

  // CopyDir makes the destination equal to the source, so old.txt has to disappear. CopyTree,
  // tested further down, merges and leaves other files alone.
  void copyDirReplacesTheDestination() {
    WriteFile(P("src/a.txt"), "A");
    WriteFile(P("src/deep/b.txt"), "B");
    WriteFile(P("dst/old.txt"), "old");
    QVERIFY(Dir(P("src")).CopyDir(P("dst")).Check());
    QCOMPARE(ReadFile(P("dst/a.txt")), QByteArray("A"));
    QCOMPARE(ReadFile(P("dst/deep/b.txt")), QByteArray("B"));
    QVERIFY(!QFileInfo::exists(P("dst/old.txt")));
  }

  void copyDirRefusesItsOwnTree_data() {
    QTest::addColumn<QString>("destination");
    QTest::newRow("itself") << "src";
    QTest::newRow("its own sub-folder") << "src/deep/copy";
    // The source lies inside this destination, so clearing the destination first would delete what
    // is to be copied.
    QTest::newRow("a folder holding it") << ".";
  }
  void copyDirRefusesItsOwnTree() {
    QFETCH(QString, destination);
    WriteFile(P("src/a.txt"), "A");
    WriteFile(P("src/deep/b.txt"), "B");
    Error e = Dir(P("src")).CopyDir(P(destination));
    QVERIFY(!e.Check());
    QVERIFY(e.IsCode(367));
    QCOMPARE(ReadFile(P("src/a.txt")), QByteArray("A"));
    QCOMPARE(ReadFile(P("src/deep/b.txt")), QByteArray("B"));
    // The refusal has to come before anything is created, or a started copy would be left inside
    // the source.
    QVERIFY(!QFileInfo::exists(P("src/deep/copy")));
  }

  void copyTreeMovesFiles() {
    WriteFile(P("src/a.txt"), "A");
    WriteFile(P("src/sub/b.txt"), "B");
    WriteFile(P("dst/keep.txt"), "K");
    // With move set, a source file is removed once it has been copied; what was already in the
    // destination stays.
    FSParms parms;
    parms.move = true;
    QVERIFY(Dir(P("src")).CopyTree(P("dst"), parms).Check());
    QCOMPARE(ReadFile(P("dst/a.txt")), QByteArray("A"));
    QCOMPARE(ReadFile(P("dst/sub/b.txt")), QByteArray("B"));
    QCOMPARE(ReadFile(P("dst/keep.txt")), QByteArray("K"));
    QVERIFY(!QFileInfo::exists(P("src/a.txt")));
    QVERIFY(!QFileInfo::exists(P("src/sub/b.txt")));
  }

  void moveThatCannotCopyKeepsTheSource() {
    WriteFile(P("src/a.txt"), "A");
    WriteFile(P("src/b.txt"), "B");
    // The folder named a.txt blocks that one file. Its source must survive, as it is the sole
    // copy, and b.txt must still be moved whichever file comes first.
    QVERIFY(QDir().mkpath(P("dst/a.txt")));  // a folder where the copy must go
    FSParms parms;
    parms.move = true;
    Error e = Dir(P("src")).CopyTree(P("dst"), parms);
    QVERIFY(!e.Check());
    QVERIFY(e.IsCode(367));
    QCOMPARE(ReadFile(P("src/a.txt")), QByteArray("A"));
    QCOMPARE(ReadFile(P("dst/b.txt")), QByteArray("B"));
    QVERIFY(!QFileInfo::exists(P("src/b.txt")));
  }

  // With move set, a file copied onto itself and then removed would be lost, so these destinations
  // have to be refused before the first file is touched.
  void copyTreeRefusesItsOwnTree_data() {
    QTest::addColumn<QString>("destination");
    QTest::newRow("itself") << "src";
    QTest::newRow("its own sub-folder") << "src/sub";
  }
  void copyTreeRefusesItsOwnTree() {
    QFETCH(QString, destination);
    WriteFile(P("src/a.txt"), "A");
    WriteFile(P("src/sub/b.txt"), "B");
    FSParms parms;
    parms.move = true;
    Error e = Dir(P("src")).CopyTree(P(destination), parms);
    QVERIFY(!e.Check());
    QVERIFY(e.IsCode(367));
    QCOMPARE(ReadFile(P("src/a.txt")), QByteArray("A"));
    QCOMPARE(ReadFile(P("src/sub/b.txt")), QByteArray("B"));
  }

  void writability() {
    Dir dir(tmp->path());
    QVERIFY(dir.IsWritable());
    QCOMPARE(dir.EntryCount(), 2);  // "." and ".." only: the probe is gone
    // Asking about a missing folder answers no and must not create it.
    QVERIFY(!Dir(P("gone")).IsWritable());
    QVERIFY(!QFileInfo::exists(P("gone")));
  }

  void uniqueName() {
    Dir dir(tmp->path());
    // Numbers start at 0 and the first free one is taken. Files and folders both occupy a name, so
    // after the next two lines the answer is 2.
    QCOMPARE(dir.UniqueName("temporary", "tmp"), String("temporary0.tmp"));
    WriteFile(P("temporary0.tmp"));
    QVERIFY(QDir().mkpath(P("temporary1.tmp")));
    QCOMPARE(dir.UniqueName("temporary", "tmp"), String("temporary2.tmp"));
    // A flag lets one kind of existing entry count as free. Number 0 is a file and number 1 a
    // folder, so reuseWritableFile stops at 0 and reuseWritableFolder passes over 0 and stops at
    // 1.
    FSParms reuse;
    reuse.reuseWritableFile = true;
    QCOMPARE(dir.UniqueName("temporary", "tmp", reuse), String("temporary0.tmp"));
    FSParms reuseFolder;
    reuseFolder.reuseWritableFolder = true;
    QCOMPARE(dir.UniqueName("temporary", "tmp", reuseFolder), String("temporary1.tmp"));
  }

  void nextNumberedName() {
    Dir dir(tmp->path());
    QCOMPARE(dir.NextNumberedName("img", "png", 4), String("img0001"));
    // The next number is the highest one plus 1: 7 and 12 give 13, and the gap at 8 is not filled.
    // "imgx" has no number and is ignored.
    WriteFile(P("img0007.png"));
    WriteFile(P("img0012.png"));
    WriteFile(P("imgx.png"));
    String last;
    QCOMPARE(dir.NextNumberedName("img", "png", 4, &last), String("img0013"));
    QCOMPARE(last, String(dir.absoluteFilePath("img0012.png")));
    // An empty extension counts files of every extension, so the .jpg with 13 leads to 14.
    WriteFile(P("img0013.jpg"));
    QCOMPARE(dir.NextNumberedName("img", "", 4), String("img0014"));
  }
};

ZE4_TEST(TestDir)
#include "test_Dir.moc"
