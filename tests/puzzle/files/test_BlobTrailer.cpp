/*
 * Checks how BagFile reads and rewrites the blobs kept at the end of a puzzle file, against files
 * put together byte by byte here. WithTrailer builds a sound file; Patched, often with EntryField,
 * spoils chosen bytes of it. A test writes such bytes to a path in a temporary folder, opens a
 * BagFile on it and compares what the bag reports, or what the folder holds once the bag is closed
 * or gone. FailingBag adds a write error at a chosen point of a rewrite.
 */
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "puzzle/files/BagFile.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/GameStartKit.h"

namespace {

// One blob of an expected file. Read from the end, the byte before an entry is either the type of
// the entry before it or the 0 that closes the blobs, so a blob of type 0 would end the table
// early.
struct Blob {
  quint8 type;
  QByteArray bytes;
};

// Writes the highest byte first: 1000 is 0x3E8 and gives 00 00 03 E8. The shift works on the
// unsigned value, so a negative number keeps its bit pattern and -1 gives FF FF FF FF.
void Int32(QByteArray& out, qint32 v) {
  for (int i = 3; i >= 0; --i) out.append(char((quint32(v) >> (8 * i)) & 0xFF));
}

// A file as the trailer's layout has it: content, blobs back to back, a 0,
// one entry per blob in the same order, the marker.
QByteArray WithTrailer(const QByteArray& content, const QList<Blob>& blobs) {
  QByteArray out = content;
  QList<qint32> offsets;
  for (const Blob& blob : blobs) {
    // Taken before the append, so it is where the blob starts, counted from the first byte of the
    // file. Behind 1000 bytes of content, blobs of 100 and 50 bytes get the offsets 1000 and 1100.
    offsets << qint32(out.size());
    out.append(blob.bytes);
  }
  out.append('\0');
  for (int i = 0; i < blobs.size(); ++i) {
    // An entry takes 9 bytes: the length at 0, the offset at 4, the type at 8. EntryField and the
    // sums in the tests rest on these places, so a change here must be made there too.
    Int32(out, qint32(blobs[i].bytes.size()));
    Int32(out, offsets[i]);
    out.append(char(blobs[i].type));
  }
  out.append("##bag##");
  return out;
}

// Only the letters a to z, over and over, so the content itself never holds a 0 or the marker and
// cannot be taken for a part of the trailer.
QByteArray Content(int n) {
  QByteArray bytes;
  for (int i = 0; i < n; ++i) bytes.append(char('a' + i % 26));
  return bytes;
}

QByteArray Filled(int n, char c) { return QByteArray(n, c); }

// The byte at an entry's field, counted from the first entry of the table.
int EntryField(const QByteArray& file, int entries, int entry, int field) {
  // Counts back from the end: 7 bytes of marker, then 9 for each entry. For a file of 1176 bytes
  // with two entries, the offset field of entry 1 is at 1176 - 7 - 18 + 9 + 4 = 1164.
  return file.size() - 7 - 9 * entries + 9 * entry + field;
}

// Overwrites as many bytes as it puts in, so a patch that lies inside the array leaves the size
// and all other positions as they were. The array comes in by value, which keeps the caller's
// sound file for the next row.
QByteArray Patched(QByteArray bytes, int at, const QByteArray& with) {
  bytes.replace(at, with.size(), with);
  return bytes;
}

QByteArray Int32Bytes(qint32 v) {
  QByteArray out;
  Int32(out, v);
  return out;
}

// Fails the n-th write of a rewrite (counted from 0).
class FailingBag : public BagFile {
 public:
  FailingBag(const String& path, int failAt) : BagFile(path, true), failAt(failAt) {}
  int writes = 0;

 protected:
  Error WriteOut(File& out, const char* data, qint64 length) override {
    // The count goes up whether or not the write fails, so the number matches failAt just once and
    // later writes go through. The test reads the count to see how far the rewrite came.
    if (writes++ == failAt) return Error(360, "injected");
    return BagFile::WriteOut(out, data, length);
  }

 private:
  int failAt;
};

}  // namespace

// Runs all tests on one path in one temporary folder, which lives as long as the test object. init
// clears the folder between tests and data rows, so what Entries finds was put there by the row
// being run.
class TestBlobTrailer : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  std::unique_ptr<startkit::ReportScope> reports;
  QString Path() const { return dir.filePath("game.KwzlPuzzle"); }
  // Hidden files are listed as well, so a temporary file with a leading dot would not go
  // unnoticed.
  QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

 private slots:
  void init() {
    reports = std::make_unique<startkit::ReportScope>();
    for (const QString& name : Entries()) QFile::remove(dir.filePath(name));
  }
  void cleanup() { reports.reset(); }

  // What the reader finds: the types in the order read (the last blob in
  // the file first), and where the content ends.
  void reading_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("types");
    QTest::addColumn<qint64>("dataEnd");
    QTest::addColumn<bool>("damaged");
    const QByteArray content = Content(1000);
    // The numbers in the rows below follow from this file: blobs at 1000 and 1100, the closing 0
    // at 1150, entries at 1151 and 1160, the marker at 1169, 1176 bytes in all.
    const QByteArray two = WithTrailer(content, {{105, Filled(100, 'T')}, {108, Filled(50, 'L')}});
    const QByteArray one = WithTrailer(Content(40), {{105, "jpeg"}});

    QTest::newRow("6 bytes") << QByteArray("abcdef") << QByteArray() << qint64(6) << false;
    QTest::newRow("no marker") << content << QByteArray() << qint64(1000) << false;
    QTest::newRow("only the marker") << QByteArray("##bag##") << QByteArray() << qint64(7) << true;
    QTest::newRow("one blob") << one << QByteArray("\x69") << qint64(40) << false;
    // 0x6C is 108 and 0x69 is 105: the blob written last comes first in the reader's order.
    QTest::newRow("two blobs behind 1000 bytes") << two << QByteArray("\x6C\x69") << qint64(1000) << false;
    QTest::newRow("an empty blob") << WithTrailer(content, {{105, QByteArray()}}) << QByteArray("\x69")
                                   << qint64(1000) << false;
    QTest::newRow("blobs behind no content") << WithTrailer(QByteArray(), {{105, "x"}}) << QByteArray("\x69")
                                             << qint64(0) << false;

    // Damaged: nothing is kept and the content runs to the file's end.
    const qint64 twoSize = two.size();
    QTest::newRow("marker without entry") << content + QByteArray(1, '\0') + "##bag##" << QByteArray()
                                          << qint64(1008) << true;
    // Entry 1 is the last in the table and describes the blob next to the closing 0. Spoiling it
    // costs both blobs, not just its own.
    QTest::newRow("negative length") << Patched(two, EntryField(two, 2, 1, 0), Int32Bytes(-1)) << QByteArray()
                                     << twoSize << true;
    QTest::newRow("length past the file") << Patched(two, EntryField(two, 2, 1, 0), Int32Bytes(0x7FFFFFF0))
                                          << QByteArray() << twoSize << true;
    QTest::newRow("negative offset") << Patched(two, EntryField(two, 2, 1, 4), Int32Bytes(-50)) << QByteArray()
                                     << twoSize << true;
    QTest::newRow("offset past the file") << Patched(two, EntryField(two, 2, 1, 4), Int32Bytes(0x7FFFFFFF))
                                          << QByteArray() << twoSize << true;
    // 1110 plus the length of 50 ends at 1160, past the closing 0 at 1150, so the blob would reach
    // into the table.
    QTest::newRow("blob over the table") << Patched(two, EntryField(two, 2, 1, 4), Int32Bytes(1110))
                                         << QByteArray() << twoSize << true;
    // 999 plus 100 ends at 1099, one byte short of the next blob at 1100.
    QTest::newRow("blobs not back to back")
        << Patched(two, EntryField(two, 2, 0, 4), Int32Bytes(999)) << QByteArray() << twoSize << true;
    // 1000 plus 90 ends at 1090, which leaves a gap of 10 bytes before the next blob.
    QTest::newRow("first length too short") << Patched(two, EntryField(two, 2, 0, 0), Int32Bytes(90))
                                            << QByteArray() << twoSize << true;
    QTest::newRow("terminator not 0") << Patched(two, 1150, QByteArray(1, '\x01')) << QByteArray() << twoSize
                                      << true;
    QTest::newRow("type 0 in the last entry") << Patched(two, EntryField(two, 2, 1, 8), QByteArray(1, '\0'))
                                              << QByteArray() << twoSize << true;
    QTest::newRow("a byte more before the marker")
        << two.left(two.size() - 7) + "x##bag##" << QByteArray() << twoSize + 1 << true;
    // Without its entry the first blob is content like any other byte.
    QTest::newRow("the first entry gone") << two.left(1151) + two.mid(1160) << QByteArray("\x6C") << qint64(1100)
                                          << false;
  }
  void reading() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, types);
    QFETCH(qint64, dataEnd);
    QFETCH(bool, damaged);
    ze4test::WriteFile(Path(), file);
    BagFile bag(Path(), false);
    QVERIFY(!bag.OpenFailed());
    QCOMPARE(bag.Status().IsCode(BagFile::ErrDamagedBag), damaged);
    QCOMPARE(bag.DataEnd(), dataEnd);
    QByteArray found;
    for (int i = 0; i < bag.BlobCount(); ++i) found.append(char(bag.TypeAt(i)));
    QCOMPARE(found, types);
  }

  void blobsReadBack() {
    ze4test::WriteFile(Path(), WithTrailer(Content(30), {{105, "thumb"}, {108, "a\nb"}}));
    BagFile bag(Path(), false);
    ByteArray bytes;
    QVERIFY(bag.ReadBlob(105, bytes).Check());
    QCOMPARE(QByteArray(bytes), QByteArray("thumb"));
    QVERIFY(bag.ReadBlob(108, bytes).Check());
    QCOMPARE(QByteArray(bytes), QByteArray("a\nb"));
    // Asking for a type that the file does not have is no error. The array still holds the last
    // blob from the line above, so it must come back emptied.
    QVERIFY(bag.ReadBlob(7, bytes).Check());
    QVERIFY(bytes.isEmpty());
  }

  // Every byte of the table spoilt and every length of the file: the reader
  // keeps only what lies inside the file, between the content and the table.
  void anySpoiltTrailerStaysInside() {
    const QByteArray good = WithTrailer(Content(64), {{105, Filled(20, 'T')}, {108, Filled(9, 'L')}, {3, "z"}});
    // 20 + 9 + 1 bytes of blobs follow the content, so this is the place of the closing 0. The
    // patches start there and run through the entries and the marker.
    const int tableStart = 64 + 30;
    QList<QByteArray> files;
    // One byte is changed at a time, and none of the five values is a type used here. No type can
    // then appear twice, which lets the check below read each blob by its type.
    for (int at = tableStart; at < good.size(); ++at)
      for (char value : {char(0), char(1), char(0x7F), char(0x80), char(0xFF)}) files << Patched(good, at, QByteArray(1, value));
    for (int n = 0; n <= good.size(); ++n) files << good.left(n) << good.right(n);
    for (const QByteArray& file : files) {
      ze4test::WriteFile(Path(), file);
      BagFile bag(Path(), false);
      QVERIFY(bag.DataEnd() >= 0 && bag.DataEnd() <= file.size());
      qint64 end = bag.DataEnd();
      // The highest index is the blob that comes first in the file. Going down from it, each blob
      // must start where the one before ended, beginning at the end of the content.
      for (int i = bag.BlobCount() - 1; i >= 0; --i) {
        QCOMPARE(qint64(bag.OffsetAt(i)), end);
        end += bag.LengthAt(i);
        ByteArray bytes;
        QVERIFY(bag.ReadBlob(bag.TypeAt(i), bytes).Check());
        QCOMPARE(QByteArray(bytes), file.mid(bag.OffsetAt(i), bag.LengthAt(i)));
      }
      // Behind the last blob come the closing 0, 9 bytes for each entry and 7 of marker, and
      // together they must reach exactly the end of the file. Without blobs the whole file is
      // content.
      if (bag.BlobCount() > 0) QCOMPARE(end + 1 + 9 * bag.BlobCount() + 7, qint64(file.size()));
      else QCOMPARE(bag.DataEnd(), qint64(file.size()));
    }
  }

  // Writing: the file's own content never changes, and the result is the
  // layout byte for byte.
  void writing_data() {
    QTest::addColumn<QByteArray>("before");
    // A 0 here or in putType means that the step is left out of the row.
    QTest::addColumn<int>("removeType");
    QTest::addColumn<int>("putType");
    QTest::addColumn<QByteArray>("putBytes");
    QTest::addColumn<QByteArray>("after");
    const QByteArray content = Content(200);
    QTest::newRow("put into a file without trailer")
        << content << 0 << 105 << QByteArray("jpeg") << WithTrailer(content, {{105, "jpeg"}});
    QTest::newRow("remove the only blob") << WithTrailer(content, {{105, "jpeg"}}) << 105 << 0 << QByteArray()
                                          << content;
    QTest::newRow("replace a blob")
        << WithTrailer(content, {{105, "old thumbnail"}, {108, "labels"}}) << 0 << 105 << QByteArray("new")
        << WithTrailer(content, {{108, "labels"}, {105, "new"}});
    QTest::newRow("add a second blob") << WithTrailer(content, {{105, "jpeg"}}) << 0 << 108
                                       << QByteArray("one\ntwo") << WithTrailer(content, {{105, "jpeg"}, {108, "one\ntwo"}});
    QTest::newRow("remove one of two") << WithTrailer(content, {{105, "jpeg"}, {108, "labels"}}) << 105 << 0
                                       << QByteArray() << WithTrailer(content, {{108, "labels"}});
    QTest::newRow("remove a missing blob") << content << 105 << 0 << QByteArray() << content;
    // A type listed twice: the put or the remove takes both entries, so the
    // one left over can never be read in place of the new blob, or bring a
    // removed one back.
    const QByteArray twice = WithTrailer(content, {{105, "jpeg"}, {108, "old one"}, {108, "old two"}});
    // The result is compared byte for byte, so the order of the blobs counts too. Here the new
    // blob stands before the one that was kept, while in the row that replaces a single blob it
    // stands behind.
    QTest::newRow("replace a blob listed twice")
        << twice << 0 << 108 << QByteArray("new") << WithTrailer(content, {{108, "new"}, {105, "jpeg"}});
    QTest::newRow("remove a blob listed twice") << twice << 108 << 0 << QByteArray()
                                                << WithTrailer(content, {{105, "jpeg"}});
    // A damaged trailer counts as content: the new trailer goes behind it.
    const QByteArray damaged = content + QByteArray(1, '\0') + "##bag##";
    QTest::newRow("put behind a damaged trailer")
        << damaged << 0 << 105 << QByteArray("jpeg") << WithTrailer(damaged, {{105, "jpeg"}});
  }
  void writing() {
    QFETCH(QByteArray, before);
    QFETCH(int, removeType);
    QFETCH(int, putType);
    QFETCH(QByteArray, putBytes);
    QFETCH(QByteArray, after);
    ze4test::WriteFile(Path(), before);
    {
      BagFile bag(Path(), true);
      if (removeType) QVERIFY(bag.RemoveBlob(quint8(removeType)).Check());
      if (putType) QVERIFY(bag.PutBlob(quint8(putType), putBytes).Check());
      // This holds for the row that removes a missing blob as well: the remove marks the bag as
      // modified, and the rewrite then gives the same bytes.
      QVERIFY(bag.IsModified());
      QVERIFY(bag.Close().Check());
    }
    QCOMPARE(ze4test::ReadFile(Path()), after);
    QCOMPARE(Entries(), QStringList{"game.KwzlPuzzle"});
    QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
  }

  // The destructor writes what was left pending; a written bag reads back
  // from the open file as well.
  void pendingBlobsAreWrittenAtTheEnd() {
    const QByteArray content = Content(10);
    ze4test::WriteFile(Path(), content);
    {
      BagFile bag(Path(), true);
      QVERIFY(bag.PutBlob(105, QByteArray("abc")).Check());
      QVERIFY(bag.WriteBag().Check());
      QVERIFY(!bag.IsModified());
      ByteArray bytes;
      QVERIFY(bag.ReadBlob(105, bytes).Check());
      QCOMPARE(QByteArray(bytes), QByteArray("abc"));
      // Put after the write and left pending on purpose: no call writes it before the scope ends,
      // so it can reach the file only through the destructor.
      QVERIFY(bag.PutBlob(108, QByteArray("labels")).Check());
    }
    QCOMPARE(ze4test::ReadFile(Path()), WithTrailer(content, {{105, "abc"}, {108, "labels"}}));
  }

  // A rewrite that fails at any write leaves the old file as it was, and no
  // temporary file.
  void aFailedWriteKeepsTheFile() {
    const QByteArray before = WithTrailer(Content(300), {{105, "thumbnail"}});
    for (int failAt = 0; failAt < 2; ++failAt) {
      ze4test::WriteFile(Path(), before);
      FailingBag bag(Path(), failAt);
      // The checks below run while the bag still exists. Once the FailingBag part is destroyed, a
      // write from the base destructor goes to BagFile::WriteOut and is no longer failed; the next
      // round therefore starts by writing the old file again.
      QVERIFY(bag.PutBlob(108, QByteArray("labels")).Check());
      const Error e = bag.WriteBag();
      QVERIFY(e.IsCode(BagFile::ErrBagWrite));
      // One more than failAt means that the rewrite stopped at the failed write and did not try
      // again.
      QCOMPARE(bag.writes, failAt + 1);
      QCOMPARE(ze4test::ReadFile(Path()), before);
      QCOMPARE(Entries(), QStringList{"game.KwzlPuzzle"});
    }
  }

  // A missing file is not created, opened for writing or only for reading;
  // every operation names it, and the bag going away writes nothing.
  void aFileThatDidNotOpen_data() {
    QTest::addColumn<bool>("writable");
    QTest::newRow("for writing") << true;
    QTest::newRow("read-only") << false;
  }
  void aFileThatDidNotOpen() {
    QFETCH(bool, writable);
    const QString missing = dir.filePath("gone.KwzlPuzzle");
    BagFile bag(missing, writable);
    QVERIFY(bag.OpenFailed());
    QVERIFY(!bag.Status().IsOk());
    ByteArray bytes;
    const Error put = bag.PutBlob(105, QByteArray("x"));
    const Error read = bag.ReadBlob(105, bytes);
    const Error removed = bag.RemoveBlob(105);
    QVERIFY(put.IsCode(360));
    QVERIFY(read.IsCode(361));
    QVERIFY(removed.IsCode(360));
    QVERIFY(put.Detail().Contains("gone.KwzlPuzzle"));
    QVERIFY(bag.WriteBag().IsCode(360));
    QVERIFY(!QFile::exists(missing));
  }

  // Read-only bags never write.
  void aReadOnlyBagRefusesToWrite() {
    const QByteArray before = Content(20);
    ze4test::WriteFile(Path(), before);
    {
      BagFile bag(Path(), false);
      // The put succeeds because it changes only the bag in memory; the refusal comes with
      // WriteBag. The file is compared after the scope, so the destructor has had its turn with
      // the pending blob too.
      QVERIFY(bag.PutBlob(105, QByteArray("x")).Check());
      QVERIFY(bag.WriteBag().IsCode(360));
    }
    QCOMPARE(ze4test::ReadFile(Path()), before);
  }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file: the code
// that moc generates for it has to be compiled where the class is visible.
ZE4_TEST(TestBlobTrailer)
#include "test_BlobTrailer.moc"
