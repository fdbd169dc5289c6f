#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QtTest>

#include "Ze4/win/shell/Dix.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"

namespace {

const VersionNumber kVersion(5, 2, 4, 5);

void AppendU16(QByteArray& data, quint16 v) {
  char b[2];
  qToLittleEndian<quint16>(v, b);
  data.append(b, 2);
}

void AppendText(QByteArray& data, const QString& text) {
  for (QChar c : text) AppendU16(data, c.unicode());
  AppendU16(data, 0);
}

// A language file without a key: one entry per offset, over the pool.
QByteArray PlainFile(const QVector<int>& offsets, const QString& pool) {
  QByteArray data("\x01\x00", 2);
  AppendU16(data, 0);
  AppendText(data, "5.2.4.5");
  AppendText(data, QString::number(offsets.size()));
  AppendText(data, QString::number(pool.size()));
  char b[4];
  for (int o : offsets) {
    qToLittleEndian<qint32>(o, b);
    data.append(b, 4);
  }
  data.append(16, 'Z');
  for (int k = 0; k < offsets.size(); ++k) {
    qToLittleEndian<qint32>(k + 1, b);
    data.append(b, 4);
  }
  data.append(16, 'Z');
  for (QChar c : pool) AppendU16(data, c.unicode());
  return data;
}

}  // namespace

// Entries of a language file point at the starts of texts in its pool. An
// entry that points into the middle of another text is a damaged file: once
// that other text is replaced, the entry would point at the wrong text or in
// front of the pool.
class TestDixOffsets : public QObject {
  Q_OBJECT

  QTemporaryDir dir;

 private slots:
  void offsetsMustStartATextOrTheFileIsDamaged_data() {
    QTest::addColumn<QVector<int>>("offsets");
    QTest::addColumn<QString>("pool");
    QTest::addColumn<bool>("accepted");
    const QString abcd = QString("abc") + QChar(0) + "d" + QChar(0);
    QTest::newRow("every text on its own") << QVector<int>{0, 4} << abcd << true;
    QTest::newRow("two entries share a text") << QVector<int>{0, 0} << abcd << true;
    QTest::newRow("an empty text") << QVector<int>{0, 1}
                                   << QString(QChar(0)) + QChar(0) << true;
    QTest::newRow("inside the first text") << QVector<int>{0, 1} << abcd << false;
    QTest::newRow("on the first text's NUL") << QVector<int>{0, 3} << abcd << false;
    QTest::newRow("inside a later text, alone") << QVector<int>{2} << abcd << false;
  }
  void offsetsMustStartATextOrTheFileIsDamaged() {
    QFETCH(QVector<int>, offsets);
    QFETCH(QString, pool);
    QFETCH(bool, accepted);
    const QString path = dir.filePath("offsets.dix");
    ze4test::WriteFile(path, PlainFile(offsets, pool));
    Translator table;
    Error e = ReadDixFile(table, String(path), ByteArray(), kVersion);
    const bool ok = e.IsOk();
    e.MarkSeen();
    QCOMPARE(ok, accepted);
    if (!accepted) {
      QVERIFY(e.IsCode(DixCodes::ReadFailed));
      QCOMPARE(table.Count(), 0);
      return;
    }
    // Replacing the first text keeps every entry on a text of the pool.
    QVERIFY(table.ReplaceText(1, String("x")));
    for (int i = 0; i < table.Count(); ++i) {
      const QChar* text = table.TextOfId(table.IdAt(i));
      QVERIFY(text >= table.Pool().constData());
      QVERIFY(text < table.Pool().constData() + table.Pool().size());
    }
    QCOMPARE(table.TextAt(0), String("x"));
  }
};

ZE4_TEST(TestDixOffsets)
#include "test_DixOffsets.moc"
