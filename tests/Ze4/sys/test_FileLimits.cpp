#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/sys/File.h"
#include "tests/TestRegistry.h"

// Reads of whole ranges into one byte array, at the sizes an array cannot
// hold. The big files are sparse: resizing costs no disk and no memory.
class TestFileLimits : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

  // A file of the size whose last bytes are the tail.
  QString Sparse(const QString& name, qint64 size, const QByteArray& tail = QByteArray()) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(size)) return QString();
    if (!tail.isEmpty() && (!f.seek(size - tail.size()) || f.write(tail) != tail.size())) return QString();
    return path;
  }

 private slots:
  void initTestCase() { QVERIFY(dir.isValid()); }

  // 2 GiB is one byte more than an int counts; 4 GiB and a little is cut
  // to a small int, so a buffer of that small size would take it all.
  void oversizedReadsAreRefused_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("how");
    const qint64 twoGiB = qint64(1) << 31;
    const qint64 fourGiB = qint64(1) << 32;
    for (const QString& how : {QString("count"), QString("rest"), QString("text")}) {
      QTest::newRow(qPrintable("2 GiB, " + how)) << twoGiB << how;
      QTest::newRow(qPrintable("2 GiB + 1, " + how)) << twoGiB + 1 << how;
      QTest::newRow(qPrintable("4 GiB + 16, " + how)) << fourGiB + 16 << how;
    }
  }
  void oversizedReadsAreRefused() {
    QFETCH(qint64, size);
    QFETCH(QString, how);
    const QString path = Sparse("big.bin", size);
    QVERIFY(!path.isEmpty());
    File file(path);
    QVERIFY(file.Open(File::ModeRead).Check());
    ByteArray bytes("left over");
    String text("left over");
    Error e = how == "text"    ? file.ReadAllText(text)
              : how == "rest" ? file.ReadBytes(bytes, -1)
                              : file.ReadBytes(bytes, size);
    e.MarkSeen();
    QVERIFY(e.IsCode(361));
    QVERIFY2(e.Detail().startsWith(file.AbsoluteFilePath()), qPrintable(e.Detail()));
    QVERIFY2(e.Detail().contains(QString::number(size)), qPrintable(e.Detail()));
    QVERIFY(bytes.isEmpty() || how == "text");
    QVERIFY(text.isEmpty() || how != "text");
    QCOMPARE(file.pos(), qint64(0));
    file.Close();
    QVERIFY(QFile::remove(path));
  }

  // The limit is on what is read, not on the file: the small rest of a huge
  // file reads as usual.
  void smallRestOfAHugeFileIsRead_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("rest") << "rest";
    QTest::newRow("text") << "text";
  }
  void smallRestOfAHugeFileIsRead() {
    QFETCH(QString, how);
    const qint64 size = (qint64(1) << 32) + 100;
    const QString path = Sparse("huge.bin", size, "0123456789");
    QVERIFY(!path.isEmpty());
    File file(path);
    QVERIFY(file.Open(File::ModeRead).Check());
    QVERIFY(file.Seek(size - 10).Check());
    if (how == "text") {
      String text;
      QVERIFY(file.ReadAllText(text).Check());
      QCOMPARE(QString(text), QString("0123456789"));
    } else {
      ByteArray bytes;
      QVERIFY(file.ReadBytes(bytes, -1).Check());
      QCOMPARE(QByteArray(bytes), QByteArray("0123456789"));
    }
    QCOMPARE(file.pos(), size);
    file.Close();
    QVERIFY(QFile::remove(path));
  }

  void smallReadsKeepWorking_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("code");
    QTest::newRow("part") << qint64(5) << QByteArray("hello") << 0;
    QTest::newRow("rest") << qint64(-1) << QByteArray("hello world") << 0;
    QTest::newRow("nothing") << qint64(0) << QByteArray() << 0;
    // The array is sized as asked; the missing bytes stay 0.
    QTest::newRow("past the end") << qint64(13) << QByteArray("hello world\0\0", 13) << 362;
  }
  void smallReadsKeepWorking() {
    QFETCH(qint64, n);
    QFETCH(QByteArray, expected);
    QFETCH(int, code);
    const QString path = Sparse("small.bin", 11, "hello world");
    QVERIFY(!path.isEmpty());
    File file(path);
    QVERIFY(file.Open(File::ModeRead).Check());
    ByteArray bytes;
    Error e = file.ReadBytes(bytes, n);
    e.MarkSeen();
    QVERIFY(e.IsCode(code));
    QCOMPARE(QByteArray(bytes), expected);
  }
};

ZE4_TEST(TestFileLimits)
#include "test_FileLimits.moc"
