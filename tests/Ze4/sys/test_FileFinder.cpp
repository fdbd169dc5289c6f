/*
 * Runs a file finder over a small folder tree that init builds afresh for each test and data row.
 * The tree holds traps for the search: a folder named like a picture, a link to a picture, and
 * nested folders whose names match no picture pattern. The tests compare listing, recursive
 * search, folder counting and copying by date against names relative to the root. Where a test
 * does not check the order of the results, it sorts them first.
 */
#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/sys/FileFinder.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"

using ze4test::WriteFile;

namespace {

// Makes the paths relative to the root, so expected lists need not know the temporary folder's
// name.
QStringList Relative(const ArrayP<String>& paths, const QString& root) {
  QStringList out;
  const QDir base(root);
  for (int i = 0; i < paths.Count(); ++i) out << base.relativeFilePath(*paths.At(i));
  return out;
}

// Keeps just the latest report, so a test sees the final state of the progress and not its course.
class Progress : public ProgressReceiver {
 public:
  void SetFractionText(float value, const String& text) override {
    last = text;
    lastValue = value;
  }
  void Refresh() override {}
  String last;
  float lastValue = 0;
};

}  // namespace

class TestFileFinder : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<QTemporaryDir> tmp;
  QString root;
  QString P(const QString& rel) const { return tmp->filePath(rel); }

 private slots:
  void init() {
    // Replacing the old object deletes its folder with everything in it, so no test sees files
    // left by another.
    tmp.reset(new QTemporaryDir);
    root = QDir(tmp->path()).absolutePath();
    // a.jpg, b.png, c.txt, a folder named d.png, a link, and two levels below.
    WriteFile(P("a.jpg"));
    WriteFile(P("b.png"));
    WriteFile(P("c.txt"));
    WriteFile(P("d.png/e.png"));
    WriteFile(P("sub/f.png"));
    WriteFile(P("sub/deep/g.png"));
    WriteFile(P("sub/deep/deeper/h.txt"));
    QVERIFY(QFile::link(P("b.png"), P("link.png")));
  }

  void findFiles_data() {
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QStringList>("names");
    // The folder d.png and the link link.png match the pattern too, but neither is listed as a
    // file.
    QTest::newRow("two patterns") << "*.jpg|*.png" << QStringList{"a.jpg", "b.png"};
    QTest::newRow("all") << "" << QStringList{"a.jpg", "b.png", "c.txt"};
    QTest::newRow("letter case counts") << "*.PNG" << QStringList{};
  }
  void findFiles() {
    QFETCH(QString, patterns);
    QFETCH(QStringList, names);
    FileFinder finder(root, patterns, QDir::Name);
    QStringList found;
    // The loop has no step of its own: InfoAt moves pos on to the next entry, so it must be called
    // exactly once per round.
    for (IterPos pos(&finder); !finder.IsEnd(pos);) found << finder.InfoAt(pos).FileName();
    QCOMPARE(found, names);
    if (!names.isEmpty()) QCOMPARE(finder.PathAt(0), String(root + "/" + names.first()));
  }

  void findDirsMatchesFolderNames() {
    FileFinder finder(root);
    QCOMPARE(finder.FindDirs("", QDir::Name), 2);
    // The second search adds to the 2 folders already held instead of replacing them, so d.png
    // appears again at index 2.
    QCOMPARE(finder.FindDirs("*.png", QDir::Name), 3);  // names add up
    QCOMPARE(finder.NameAt(2), QString("d.png"));
    finder.Clear();
    QCOMPARE(finder.Count(), 0);
  }

  void findRecursiveDescendsOnlyIntoMatchingFolders() {
    ArrayP<String> results;
    Progress progress;
    FSParms parms;
    parms.results = &results;
    parms.patterns = "*.png";
    parms.recursive = true;
    parms.progress = &progress;
    QCOMPARE(FileFinder(root).FindRecursive(parms), 2);
    QStringList found = Relative(results, root);
    found.sort();
    // The pattern applies to folders as well: d.png is entered, but sub is not, so sub/f.png and
    // sub/deep/g.png are missing.
    QCOMPARE(found, (QStringList{"b.png", "d.png/e.png"}));
    // The last value reported equals the number of matches.
    QCOMPARE(progress.lastValue, 2.0f);

    ArrayP<String> folders;
    FSParms only;
    only.results = &folders;
    only.foldersOnly = true;
    only.recursive = true;
    FileFinder(root).FindRecursive(only);
    found = Relative(folders, root);
    found.sort();
    QCOMPARE(found, (QStringList{"d.png", "sub", "sub/deep", "sub/deep/deeper"}));
  }

  void collectFilesPutsAFoldersFilesFirst() {
    ArrayP<String> paths;
    FileFinder finder(root);
    // Unlike FindRecursive above, this enters deep although its name does not match the pattern.
    QCOMPARE(finder.CollectFiles(P("sub"), paths, "*.png"), 2);
    // Not sorted first, because the order is what is being tested.
    QCOMPARE(Relative(paths, root), (QStringList{"sub/f.png", "sub/deep/g.png"}));
  }

  void collectDirs_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("folders");
    // The limit counts levels below the first: 0 is taken as no limit, and 1 gives the root's
    // folders and those directly inside them.
    QTest::newRow("limit 1 gives two levels") << 1 << QStringList{"d.png", "sub", "sub/deep"};
    QTest::newRow("no limit") << 0 << QStringList{"d.png", "sub", "sub/deep", "sub/deep/deeper"};
  }
  void collectDirs() {
    QFETCH(int, limit);
    QFETCH(QStringList, folders);
    ArrayP<String> paths;
    FileFinder(root).CollectDirs(paths, "", limit);
    QStringList found = Relative(paths, root);
    found.sort();
    QCOMPARE(found, folders);
  }

  void countFolders() {
    FileFinder finder(root);
    QCOMPARE(finder.CountFolders(1), 3);  // d.png, sub, sub/deep
    QCOMPARE(finder.CountFolders(5), 4);
    QCOMPARE(finder.CountFolders(5, String(P("sub") + "|" + P("d.png"))), 2);
    finder.Excluded() << String(P("sub"));
    QCOMPARE(finder.CountFolders(5), 3);  // sub counted, not entered
    // A flag that is set before the call still lets the root's own folders be counted, so a
    // stopped count is a partial number and not 0.
    std::atomic<int> stop{1};
    finder.SetStopFlag(&stop);
    QCOMPARE(finder.CountFolders(5), 2);  // only the root's own
  }

  void parseRoots() {
    ArrayP<String> roots;
    QVERIFY(FileFinder::ParseRoots("/a|/b", roots));
    QCOMPARE(roots.Join(","), String("/a,/b"));
    QVERIFY(FileFinder::ParseRoots("*", roots));
    QVERIFY(roots.Count() > 2);
    // A single path is not accepted as a list of roots.
    QVERIFY(!FileFinder::ParseRoots("/a", roots));
  }

  // Covers the three cases of a target file: a.jpg is newer than the source and stays, c.txt is
  // older and is replaced, and b.png does not exist and is created.
  void copyToDirIfNewer() {
    WriteFile(P("out/a.jpg"), "newer copy");
    WriteFile(P("out/c.txt"), "old");
    QFile old(P("out/c.txt"));
    // setFileTime needs an open file, and ReadWrite opens it without cutting off the content that
    // is compared later.
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    old.close();
    QFile later(P("out/a.jpg"));
    QVERIFY(later.open(QIODevice::ReadWrite));
    QVERIFY(later.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    later.close();

    FileFinder finder(root, "", QDir::Name);
    QVERIFY(finder.CopyToDirIfNewer(P("out")).Check());
    QFile a(P("out/a.jpg")), b(P("out/b.png")), c(P("out/c.txt"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), QByteArray("newer copy"));
    // WriteFile puts "x" into a file when it is given no content, so "x" marks a file copied from
    // the root.
    QCOMPARE(b.readAll(), QByteArray("x"));
    QCOMPARE(c.readAll(), QByteArray("x"));
  }

  void listVolumes() {
    QStringList list{"stale"};
    QCOMPARE(ListVolumes(list), list.size());
    QVERIFY(!list.isEmpty());
    // The entry put in beforehand must be gone, so the list is replaced and not added to.
    QVERIFY(!list.contains("stale"));
  }
};

ZE4_TEST(TestFileFinder)
#include "test_FileFinder.moc"
