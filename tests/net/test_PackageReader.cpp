/*
 * Feeds hand-built containers to PackageReader and compares the files on disk, the returned error
 * and the list of written files. A container is a head name and an entry count, then for each
 * entry its name, its size and its data. Container builds the bytes, Feed hands them over in
 * chunks with the last one marked as the end, and FilesIn reads the folder back. The last test
 * covers a plain download, which goes through a temporary file instead. Each test makes its
 * NetWorld before any reader, since limits and temporary file names are kept in that world's
 * settings.
 */
#include <QtTest/QtTest>

#include "net/CloudParms.h"
#include "net/PackageReader.h"
#include "tests/TestRegistry.h"
#include "tests/net/NetTestKit.h"

namespace {
struct Entry {
  QString name;
  QByteArray data;
};

// The container of the entries; a count other than the number of entries
// when given.
QByteArray Container(const QList<Entry>& entries, int count = INT_MIN,
                     const QByteArray& head = "pk") {
  QByteArray bytes;
  AppendPackageName(bytes, String(QString::fromLatin1(head)));
  // INT_MIN means "not given", which leaves -1 free to be written as a real, wrong count.
  AppendPackageInt(bytes, count == INT_MIN ? entries.size() : count);
  for (const Entry& entry : entries) {
    AppendPackageName(bytes, String(entry.name));
    AppendPackageInt(bytes, entry.data.size());
    bytes += entry.data;
  }
  return bytes;
}

// The reader fed the bytes in pieces cut at the given positions.
Error Feed(PackageReader& reader, const QByteArray& bytes, const QList<int>& cuts) {
  int from = 0;
  Error result;
  QList<int> ends = cuts;
  // The full size is added as the last cut, so the final chunk is sent in every case: cuts {5} on
  // 20 bytes give chunks of 5 and 15, and no cuts give one chunk of 20.
  ends << bytes.size();
  for (int i = 0; i < ends.size(); ++i) {
    const Error e = reader.ReadPackage(bytes.mid(from, ends[i] - from), i + 1 == ends.size());
    // Feeding goes on after a failure, and a later success does not hide it; with several errors
    // the last one is returned.
    if (!e.IsOk()) result = e;
    from = ends[i];
  }
  return result;
}

// Every file below the folder, by relative path, with its content.
QMap<QString, QByteArray> FilesIn(const QString& folder) {
  // The map sorts by name, so its keys come out in alphabetical order whatever order the folder is
  // walked in. Expected name lists must be written in that order.
  QMap<QString, QByteArray> files;
  // Hidden files are included so that a leftover temporary file cannot go unnoticed.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    file.open(QIODevice::ReadOnly);
    files[QDir(folder).relativeFilePath(file.fileName())] = file.readAll();
  }
  return files;
}

const QList<Entry>& ThreeEntries() {
  // The entries cover a plain file, an empty one in a folder, and binary data two folders down.
  // The length 3 is given because the data starts with a zero byte, where a plain literal would
  // end.
  static const QList<Entry> entries = {{"first.kwp", "the first file"},
                                       {"sub/empty.txt", ""},
                                       {"sub/deep/last.bin", QByteArray("\0\1\2", 3)}};
  return entries;
}
}  // namespace

class TestPackageReader : public QObject {
  Q_OBJECT

 private slots:
  // Cut at every position, and cut into single bytes: the same files as one
  // whole chunk.
  void everyCutGivesTheSameFiles() {
    nettest::NetWorld world;
    const QByteArray bytes = Container(ThreeEntries());
    QMap<QString, QByteArray> whole;
    for (const Entry& entry : ThreeEntries()) whole[entry.name] = entry.data;
    QList<QList<int>> cuttings;
    QList<int> everyByte;
    // Positions 0 and size are included, so an empty first chunk and an empty last chunk are tried
    // too.
    for (int at = 0; at <= bytes.size(); ++at) {
      cuttings << QList<int>{at};
      everyByte << at;
    }
    // This cutting sends an empty chunk, then each byte alone, then an empty chunk that carries
    // nothing but the end mark.
    cuttings << everyByte;
    for (const QList<int>& cuts : cuttings) {
      // A new folder for each cutting, so files from an earlier round cannot stand in for missing
      // ones.
      QTemporaryDir dir;
      CloudParms parms(0);
      parms.SetPackageFolder(dir.path());
      PackageReader reader(&parms);
      Error e = Feed(reader, bytes, cuts);
      QVERIFY2(e.IsOk(),
               qPrintable(QString("cut at %1, %2 cuts").arg(cuts.first()).arg(cuts.size())));
      QVERIFY(reader.IsComplete());
      QCOMPARE(FilesIn(dir.path()), whole);
      QCOMPARE(parms.WrittenFiles().Count(), 3);
      // The written files are listed in container order, and an entry without data is listed like
      // the others.
      QCOMPARE(QString(*parms.WrittenFiles().At(1)), dir.filePath("sub/empty.txt"));
    }
  }

  void containersThatAreReadOrRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("detail");
    const QList<Entry> two = {{"a", "1"}, {"b", "22"}};
    // The count decides where reading stops: the third entry is left unread, and that is no error.
    QTest::newRow("count 2, a third entry")
        << Container(two + QList<Entry>{{"c", "333"}}, 2) << QStringList{"a", "b"} << "";
    // No data follows the last entry's size, so the reader must create the file without waiting
    // for more bytes.
    QTest::newRow("ends with an empty entry")
        << Container({{"a", "1"}, {"z", ""}}) << QStringList{"a", "z"} << "";
    QTest::newRow("no entries") << Container({}) << QStringList{} << "";
    QTest::newRow("\"PK\"") << Container(two, INT_MIN, "PK") << QStringList{} << "bad package";
    QTest::newRow("negative count") << Container(two, -1) << QStringList{} << "bad package";
    QTest::newRow("absolute name")
        << Container({{"/tmp/x", "1"}}) << QStringList{} << "bad package";
    // Entries are written as they are read, so "a" is already there when the second name is
    // refused, and it stays.
    QTest::newRow("leaves the folder")
        << Container({{"a", "1"}, {"sub/../../x", "1"}}) << QStringList{"a"} << "bad package";
    // This path would end up inside the folder, yet any ".." part is enough to refuse it.
    QTest::newRow("a \"..\" inside")
        << Container({{"sub/../x", "1"}}) << QStringList{} << "bad package";
    QTest::newRow("empty name") << Container({{"", "1"}}) << QStringList{} << "bad package";
    QByteArray negativeSize;
    AppendPackageName(negativeSize, "pk");
    AppendPackageInt(negativeSize, 1);
    AppendPackageName(negativeSize, "a");
    AppendPackageInt(negativeSize, -5);
    QTest::newRow("negative size") << negativeSize << QStringList{} << "bad package";
    QByteArray tooLarge;
    AppendPackageName(tooLarge, "pk");
    AppendPackageInt(tooLarge, 1);
    AppendPackageName(tooLarge, "a");
    AppendPackageInt(tooLarge, 2000);
    // The size of 2000 is over the limit of 1000 that the test sets. No data is attached, so the
    // refusal comes from the announced size alone.
    QTest::newRow("entry beyond the limit") << tooLarge << QStringList{} << "reply too large";
    // Four bytes of 1 read as the same positive count in either byte order. The name after them
    // runs for 5000 bytes without its closing zero and must be refused rather than collected
    // further.
    QTest::newRow("name without end")
        << QByteArray("pk\0", 3) + QByteArray(4, '\1') + QByteArray(5000, 'n') << QStringList{}
        << "bad package";
  }
  void containersThatAreReadOrRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, written);
    QFETCH(QString, detail);
    nettest::NetWorld world;
    world.Common().setValue("Net/maxEntryBytes", 1000);
    QTemporaryDir dir;
    CloudParms parms(0);
    // The package folder is one level below the temporary one, so "sub/../../x" would land at "x"
    // beside it, where the last check looks.
    parms.SetPackageFolder(dir.filePath("in"));
    PackageReader reader(&parms);
    // The head "pk" and its closing zero take three bytes, so a cut at 5 splits the four-byte
    // count.
    Error e = Feed(reader, bytes, {5});
    if (detail.isEmpty()) {
      QVERIFY(e.IsOk());
      QVERIFY(reader.IsComplete());
    } else {
      QVERIFY(e.IsCode(IdNum(393)));
      QCOMPARE(QString(e.Detail()).trimmed(), detail);
      e.MarkSeen();
    }
    QStringList names = FilesIn(dir.filePath("in")).keys();
    QCOMPARE(names, written);
    QVERIFY(!QFile::exists(dir.filePath("x")));
  }

  // A symbolic link on the way out of the folder is never followed.
  void noEntryGoesThroughALink() {
    nettest::NetWorld world;
    QTemporaryDir dir, elsewhere;
    QVERIFY(QFile::link(elsewhere.path(), dir.filePath("link")));
    CloudParms parms(0);
    parms.SetPackageFolder(dir.path());
    PackageReader reader(&parms);
    Error e = Feed(reader, Container({{"link/x", "1"}}), {});
    QVERIFY(e.IsCode(IdNum(393)));
    e.MarkSeen();
    // The error alone would not prove it: the folder behind the link must also have stayed empty.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
  }

  // A reply cut inside an entry leaves the entries before it and, of that
  // one, neither a half file nor an emptied old one.
  void aCutReplyLeavesNoHalfFile() {
    nettest::NetWorld world;
    QTemporaryDir dir;
    QFile old(dir.filePath("big.bin"));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old content") > 0);
    old.close();
    const QByteArray bytes = Container({{"small", "s"}, {"big.bin", QByteArray(100, 'b')}});
    {
      CloudParms parms(0);
      parms.SetPackageFolder(dir.path());
      PackageReader reader(&parms);
      // Without the last 40 bytes, "small" is whole and 60 of the 100 bytes of "big.bin" have
      // arrived. The end mark is not given; the reader simply goes away at the end of the block.
      QVERIFY(reader.ReadPackage(bytes.left(bytes.size() - 40), false).IsOk());
      QCOMPARE(parms.WrittenFiles().Count(), 1);
    }
    const QMap<QString, QByteArray> files = FilesIn(dir.path());
    // Two names also mean that no temporary file was left in the folder.
    QCOMPARE(files.keys(), (QStringList{"big.bin", "small"}));
    QCOMPARE(files["big.bin"], QByteArray("old content"));
  }

  // A download replaces its file only when whole, through a temporary file
  // of its own that a later start removes if a crash left it behind.
  void aDownloadReplacesItsFileWhenWhole() {
    nettest::NetWorld world;
    QTemporaryDir dir;
    const QString target = dir.filePath("puzzle.kwp");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") > 0);
    old.close();
    // Two downloads of the same target run at once, so each needs a temporary file of its own.
    CloudParms first(0), second(0);
    first.SetPackage(true);
    first.SetDownloadFile(target);
    second.SetPackage(true);
    second.SetDownloadFile(target);
    PackageReader a(&first), b(&second);
    QVERIFY(a.ReadPackage("new ", false).IsOk());
    QVERIFY(b.ReadPackage("other", false).IsOk());
    // The old target plus one temporary file for each reader.
    QCOMPARE(FilesIn(dir.path()).size(), 3);
    QStringList temps;
    // The path of each unfinished download is noted in this settings group, so that a later start
    // can find it.
    world.Common().beginGroup("NetDownloadingTemp");
    for (const QString& key : world.Common().childKeys())
      temps << world.Common().value(key).toString();
    // Keys are relative to the open group, so it is closed before the settings are used again.
    world.Common().endGroup();
    QCOMPARE(temps.size(), 2);
    QVERIFY(temps[0] != temps[1]);
    QVERIFY(QFile::exists(temps[0]) && QFile::exists(temps[1]));
    QCOMPARE(FilesIn(dir.path())["puzzle.kwp"], QByteArray("old"));
    QVERIFY(a.ReadPackage("content", true).IsOk());
    QVERIFY(a.IsRenamed());
    QCOMPARE(FilesIn(dir.path())["puzzle.kwp"], QByteArray("new content"));
    // What the second download left when the program stopped goes at the next start.
    Cloud::RemoveUnfinishedDownloads();
    QCOMPARE(FilesIn(dir.path()).keys(), QStringList{"puzzle.kwp"});
    world.Common().beginGroup("NetDownloadingTemp");
    QVERIFY(world.Common().childKeys().isEmpty());
    world.Common().endGroup();
  }
};

ZE4_TEST(TestPackageReader)
#include "test_PackageReader.moc"
