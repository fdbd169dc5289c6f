#include <QtTest/QtTest>

#include <QtCore/QCryptographicHash>
#include <QtCore/QTemporaryDir>

#include "platform/MachineIdLookup.h"
#include "tests/TestRegistry.h"

namespace {
const char* const systemId = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}
}  // namespace

class TestMachineIdLookup : public QObject {
  Q_OBJECT

 private slots:
  void theIdIsTheDigestOfTheFirstWellFormedFile_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("found");
    const QByteArray id = QByteArray(systemId) + "\n";
    QTest::newRow("the first file")
        << id << QByteArray("ffffffffffffffffffffffffffffffff\n") << true;
    QTest::newRow("no first file") << QByteArray() << id << true;
    QTest::newRow("a short first file") << QByteArray("0f1e2d\n") << id << true;
    QTest::newRow("capitals") << QByteArray(systemId).toUpper() << QByteArray() << true;
    QTest::newRow("not hexadecimal")
        << QByteArray("zz1e2d3c4b5a69788796a5b4c3d2e1f0") << QByteArray() << false;
    QTest::newRow("neither") << QByteArray() << QByteArray() << false;
  }
  void theIdIsTheDigestOfTheFirstWellFormedFile() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, found);
    QTemporaryDir dir;
    QStringList files;
    files << (first.isEmpty() ? dir.filePath("missing") : Write(dir, "machine-id", first));
    files << (second.isEmpty() ? dir.filePath("gone") : Write(dir, "dbus-id", second));
    MachineId record;
    Error error = LookUpMachineId(record, files);
    if (!found) {
      QVERIFY(error.IsCode(IdNum(357)));
      QVERIFY(record.id.isEmpty());
      // The message names the files, never what they hold.
      QVERIFY(error.Detail().contains(files[0]));
      QVERIFY(!error.Detail().contains("zz1e"));
      error.MarkSeen();
      return;
    }
    QVERIFY(error.IsOk());
    const QByteArray expected =
        QCryptographicHash::hash(QByteArray::fromHex(systemId), QCryptographicHash::Md5);
    QCOMPARE(QByteArray(record.id), expected);
    QCOMPARE(record.id.size(), 16);
  }

  void aSkippedRecordStaysEmpty() {
    QTemporaryDir dir;
    MachineId record;
    record.skip = true;
    QVERIFY(LookUpMachineId(record, {Write(dir, "machine-id", systemId)}).IsOk());
    QVERIFY(record.id.isEmpty());
  }

  void theSystemsFilesAreLookedInInOrder() {
    QCOMPARE(MachineIdFiles(), (QStringList{"/etc/machine-id", "/var/lib/dbus/machine-id"}));
  }
};

ZE4_TEST(TestMachineIdLookup)
#include "test_MachineIdLookup.moc"
