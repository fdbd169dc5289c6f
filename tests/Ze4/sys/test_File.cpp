/*
 * Exercises File on real files in a temporary folder and checks both the bytes on disk and the
 * error codes and details it returns. The helpers reach the disk through plain QFile, so a mistake
 * in File cannot hide itself by being made once in writing and again in reading. Each test or data
 * row runs between init, which routes error reports into a log, and cleanup, which disarms the
 * write fault, restores the reporter and empties the folder. The tests go from stored layouts
 * through opening, replacing, copying and text reading to write faults, also under several
 * threads.
 */
#include <QtTest/QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <QtCore/QDir>
#include <QtCore/QThread>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>
#include <thread>
#include <QtCore/QTemporaryDir>

#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/sys/File.h"
#include "tests/TestRegistry.h"

namespace {
// The reporter is a plain function without an object of its own, so it reaches the running test's
// log through this pointer. It is set between init and cleanup and null otherwise.
QStringList* reports = nullptr;

// Logs one line per report, the code, a colon, then detail and extra text run together. Detail and
// extra go in with one arg call, so a percent sign followed by a digit inside the detail is not
// taken for a placeholder.
void CaptureReport(ErrorData& record, const String& extra) {
  if (reports)
    reports->append(QString("%1:%2%3").arg(record.Code().Get()).arg(record.Detail(), extra));
  // Set even when no log is attached, so the record counts as reported either way.
  record.SetFlag(ErrorData::Reported);
}

// Reads without going through File. A file that cannot be opened gives an empty array, the same as
// an empty file, so a test that cares about the difference has to check existence as well.
QByteArray Raw(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

// Lays down a fixture without going through File, cutting off what the file held before. A failed
// check returns from this helper alone: the test is marked as failed, but its body runs on.
void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// The code of a result, which counts as looked at.
int CodeOf(Error e) {
  e.MarkSeen();
  // Error is asked about one code at a time, so a code can be recognized here once it is in this
  // list. A test that expects a new code must add it, or it gets -1.
  for (int code :
       {0, 357, 359, 360, 361, 362, 363, 365, 366, 367, 368, 369, 370, 372, 375, 376, 377, 381})
    if (e.IsCode(code)) return code;
  return -1;
}

// Keeps each progress call as a pair, texts and values growing in step, so a test can check how
// often a copy reported as well as what it said.
class ProgressLog : public ProgressReceiver {
 public:
  void SetFractionText(float value, const String& text) override {
    texts << text;
    values << value;
  }
  void Refresh() override {}
  QStringList texts;
  QVector<float> values;
};

// A file whose writes start failing once a byte budget is spent, as a full
// disk would make them.
class FailingFile : public File {
 public:
  FailingFile(const String& path, qint64 budget) : File(path), budget(budget) {}
  Error Write(const void* data, qint64 length) override {
    // A write of exactly the remaining budget still succeeds. With a budget of 4, the 11 bytes of
    // "new content" put "new " into the file and then fail with 360, so the caller is left with a
    // partly written file.
    if (length > budget) {
      File::Write(data, budget);
      // With the budget at zero, each later write of one byte or more fails too, unlike the fault
      // of FailNthWrite, which strikes once.
      budget = 0;
      return Error(360, AbsoluteFilePath());
    }
    budget -= length;
    return File::Write(data, length);
  }

 private:
  qint64 budget;
};
}  // namespace

// The private slots are the tests; a slot with the suffix _data supplies the rows for the slot of
// the same name and is not a test itself. Q_OBJECT in a source file needs the moc include at the
// end of it.
class TestFile : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this before each test function and each data row, so every row starts with an
  // empty log.
  void init() {
    log.clear();
    reports = &log;
    previous = SetErrorReporter(CaptureReport);
    QVERIFY(dir.isValid());
  }
  // Runs after each row, also when a check in it failed and the rest of the test was skipped, so
  // state shared by the whole process is reset here and not at the end of the tests.
  void cleanup() {
    // The armed fault is static and would otherwise hit a write of some later test.
    File::FailNthWrite(0);
    SetErrorReporter(previous);
    reports = nullptr;
    // QTemporaryDir makes its folder once, when the test object is built. The folder is removed
    // with its contents and made again under the same path, so tests may reuse file names and
    // count directory entries.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
  }

  void integersFollowTheByteOrder_data() {
    QTest::addColumn<bool>("little");
    QTest::addColumn<int>("value16");
    QTest::addColumn<int>("value32");
    QTest::addColumn<QByteArray>("stored");
    // The 16-bit value takes the first two bytes, the 32-bit value the next four: 0x1234 is stored
    // as 34 12 and 0x01020304 as 04 03 02 01.
    QTest::newRow("little") << true << 0x1234 << 0x01020304 << QByteArray::fromHex("341204030201");
    QTest::newRow("big") << false << 0x1234 << 0x01020304 << QByteArray::fromHex("123401020304");
    // -2 is 0xfffe in 16 bits and 0xfffffffe in 32, so the low byte fe comes first in both.
    QTest::newRow("negative little") << true << -2 << -2
                                     << QByteArray::fromHex(
                                            "feff"
                                            "feffffff");
    // The lowest value of each width, where nothing but the sign bit is set.
    QTest::newRow("negative big") << false << -32768 << int(0x80000000)
                                  << QByteArray::fromHex(
                                         "8000"
                                         "80000000");
  }
  // Writes both integers, compares the raw bytes with the row, then reads them back with a second
  // File object.
  void integersFollowTheByteOrder() {
    QFETCH(bool, little);
    QFETCH(int, value16);
    QFETCH(int, value32);
    QFETCH(QByteArray, stored);
    const QString path = dir.filePath("ints.bin");
    {
      File f(path);
      // A new File starts out little-endian; the other tests that set no byte order rely on this.
      QVERIFY(f.IsLittleEndian());
      f.SetLittleEndian(little);
      QVERIFY(f.Open(File::ModeReplace).Check());
      QVERIFY(f.WriteInt16(qint16(value16)).Check());
      QVERIFY(f.WriteInt32(value32).Check());
      QVERIFY(f.Close().Check());
    }
    QCOMPARE(Raw(path).toHex(), stored.toHex());
    File f(path);
    // The byte order belongs to the File object and is not stored in the file, so the reader has
    // to be told again.
    f.SetLittleEndian(little);
    QVERIFY(f.Open(File::ModeRead).Check());
    qint16 v16 = 0;
    qint32 v32 = 0;
    QVERIFY(f.ReadInt16(v16).Check());
    QVERIFY(f.ReadInt32(v32).Check());
    QCOMPARE(int(v16), value16);
    QCOMPARE(v32, value32);
    // Two plus four bytes were read, which is the whole file.
    QVERIFY(f.AtEnd());
  }

  // A string is a 16-bit count in the file's byte order and then that many bytes. Latin-1 text is
  // stored with one byte per character; other text is stored wide, as a 0x00 byte, the UTF-16
  // units in the file's byte order and a zero unit.
  void stringLayouts_data() {
    QTest::addColumn<bool>("little");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("wide");
    QTest::newRow("narrow") << true << "abc" << QByteArray::fromHex("0300616263") << 0;
    QTest::newRow("narrow big") << false << "abc" << QByteArray::fromHex("0003616263") << 0;
    QTest::newRow("latin-1 stays narrow")
        << true << QString::fromUtf8("é") << QByteArray::fromHex("0100e9") << 0;
    QTest::newRow("empty") << true << "" << QByteArray::fromHex("0000") << 0;
    // A NUL inside keeps a Latin-1 text narrow, NUL and all.
    QTest::newRow("narrow with a NUL inside")
        << true << QString::fromLatin1("a\0b", 3) << QByteArray::fromHex("0300610062") << 0;
    // Length 5: the 0x00 byte, one unit, the terminator.
    QTest::newRow("wide") << true << QString::fromUtf8("€") << QByteArray::fromHex("050000ac200000")
                          << 1;
    QTest::newRow("wide big") << false << QString::fromUtf8("€")
                              << QByteArray::fromHex("00050020ac0000") << 1;
    // The count covers all that follows it: 1 for the 0x00 byte, 2 times 2 for the units, 2 for
    // the terminator, so 7. One character outside Latin-1 makes the whole text wide, the "a"
    // included.
    QTest::newRow("wide two units")
        << true << QString::fromUtf8("a€") << QByteArray::fromHex("0700006100ac200000") << 1;
  }
  void stringLayouts() {
    QFETCH(bool, little);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QFETCH(int, wide);
    const QString path = dir.filePath("string.bin");
    {
      File f(path);
      f.SetLittleEndian(little);
      QVERIFY(f.Open(File::ModeReplace).Check());
      // Starts at a value that is neither answer, so the check also proves that WriteString sets
      // the flag for narrow text.
      int wroteWide = -1;
      QVERIFY(f.WriteString(text, &wroteWide).Check());
      QCOMPARE(wroteWide, wide);
      QVERIFY(f.WriteByte(0x5a).Check());  // what follows must stay readable
    }
    // The block above has no Close; the test relies on the end of the File's life to put the
    // replacement in place.
    QCOMPARE(Raw(path).toHex(), (stored + "\x5a").toHex());
    File f(path);
    f.SetLittleEndian(little);
    QVERIFY(f.Open(File::ModeRead).Check());
    // Old contents make sure that the read replaces the string, which matters most for the empty
    // row.
    String back = "stale";
    QVERIFY(f.ReadString(back).Check());
    QCOMPARE(QString(back), text);
    // The position must stop right before the 0x5a byte. For wide text this means that the zero
    // unit was consumed although it is not part of the result.
    QCOMPARE(f.Pos(), qint64(stored.size()));
  }

  // After a count of zero there is nothing left, not even a byte that could tell narrow from wide.
  // The read must succeed without touching what lies beyond and without reporting an error.
  void emptyStringAtTheEndOfTheFile() {
    const QString path = dir.filePath("empty.bin");
    Put(path, QByteArray::fromHex("0000"));
    File f(path);
    QVERIFY(f.Open(File::ModeRead).Check());
    String back = "stale";
    QVERIFY(f.ReadString(back).Check());
    QVERIFY(back.isEmpty());
    QCOMPARE(f.Pos(), qint64(2));
    QVERIFY(log.isEmpty());
  }

  // The count is a signed 16-bit number, so 32767 is its limit. Narrow text of 32768 bytes is one
  // too long. Wide text of 16383 units needs 1 + 32766 + 2 = 32769, while 16382 units need exactly
  // 32767 and fit.
  void textTooLongForItsCountIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("narrow") << QString(32768, 'a');
    QTest::newRow("wide") << QString(16383, QChar(0x20ac));
  }
  void textTooLongForItsCountIsRefused() {
    QFETCH(QString, text);
    File f(dir.filePath("long.bin"));
    QVERIFY(f.Open(File::ModeReplace).Check());
    QCOMPARE(CodeOf(f.WriteString(text)), 360);
    // The refusal has to come before the count is written, or a later reader would find a count
    // without its text.
    QCOMPARE(f.Size(), qint64(0));
    // The longest texts the counts can hold still go.
    QVERIFY(f.WriteString(text.left(text.size() - 1)).Check());
  }

  // This layout has no count: 16-bit units run up to a terminator, which the read consumes but
  // leaves out of the text.
  void text16_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("terminator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("endPos");
    // Two units and the terminator make 6 bytes; the trailing ffff must stay unread.
    QTest::newRow("terminated") << QByteArray::fromHex("680069000000ffff") << 0 << "hi"
                                << qint64(6);
    QTest::newRow("own terminator")
        << QByteArray::fromHex("68002e0069") << 0x2e << "h" << qint64(4);
    // The end of the file serves as a terminator and is not an error, so the position ends at 4
    // with both units kept.
    QTest::newRow("no terminator at the end")
        << QByteArray::fromHex("68006900") << 0 << "hi" << qint64(4);
  }
  void text16() {
    QFETCH(QByteArray, stored);
    QFETCH(int, terminator);
    QFETCH(QString, text);
    QFETCH(qint64, endPos);
    const QString path = dir.filePath("text16.bin");
    Put(path, stored);
    File f(path);
    QVERIFY(f.Open(File::ModeRead).Check());
    String back;
    QVERIFY(f.ReadText16(back, quint16(terminator)).Check());
    QCOMPARE(QString(back), text);
    QCOMPARE(f.Pos(), endPos);
  }

  void text16WritesUpToTheFirstZeroUnit() {
    const QString path = dir.filePath("text16.bin");
    {
      File f(path);
      QVERIFY(f.Open(File::ModeReplace).Check());
      // The text is cut at its first zero unit, so the "c" is lost, and the terminator passed in
      // follows directly after "ab".
      QVERIFY(f.WriteText16(QString("ab") + QChar(0) + "c", 0xffff).Check());
    }
    QCOMPARE(Raw(path).toHex(), QByteArray("61006200ffff"));
    File f(path);
    Error e;
    // The File was not opened before: LoadText16 opens and closes it itself and hands its error
    // out through the argument. With no zero unit in the file, the ffff written as a terminator
    // comes back as a part of the text.
    QCOMPARE(QString(f.LoadText16(e)), QString::fromUtf16(u"ab\xffff"));
    QVERIFY(e.Check());
    QVERIFY(!f.IsOpen());
  }

  // Counted bytes use the same signed 16-bit count as strings, so 32768 bytes are refused with
  // 360. The raw bytes compared below show that the refused write left nothing behind, not even
  // its count.
  void countedBytes() {
    const QString path = dir.filePath("counted.bin");
    {
      File f(path);
      QVERIFY(f.Open(File::ModeReplace).Check());
      QVERIFY(f.WriteCountedBytes(QByteArray("xyz")).Check());
      QVERIFY(f.WriteCountedBytes(QByteArray()).Check());
      QCOMPARE(CodeOf(f.WriteCountedBytes(QByteArray(32768, 'a'))), 360);
    }
    QCOMPARE(Raw(path).toHex(), QByteArray("0300"
                                           "78797a"
                                           "0000"));
    File f(path);
    QVERIFY(f.Open(File::ModeRead).Check());
    ByteArray back;
    QVERIFY(f.ReadCountedBytes(back).Check());
    // Read back with a closing 0 byte.
    QCOMPARE(QByteArray(back), QByteArray("xyz\0", 4));
    QVERIFY(f.ReadCountedBytes(back).Check());
    // An empty array is read back as one 0 byte, so the size after a read is one more than the
    // stored count.
    QCOMPARE(QByteArray(back), QByteArray(1, '\0'));
  }

  void negativeCountIsAnError() {
    const QString path = dir.filePath("negative.bin");
    // The count ffff is -1 as a signed 16-bit number. It must be refused with 381, and not taken
    // as 65535 or as a length to read.
    Put(path, QByteArray::fromHex("ffff616263"));
    File f(path);
    QVERIFY(f.Open(File::ModeRead).Check());
    ByteArray back;
    Error e = f.ReadCountedBytes(back);
    QCOMPARE(CodeOf(e), 381);
    QCOMPARE(QString(e.Detail()), f.AbsoluteFilePath());
  }

  // The program's typed layout, written by hand into the fixture.
  void fixtureRecordReadsAndWritesByteForByte() {
    const QString fixture = QString(ZE4_TEST_DATA_DIR) + "/typed_record.bin";
    File in(fixture);
    QVERIFY(in.Open(File::ModeRead).Check());
    qint16 small = 0;
    qint32 big = 0;
    String narrow, wide, text16;
    ByteArray counted;
    QVERIFY(in.ReadInt16(small).Check());
    QVERIFY(in.ReadInt32(big).Check());
    QVERIFY(in.ReadString(narrow).Check());
    QVERIFY(in.ReadString(wide).Check());
    QVERIFY(in.ReadCountedBytes(counted).Check());
    QVERIFY(in.ReadText16(text16).Check());
    QVERIFY(in.AtEnd());
    QCOMPARE(int(small), -2);
    QCOMPARE(big, 0x12345678);
    QCOMPARE(QString(narrow), QString("Kwzl"));
    QCOMPARE(QString(wide), QString::fromUtf8("π=3"));
    QCOMPARE(QByteArray(counted), QByteArray("\x01\x02\x03\x00", 4));
    QCOMPARE(QString(text16), QString("ok"));

    const QString path = dir.filePath("record.bin");
    {
      File out(path);
      QVERIFY(out.Open(File::ModeReplace).Check());
      QVERIFY(out.WriteInt16(small).Check());
      QVERIFY(out.WriteInt32(big).Check());
      QVERIFY(out.WriteString(narrow).Check());
      QVERIFY(out.WriteString(wide).Check());
      // ReadCountedBytes added a closing 0 to the three stored bytes. Written back as it is, the
      // array would get a count of 4 and one byte too many.
      QVERIFY(out.WriteCountedBytes(counted.left(3)).Check());
      QVERIFY(out.WriteText16(text16).Check());
    }
    QCOMPARE(Raw(path).toHex(), Raw(fixture).toHex());
  }

  void shortReadReportsWhatItRead() {
    const QString path = dir.filePath("short.bin");
    Put(path, QByteArray("0123456789"));
    File f(path);
    QVERIFY(f.Open(File::ModeRead).Check());
    // From position 6 of 10 bytes, 4 are left. The read fails with 362, yet the 4 bytes are in the
    // buffer and their number is in got.
    QVERIFY(f.Seek(6).Check());
    char buffer[10];
    qint64 got = 0;
    Error e = f.Read(buffer, 10, &got);
    QCOMPARE(CodeOf(e), 362);
    QCOMPARE(QString(e.Detail()), f.AbsoluteFilePath());
    QCOMPARE(got, qint64(4));
    QCOMPARE(QByteArray(buffer, 4), QByteArray("6789"));
    // A value cut off by the end of the file is the same failure.
    QVERIFY(f.Seek(9).Check());
    qint32 value = 0;
    QCOMPARE(CodeOf(f.ReadInt32(value)), 362);
  }

  // Tells the two failures apart: 357 when a file to be read does not exist, 359 when the system
  // refuses the open for another reason.
  void openFailures() {
    File missing(dir.filePath("missing.bin"));
    Error e = missing.Open(File::ModeRead);
    QCOMPARE(CodeOf(e), 357);
    QCOMPARE(QString(e.Detail()), missing.AbsoluteFilePath());
    QVERIFY(!missing.IsOpen());
    QVERIFY(!missing.Exists());

    // Unlike ModeRead, ModeReadWrite creates the file when it does not exist.
    QVERIFY(missing.Open(File::ModeReadWrite).Check());
    QVERIFY(missing.Exists());
    QVERIFY(missing.Close().Check());

    // A folder that cannot hold files: its "parent" is a plain file. (A folder
    // without write permission is no obstacle when the tests run as root.)
    Put(dir.filePath("plain"), "x");
    File inside(dir.filePath("plain/new.bin"));
    e = inside.Open(File::ModeReplace);
    QCOMPARE(CodeOf(e), 359);
    // The detail is the path, a line break and then the reason; only the part up to the break is
    // compared, as the reason's wording is the system's.
    QVERIFY(e.Detail().startsWith(inside.AbsoluteFilePath() + "\n"));
    File again(dir.filePath("plain/new.bin"));
    QCOMPARE(CodeOf(again.Open(File::ModeReadWrite)), 359);
  }

  // Only a file of bytes opens for reading; anything else is refused at
  // once: a pipe with no writer would hold the open for ever, a device
  // never ends its reads.
  void onlyOrdinaryFilesOpenForReading_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a device") << "device";
    QTest::newRow("a folder") << "folder";
  }
  // The open runs in a thread of its own, so that an open that blocks becomes a failed check and
  // does not hang the whole test run.
  void onlyOrdinaryFilesOpenForReading() {
    QFETCH(QString, kind);
    QString path = dir.filePath("thing.KwzlPuzzle");
    if (kind == "pipe")
      QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == "device")
      path = "/dev/zero";
    else
      QVERIFY(QDir().mkpath(path));
    File f(path);
    Error e;
    std::atomic<bool> done{false};
    std::thread opener([&] {
      e = f.Open(File::ModeRead);
      done = true;
    });
    // An open that waits on the pipe is let go by a late writer, and fails.
    for (int waited = 0; !done && waited < 10000; waited += 10) QThread::msleep(10);
    // Taken once, because done can still change while the branches below run.
    const bool waitedOnPipe = !done;
    if (waitedOnPipe) {
      // O_NONBLOCK keeps this open from blocking in its turn: on a pipe without a reader it fails
      // at once. If the opener is waiting as a reader, it succeeds and wakes the opener.
      const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
      opener.join();
      if (writer >= 0) ::close(writer);
    } else {
      opener.join();
    }
    // The checks start after both branches have joined the thread. A failed check returns from the
    // test, and destroying a thread that was not joined would end the process. The join also makes
    // it correct to read e here.
    QVERIFY2(!waitedOnPipe, "the open waited for a writer");
    QCOMPARE(CodeOf(e), 359);
    QVERIFY(!f.IsOpen());
    QVERIFY2(e.Detail().startsWith(f.AbsoluteFilePath() + "\n"), qPrintable(e.Detail()));
    QVERIFY2(e.Detail().contains("not an ordinary file"), qPrintable(e.Detail()));
  }

  // Open for reading, a file still answers by its name.
  void aFileOpenForReadingKeepsItsName() {
    const QString path = dir.filePath("named.bin");
    Put(path, "abcdef");
    File f(path);
    QVERIFY(f.Open(File::ModeRead).Check());
    QCOMPARE(QString(f.AbsoluteFilePath()), QFileInfo(path).absoluteFilePath());
    QCOMPARE(f.fileName(), QFileInfo(path).absoluteFilePath());
    QVERIFY(f.Exists());
    QCOMPARE(f.Size(), qint64(6));
    QVERIFY(f.Seek(2).Check());
    ByteArray bytes;
    QVERIFY(f.ReadBytes(bytes, 3).Check());
    QCOMPARE(QByteArray(bytes), QByteArray("cde"));
    QVERIFY(f.Close().Check());
    QCOMPARE(QFileInfo(f.fileName()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    QVERIFY(f.Open(File::ModeRead).Check());
    // Closed as any device is closed, it opens again by its name.
    static_cast<QIODevice&>(f).close();
    QCOMPARE(f.fileName(), QFileInfo(path).absoluteFilePath());
    QVERIFY(f.Open(File::ModeRead).Check());
    // Copying and removing are called while the file is still open for reading, so both have to
    // find it by its name.
    QVERIFY(f.CopyFile(dir.filePath("copy.bin")).Check());
    QCOMPARE(Raw(dir.filePath("copy.bin")), QByteArray("abcdef"));
    QVERIFY(f.Remove().Check());
    QVERIFY(!QFileInfo::exists(path));
  }

  // The file has 10 bytes. Position 20 lies past its end and gives 368; position 5 exists, but the
  // file is not open, which gives 370.
  void seekOnAClosedFile() {
    const QString path = dir.filePath("seek.bin");
    Put(path, QByteArray(10, 'x'));
    File f(path);
    // Qt prints a warning for each of the two calls. ignoreMessage covers one message and fails
    // the test if it does not come, so it is repeated before the second call.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not open"));
    QCOMPARE(CodeOf(f.Seek(20)), 368);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not open"));
    QCOMPARE(CodeOf(f.Seek(5)), 370);
  }

  void removeAndRename() {
    File f(dir.filePath("gone.bin"));
    Error e = f.Remove();
    QCOMPARE(CodeOf(e), 366);
    QCOMPARE(QString(e.Detail()), "inexistent " + f.AbsoluteFilePath());
    // A file that is not there is an error for Remove but a success for RemoveIfExists.
    QVERIFY(f.RemoveIfExists().Check());

    Put(dir.filePath("a.bin"), "a");
    File a(dir.filePath("a.bin"));
    e = a.Rename(dir.filePath("nofolder/b.bin"));
    QCOMPARE(CodeOf(e), 365);
    QVERIFY(e.Detail().startsWith(dir.filePath("a.bin") + "--"));
    // The failed attempt above must leave the object usable under its old name, as the same File
    // is renamed again here.
    QVERIFY(a.Rename(dir.filePath("b.bin")).Check());
    QVERIFY(QFile::exists(dir.filePath("b.bin")));
  }

  void replaceKeepsTheOldFileUntilClosed() {
    const QString path = dir.filePath("doc.bin");
    Put(path, "old content");
    // Group read access without write access is a mark that can be recognized on the new file
    // after the replacement.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    {
      File f(path);
      QVERIFY(f.Open(File::ModeReplace).Check());
      // While the replacement is being written, Size answers for the new contents, whereas the
      // path still shows the old ones and AbsoluteFilePath still names the target.
      QCOMPARE(f.Size(), qint64(0));
      QVERIFY(f.WriteLine("new").Check());
      QCOMPARE(Raw(path), QByteArray("old content"));
      QCOMPARE(f.AbsoluteFilePath(), String(QFileInfo(path).absoluteFilePath()));
      QVERIFY(f.Close().Check());
    }
    QCOMPARE(Raw(path), QByteArray("new\n"));
    // The mask 0x7077 keeps the owner, group and other bits. It drops the 0x0700 bits, in which Qt
    // repeats the rights of the current user.
    QCOMPARE(QFile::permissions(path) & 0x7077,
             QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Hidden files are listed too, so a temporary file with a leading dot cannot go unnoticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.bin"});
  }

  // Moving a new file onto the link's own name would turn the link into a plain file and leave the
  // real one old. The replacement has to land on the file that the link points to.
  void replaceThroughALinkReplacesItsFile() {
    const QString real = dir.filePath("real.bin");
    const QString link = dir.filePath("link.bin");
    Put(real, "old");
    QVERIFY(QFile::link(real, link));
    {
      File f(link);
      QVERIFY(f.Open(File::ModeReplace).Check());
      QVERIFY(f.WriteLine("new").Check());
    }
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(Raw(real), QByteArray("new\n"));
  }

  void failedReplaceLeavesTheOldFileWhole() {
    const QString path = dir.filePath("doc.bin");
    Put(path, "old content");
    {
      // The error comes after 4 of 11 bytes. The block then ends without Close, and here the end
      // of the File's life must drop the replacement, whereas after good writes it puts it in
      // place.
      FailingFile f(path, 4);
      QVERIFY(f.Open(File::ModeReplace).Check());
      QCOMPARE(CodeOf(f.WriteBytes(QByteArray("new content"))), 360);
    }
    QCOMPARE(Raw(path), QByteArray("old content"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.bin"});
    QVERIFY(log.isEmpty());

    // The same when a copy replaces the file and its writes fail.
    Put(dir.filePath("source.bin"), "new content");
    File source(dir.filePath("source.bin"));
    FailingFile target(path, 4);
    // The numbers after the target are the position in the target, the length, with -1 for all the
    // rest, and the position in the source. The copy writes through the target's own Write, so the
    // budget of FailingFile applies, and it closes the target it opened.
    QCOMPARE(CodeOf(source.CopyTo(target, 0, -1, 0)), 360);
    QVERIFY(!target.IsOpen());
    QCOMPARE(Raw(path), QByteArray("old content"));
  }

  // A source that does not exist must be noticed before the target is touched. The detail ends
  // with both paths, joined by an arrow.
  void failedCopyFileLeavesTheDestinationWhole() {
    const QString target = dir.filePath("target.bin");
    Put(target, "old content");
    File missing(dir.filePath("missing.bin"));
    Error e = missing.CopyFile(target);
    QVERIFY(!e.Check());
    QVERIFY(e.Detail().endsWith(missing.AbsoluteFilePath() + " -> " + target));
    QCOMPARE(Raw(target), QByteArray("old content"));

    Put(dir.filePath("source.bin"), "fresh");
    File source(dir.filePath("source.bin"));
    QVERIFY(source.CopyFile(target).Check());
    QCOMPARE(Raw(target), QByteArray("fresh"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"source.bin", "target.bin"}));
  }

  // Opening the target for replacing could lose the source when both are one file, so such copies
  // are refused with 369.
  void copyOntoItselfChangesNothing() {
    const QString path = dir.filePath("self.bin");
    Put(path, "keep me");
    File f(path);
    Error e = f.CopyTo(f, 0, -1, 0);
    QCOMPARE(CodeOf(e), 369);
    QCOMPARE(QString(e.Detail()), f.AbsoluteFilePath() + "\n\n" + f.AbsoluteFilePath());
    // The same file under another spelling: comparing the two paths as plain text would not find
    // the match.
    QCOMPARE(CodeOf(f.CopyToPath(dir.path() + "/./self.bin", 0, -1, 0)), 369);
    QCOMPARE(CodeOf(f.CopyFile(path)), 369);
    QCOMPARE(Raw(path), QByteArray("keep me"));

    File missing(dir.filePath("none.bin"));
    File other(dir.filePath("other.bin"));
    QCOMPARE(CodeOf(missing.CopyTo(other, 0, -1, 0)), 377);
    // The failed copy must not leave an empty target behind.
    QVERIFY(!other.Exists());
  }

  // The source has 16 bytes. From 12, a length of 100 is cut to the 4 that remain; from 2, a
  // length of 3 stays inside the file.
  void copyRange_data() {
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("sourcePos");
    QTest::addColumn<QByteArray>("copied");
    QTest::newRow("rest from 10") << qint64(-1) << qint64(10) << QByteArray("abcdef");
    QTest::newRow("limited to the end") << qint64(100) << qint64(12) << QByteArray("cdef");
    QTest::newRow("middle") << qint64(3) << qint64(2) << QByteArray("234");
  }
  void copyRange() {
    QFETCH(qint64, length);
    QFETCH(qint64, sourcePos);
    QFETCH(QByteArray, copied);
    Put(dir.filePath("src.bin"), "0123456789abcdef");
    File source(dir.filePath("src.bin"));
    QVERIFY(source.CopyToPath(dir.filePath("dst.bin"), 0, length, sourcePos).Check());
    QCOMPARE(Raw(dir.filePath("dst.bin")), copied);
    QVERIFY(!source.IsOpen());
  }

  void copyReportsProgressAndSetsPermissions() {
    Put(dir.filePath("src.bin"), QByteArray(1000, 'p'));
    File source(dir.filePath("src.bin"));
    ProgressLog progress;
    FSParms parms;
    parms.progress = &progress;
    parms.permissions = QFile::ReadOwner | QFile::WriteOwner;
    QVERIFY(source.CopyToPath(dir.filePath("dst.bin"), 0, -1, 100, parms).Check());
    // One report is expected, with the number of bytes copied and not a fraction: 1000 bytes less
    // the 100 skipped make 900.
    QCOMPARE(progress.values, QVector<float>{900});
    QCOMPARE(progress.texts, QStringList{QString()});
    QCOMPARE(QFile::permissions(dir.filePath("dst.bin")) & 0x7077,
             QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));

    FSParms readOnly;
    readOnly.permissions = QFile::ReadOwner;
    // A target without write permission is still filled completely, so the permissions asked for
    // must not get in the way of the copy's own writes.
    QVERIFY(source.CopyFile(dir.filePath("copy.bin"), readOnly).Check());
    QCOMPARE(QFile::permissions(dir.filePath("copy.bin")) & 0x7077,
             QFile::Permissions(QFile::ReadOwner));
  }

  void copyIntoTheMiddleNeedsAnOpenDestination() {
    Put(dir.filePath("src.bin"), "XY");
    Put(dir.filePath("dst.bin"), "abcdef");
    File source(dir.filePath("src.bin"));
    File dest(dir.filePath("dst.bin"));
    // For a target position other than 0 the copy does not choose an access mode itself. A closed
    // target therefore fails to open, with this warning from Qt and code 359.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::open: File access not specified");
    QCOMPARE(CodeOf(source.CopyTo(dest, 2, -1, 0)), 359);
    QVERIFY(dest.Open(File::ModeReadWrite).Check());
    // The two bytes overwrite "cd" in place and what follows them stays. The caller opened the
    // target, so the copy leaves it open.
    QVERIFY(source.CopyTo(dest, 2, -1, 0).Check());
    QVERIFY(dest.IsOpen());
    QVERIFY(dest.Close().Check());
    QCOMPARE(Raw(dir.filePath("dst.bin")), QByteArray("abXYef"));
  }

  // MoveTo does not overwrite: an existing file gives 376. A parent folder that does not exist
  // gives 375 with that folder as the detail, and the source stays where it was in both cases.
  void moveTo() {
    Put(dir.filePath("m.bin"), "move");
    Put(dir.filePath("there.bin"), "there");
    File f(dir.filePath("m.bin"));
    QCOMPARE(CodeOf(f.MoveTo(dir.filePath("there.bin"))), 376);
    Error e = f.MoveTo(dir.filePath("no/such/m.bin"));
    QCOMPARE(CodeOf(e), 375);
    QCOMPARE(QString(e.Detail()), dir.filePath("no/such"));
    QCOMPARE(Raw(dir.filePath("m.bin")), QByteArray("move"));

    QVERIFY(QDir(dir.path()).mkdir("sub"));
    // When the target is an existing folder, the file goes into it under its own name.
    QVERIFY(f.MoveTo(dir.filePath("sub")).Check());
    QCOMPARE(Raw(dir.filePath("sub/m.bin")), QByteArray("move"));
    QVERIFY(!QFile::exists(dir.filePath("m.bin")));
  }

  void compare_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << QByteArray("same bytes") << QByteArray("same bytes") << 0;
    // A file that is the beginning of the other one sorts before it.
    QTest::newRow("shorter") << QByteArray("abc") << QByteArray("abcd") << -1;
    QTest::newRow("longer") << QByteArray("abcde") << QByteArray("abcd") << 1;
    QTest::newRow("lower byte") << QByteArray("abca") << QByteArray("abcb") << -1;
    // The difference comes after 70000 equal bytes, so a comparison that looks at one limited
    // block would call the files equal.
    QTest::newRow("higher late") << QByteArray(70000, 'x') + "z" << QByteArray(70000, 'x') + "y"
                                 << 1;
  }
  void compare() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, order);
    Put(dir.filePath("1.bin"), first);
    Put(dir.filePath("2.bin"), second);
    File a(dir.filePath("1.bin")), b(dir.filePath("2.bin"));
    const int result = a.Compare(b, 0, -1, 0, -1);
    // Reduced to its sign, since only the sign of the result is checked and not its size.
    QCOMPARE(result < 0 ? -1 : result > 0 ? 1 : 0, order);
    QVERIFY(!a.IsOpen());
    QVERIFY(!b.IsOpen());
  }

  void crc32OverARange() {
    Put(dir.filePath("crc.bin"), "xx123456789");
    File f(dir.filePath("crc.bin"));
    // Skipping "xx" leaves "123456789", whose CRC-32 is the well-known check value CBF43926. A
    // length of 100 must give the same, as the range is cut at the end of the file.
    QCOMPARE(f.Crc32(2, -1), quint32(0xCBF43926));
    QCOMPARE(f.Crc32(2, 100), quint32(0xCBF43926));
    QCOMPARE(f.Crc32(0, 2), quint32(crc32(0, reinterpret_cast<const Bytef*>("xx"), 2)));
    QVERIFY(!f.IsOpen());
  }

  // The three lines end in three different ways: CR LF, LF and a lone CR. Each kind leaves its
  // mark in the bits 0x70 of the flags.
  void lineEndsAreCutAndRemembered() {
    Put(dir.filePath("lines.txt"), "a\r\nb\nc\r");
    File f(dir.filePath("lines.txt"));
    QVERIFY(f.Open(File::ModeRead).Check());
    String line;
    QVERIFY(f.ReadLine(line).Check());
    QCOMPARE(QString(line), QString("a"));
    QCOMPARE(f.Flags() & 0x70, 0x10);
    QVERIFY(f.ReadLine(line).Check());
    QCOMPARE(QString(line), QString("b"));
    QVERIFY(f.ReadLineUtf8(line).Check());
    QCOMPARE(QString(line), QString("c"));
    // The marks add up and are not replaced: the first line left 0x10, and after all three kinds
    // the whole mask is set, also through ReadLineUtf8.
    QCOMPARE(f.Flags() & 0x70, 0x70);
    QCOMPARE(CodeOf(f.ReadLine(line)), 362);
    // A read at the end fails with 362 and empties the string, so the last line cannot be taken
    // for a new one.
    QVERIFY(line.isEmpty());
  }

  void readLines() {
    Put(dir.filePath("list.txt"), "one # first\n\n  two  \n# only a comment\nthree");
    File f(dir.filePath("list.txt"));
    // Comments are cut first, then the ends are trimmed and empty lines dropped. So "one # first"
    // becomes "one", and the line that holds nothing but a comment disappears.
    ArrayP<String> lines = f.ReadLines("#", true, true);
    QStringList got;
    for (int i = 0; i < lines.Count(); ++i) got << *lines.At(i);
    QCOMPARE(got, (QStringList{"one", "two", "three"}));
    // With both switches off, the five lines of the file are all returned, the empty one too. The
    // second call starts again at the top, as ReadLines opens the file itself.
    ArrayP<String> all = f.ReadLines("", false, false);
    QCOMPARE(all.Count(), 5);
  }

  void textReads() {
    // The size is given because the literal holds a NUL: 11 bytes, of which the é takes two.
    Put(dir.filePath("t.txt"), QByteArray("h\xc3\xa9llo\0junk", 11));
    File f(dir.filePath("t.txt"));
    QVERIFY(f.Open(File::ModeRead).Check());
    String text;
    // Decodes UTF-8 and ends the text at the NUL, so "junk" is left out.
    QVERIFY(f.ReadAllText(text).Check());
    QCOMPARE(QString(text), QString::fromUtf8("héllo"));
    QVERIFY(f.Close().Check());
    f.ReadAllLatin1(text);
    // The Latin-1 read works on the closed file and makes one character of each byte, the NUL and
    // both bytes of the é included.
    QCOMPARE(text.size(), 11);

    Put(dir.filePath("s.txt"), "first \xc3\xa9\nsecond\n");
    File s(dir.filePath("s.txt"));
    QVERIFY(s.Open(File::ModeRead).Check());
    QCOMPARE(QString(s.ReadStreamLine()), QString::fromUtf8("first é"));
    // The position counts bytes of the line just returned, "first " 6, é 2 and the line break 1,
    // and not how far a decoder may have read ahead.
    QCOMPARE(s.Pos(), qint64(9));
    QCOMPARE(QString(s.ReadStreamLine()), QString("second"));
  }

  void writesOfText() {
    const QString path = dir.filePath("w.bin");
    {
      File f(path);
      QVERIFY(f.Open(File::ModeReplace).Check());
      // A second argument of 0 adds a 0 byte after the text; the next call leaves it out and adds
      // nothing.
      QVERIFY(f.WriteLatin1("ab", 0).Check());
      QVERIFY(f.WriteLatin1("c").Check());
      QVERIFY(f.WriteUtf8(QString::fromUtf8("é"), "!").Check());
      QVERIFY(f.WriteBytes(QByteArray("xyz"), 2).Check());
    }
    QCOMPARE(Raw(path), QByteArray("ab\0c\xc3\xa9!xy", 9));
    File f(path);
    QVERIFY(f.Open(File::ModeRead).Check());
    ByteArray upTo;
    QVERIFY(f.ReadBytesUntil(upTo, 0).Check());
    QCOMPARE(QByteArray(upTo), QByteArray("ab"));
    // The first read consumed the 0 byte without returning it. This one finds no other and takes
    // everything up to the end of the file as a success.
    QVERIFY(f.ReadBytesUntil(upTo, 0).Check());
    QCOMPARE(QByteArray(upTo), QByteArray("c\xc3\xa9!xy"));
  }

  void appendKeepsWhatIsThere() {
    const QString path = dir.filePath("log.txt");
    Put(path, "one\n");
    File f(path);
    QVERIFY(f.Open(File::ModeAppend).Check());
    QVERIFY(f.WriteLine("two").Check());
    QVERIFY(f.Close().Check());
    QCOMPARE(Raw(path), QByteArray("one\ntwo\n"));
  }

  void isNewerThan() {
    Put(dir.filePath("old.bin"), "o");
    Put(dir.filePath("new.bin"), "n");
    // Both times derive from one reading of the clock, so the difference is exactly 10 seconds, or
    // 10000 in the milliseconds that IsNewerThan returns.
    const QDateTime now = QDateTime::currentDateTime();
    QFile old(dir.filePath("old.bin")), fresh(dir.filePath("new.bin"));
    // Qt sets a file's time on an open file, hence the two plain QFile objects.
    QVERIFY(old.open(QIODevice::ReadWrite) && fresh.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(now.addSecs(-10), QFileDevice::FileModificationTime));
    QVERIFY(fresh.setFileTime(now, QFileDevice::FileModificationTime));
    old.close();
    fresh.close();
    File a(dir.filePath("new.bin")), b(dir.filePath("old.bin"));
    qint64 difference = 0;
    QVERIFY(a.IsNewerThan(b, &difference));
    QCOMPARE(difference, qint64(10000));
    QVERIFY(!b.IsNewerThan(a));
    // The source is older here, so the call succeeds without copying and "n" stays. The copy that
    // does happen comes last, because it changes the time and contents of old.bin.
    QVERIFY(b.CopyIfNewer(dir.filePath("new.bin")).Check());
    QCOMPARE(Raw(dir.filePath("new.bin")), QByteArray("n"));
    QVERIFY(a.CopyIfNewer(dir.filePath("old.bin")).Check());
    QCOMPARE(Raw(dir.filePath("old.bin")), QByteArray("n"));
  }

  void makeFolderAndCopyToFolder() {
    Put(dir.filePath("f.bin"), "f");
    File f(dir.filePath("f.bin"));
    QVERIFY(f.CopyToFolder(dir.filePath("x/y")).Check());
    QCOMPARE(Raw(dir.filePath("x/y/f.bin")), QByteArray("f"));
    File deep(dir.filePath("p/q/r.bin"));
    // Makes the folders above the file name, not the file itself. In the case below a plain file
    // stands where a folder is needed, which gives 372.
    QVERIFY(deep.MakeFolder().Check());
    QVERIFY(QFileInfo(dir.filePath("p/q")).isDir());
    File blocked(dir.filePath("f.bin/q/r.bin"));
    QCOMPARE(CodeOf(blocked.MakeFolder()), 372);
  }

  // The disk-full stand-in: the n-th write fails once, as a full disk fails
  // it, and the writes around it go through.
  void armedWriteFaultFailsTheNthWriteOnce() {
    QCOMPARE(File::WritesBeforeFault(), 0);
    File f(dir.filePath("w.bin"));
    QVERIFY(f.Open(File::ModeReadWrite).Check());
    File::FailNthWrite(3);
    QVERIFY(f.WriteBytes("ab").Check());
    QVERIFY(f.WriteBytes("cd").Check());
    // The count includes the write that will fail: armed with 3 and after two writes it stands at
    // 1, so the next one is hit.
    QCOMPARE(File::WritesBeforeFault(), 1);
    Error e = f.WriteBytes("efgh");
    QVERIFY(e.Detail().startsWith(f.AbsoluteFilePath()));
    QVERIFY2(e.Detail().endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(e.Detail()));
    QCOMPARE(CodeOf(e), 360);
    QCOMPARE(File::WritesBeforeFault(), 0);
    QVERIFY(f.WriteBytes("ij").Check());
    QVERIFY(f.Close().Check());
    // Half the failed write reached the file, as on a disk that filled up.
    QCOMPARE(Raw(dir.filePath("w.bin")), QByteArray("abcdefij"));

    File::FailNthWrite(2);
    // Arming with 0 takes back the fault set just before; otherwise the second of the three writes
    // below would fail.
    File::FailNthWrite(0);
    File g(dir.filePath("w.bin"));
    QVERIFY(g.Open(File::ModeAppend).Check());
    for (int i = 0; i < 3; ++i) QVERIFY(g.WriteByte('x').Check());
    QVERIFY(g.Close().Check());
    QVERIFY(log.isEmpty());
  }

  // A replacement or a copy the fault stops in its middle leaves the old
  // file whole and no temporary file beside it.
  void writeFaultInAReplacementOrCopy_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("failing");
    QTest::newRow("replace, first write") << "replace" << 1;
    QTest::newRow("replace, later write") << "replace" << 3;
    QTest::newRow("CopyFile, first block") << "copy" << 1;
    QTest::newRow("CopyFile, a middle block") << "copy" << 2;
    QTest::newRow("CopyTo") << "copyTo" << 1;
  }
  void writeFaultInAReplacementOrCopy() {
    QFETCH(QString, how);
    QFETCH(int, failing);
    const QString path = dir.filePath("doc.bin");
    Put(path, "old content");
    // Three blocks of 4096 bytes and a rest of 10, so that a copy in such blocks needs four writes
    // and has a middle to fail in.
    const QByteArray fresh(3 * 4096 + 10, 'n');
    Put(dir.filePath("source.bin"), fresh);
    QVERIFY(QFile::setPermissions(dir.filePath("source.bin"), QFile::ReadOwner | QFile::WriteOwner));
    File::FailNthWrite(failing);
    Error e;
    if (how == "replace") {
      File f(path);
      QVERIFY(f.Open(File::ModeReplace).Check());
      // Stops at the first error, so e keeps it: with the fault on write 3 the loop ends after its
      // third pass and the fourth write is not tried.
      for (int i = 0; i < 4 && e.IsOk(); ++i) e = f.WriteBytes("new!");
      // The result of Close does not matter here, but it has to be marked as looked at. What
      // counts is that closing after a failed write does not put the replacement in place.
      f.Close().MarkSeen();
    } else {
      File source(dir.filePath("source.bin"));
      e = how == "copy" ? source.CopyFile(path) : source.CopyToPath(path, 0, -1, 0);
    }
    // Zero shows that the fault was really used up, so the error below comes from it.
    QCOMPARE(File::WritesBeforeFault(), 0);
    QCOMPARE(CodeOf(e), 360);
    QCOMPARE(Raw(path), QByteArray("old content"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"doc.bin", "source.bin"}));

    // Once the fault is spent, the same copy goes through whole.
    if (how == "copy") {
      // Armed beyond the need of the copy, the fault serves as a counter: three full blocks and
      // the rest are 4 writes, which leaves 10 - 4 = 6.
      File::FailNthWrite(10);
      File source(dir.filePath("source.bin"));
      QVERIFY(source.CopyFile(path).Check());
      QCOMPARE(File::WritesBeforeFault(), 6);
      File::FailNthWrite(0);
      QCOMPARE(Raw(path), fresh);
      QCOMPARE(QFile::permissions(path), QFile::permissions(dir.filePath("source.bin")));
    }
    QVERIFY(log.isEmpty());
  }

  // Writes from several threads count against one fault: exactly one of
  // them fails.
  void writeFaultCountsAcrossThreads() {
    constexpr int kThreads = 4;
    constexpr int kWrites = 200;
    std::atomic<int> failures{0};
    std::atomic<int> otherFailures{0};
    // Set to 400 of 800 writes, so it is certain to be reached however the threads take turns.
    File::FailNthWrite(kThreads * kWrites / 2);
    std::vector<std::thread> threads;
    // Each thread writes its own file, so the fault counter is what they share. The thread number
    // is captured by value, because the loop changes it while the threads run.
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        File f(dir.filePath(QString("t%1.bin").arg(t)));
        if (!f.Open(File::ModeReadWrite).IsOk()) {
          // Failures are counted in atomics and checked after the join, since a QtTest check that
          // fails inside the lambda would return from the lambda and not from the test.
          ++otherFailures;
          return;
        }
        for (int i = 0; i < kWrites; ++i) {
          Error e = f.WriteByte('x');
          e.MarkSeen();
          if (e.IsCode(360)) ++failures;
          else if (!e.IsOk()) ++otherFailures;
        }
        f.Close().MarkSeen();
      });
    for (std::thread& t : threads) t.join();
    QCOMPARE(otherFailures.load(), 0);
    QCOMPARE(failures.load(), 1);
    QCOMPARE(File::WritesBeforeFault(), 0);
  }

 private:
  // One folder for all the tests of the class, emptied by cleanup between them.
  QTemporaryDir dir;
  QStringList log;
  // The reporter that was active before init, kept so that cleanup can put it back.
  ReportErrorFn previous = nullptr;
};

ZE4_TEST(TestFile)
#include "test_File.moc"
