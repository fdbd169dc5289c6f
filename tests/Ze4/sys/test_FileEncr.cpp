/*
 * Checks an enciphering file class from two sides. One side looks at the stored bytes: WriteWhole
 * sends plain bytes through the class, Raw fetches what reached the disk without it, and
 * CryptByteByByte is a slow model of the cipher to compare with. The other side reopens a file
 * with the same key and prefix and expects the plain bytes, text or typed values back. A byte's
 * key index depends on its position in the file, so many tests seek, patch or read at places where
 * that index changes.
 */
#include <QtTest/QtTest>

#include <QtCore/QTemporaryDir>

#include "Ze4/sys/FileEncr.h"
#include "tests/TestRegistry.h"

namespace {
// Reads through a bare QFile, so the result is the stored bytes. A file that cannot be opened
// gives an empty array, the same as an empty file.
QByteArray Raw(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

// Distinct bytes, so each stored byte tells which key byte enciphered it.
QByteArray CountingKey(int length) {
  QByteArray key(length, '\0');
  // Byte i holds i + 1, so no key byte is zero and none repeats for lengths up to 255.
  for (int i = 0; i < length; ++i) key[i] = char(i + 1);
  return key;
}

QByteArray Pattern(int length) {
  QByteArray bytes(length, '\0');
  // 7 shares no factor with 256, so the values 3, 10, 17 and so on run through all 256 bytes
  // before repeating. A result shifted by a few bytes therefore never matches by chance.
  for (int i = 0; i < length; ++i) bytes[i] = char((i * 7 + 3) & 0xff);
  return bytes;
}

// The cipher one byte at a time, as the stored files were made.
void CryptByteByByte(const QByteArray& key, qint32 prefix, qint64 position, quint8* bytes, qint64 length) {
  for (qint64 i = 0; i < length; ++i) {
    const qint64 p = position + i;
    // Bytes before the prefix stay plain. With a prefix of 0 this also leaves negative positions
    // untouched.
    if (p < prefix) continue;
    // The index moves on every 16 bytes in the first kilobyte and every 1024 bytes after it. It
    // does not carry on across the boundary: position 1023 gives 63 and position 1024 gives 1,
    // before the remainder is taken. The key must not be empty, since its size is the divisor.
    int index = qint32(p < 1024 ? (p >> 4) : (p >> 10)) % key.size();
    // A C++ remainder takes the sign of the dividend, so a negative position let through by a
    // negative prefix would otherwise index before the key.
    if (index < 0) index += key.size();
    // XOR undoes itself, so the same step enciphers and deciphers.
    bytes[i] = quint8(bytes[i] ^ quint8(key.at(index)) ^ 0x80);
  }
}

// The plain bytes stored through an enciphered file at position 0.
void WriteWhole(const QString& path, const QByteArray& key, const QByteArray& plain,
                int prefix = 0) {
  FileEncr f(path, key, prefix);
  // QVERIFY returns from this helper only: a failure is recorded, but the calling test runs on.
  QVERIFY(f.Open(File::ModeReplace).Check());
  QVERIFY(f.WriteBytes(plain).Check());
  // Closed here, with the result checked, because callers go on to read the same path through
  // another file object.
  QVERIFY(f.Close().Check());
}
}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The object lives through all of them, so the tests share one folder.
class TestFileEncr : public QObject {
  Q_OBJECT
 private slots:
  void init() { QVERIFY(dir.isValid()); }

  // Without a key even the flip by 0x80 must not happen.
  void emptyKeyStoresThePlainBytes() {
    const QString path = dir.filePath("plain.bin");
    WriteWhole(path, QByteArray(), "as written");
    QCOMPARE(Raw(path), QByteArray("as written"));
  }

  // Writing zeros makes each stored byte key[index] ^ 0x80.
  void keyIndexFollowsThePosition_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("keyIndex");
    QTest::newRow("first byte") << 0 << 0;
    QTest::newRow("15") << 15 << 0;
    QTest::newRow("16 takes the next key byte") << 16 << 1;
    QTest::newRow("1008") << 1008 << 63;
    QTest::newRow("1023") << 1023 << 63;
    // 1023 >> 4 is 63 but 1024 >> 10 is 1, so the index drops back here.
    QTest::newRow("1024 steps per kilobyte") << 1024 << 1;
    QTest::newRow("2047") << 2047 << 1;
    QTest::newRow("2048") << 2048 << 2;
    // 153600 >> 10 is 150, and 150 % 100 leaves 50.
    QTest::newRow("wraps around the key") << 150 * 1024 << 50;
  }
  void keyIndexFollowsThePosition() {
    QFETCH(int, position);
    QFETCH(int, keyIndex);
    const QByteArray key = CountingKey(100);
    const QString path = dir.filePath("zeros.bin");
    // The file ends exactly at the tested position, so its last byte is the one checked.
    WriteWhole(path, key, QByteArray(position + 1, '\0'));
    const QByteArray stored = Raw(path);
    // The key bytes differ from one another, so a wrong index shows. At 1008 the index is 63, the
    // key byte 64, and the stored byte 0x40 ^ 0x80 = 0xC0.
    QCOMPARE(quint8(stored.at(position)), quint8(key.at(keyIndex) ^ 0x80));
  }

  // Crypt works on runs of words; every start, length, memory alignment and
  // prefix must give the bytes of the one-byte-at-a-time cipher.
  void cryptGivesTheBytesOfTheByteCipher_data() {
    QTest::addColumn<int>("keyLength");
    QTest::addColumn<int>("prefix");
    QTest::newRow("one-byte key") << 1 << 0;
    QTest::newRow("odd key") << 7 << 0;
    QTest::newRow("long key, short prefix") << 100 << 3;
    // Only positions 1020 to 1023 are enciphered with the 16-byte step before the 1024-byte step
    // takes over.
    QTest::newRow("prefix inside the first kilobyte") << 13 << 1020;
    QTest::newRow("prefix past it") << 13 << 2000;
  }
  void cryptGivesTheBytesOfTheByteCipher() {
    QFETCH(int, keyLength);
    QFETCH(int, prefix);
    const QByteArray key = CountingKey(keyLength);
    // The file is never opened: Crypt gets the position as an argument and works on memory alone.
    FileEncr f(dir.filePath("unused.bin"), key, prefix);
    // The 8 spare bytes leave room for the largest alignment, 6, behind the longest run of 5000.
    const QByteArray plain = Pattern(5000 + 8);
    // The starts lie on and beside the places where the index changes. The one at -20 begins
    // before the file, and its longer runs reach into it.
    for (qint64 position : {-20, 0, 1, 7, 15, 16, 1000, 1023, 1024, 1025, 4095, 150 * 1024 + 3}) {
      for (int length : {0, 1, 7, 8, 9, 15, 16, 17, 1023, 1024, 1025, 5000}) {
        for (int align = 0; align < 8; align += 3) {
          QByteArray got = plain;
          QByteArray expected = plain;
          f.Crypt(position, got.data() + align, length);
          CryptByteByByte(key, prefix, position, reinterpret_cast<quint8*>(expected.data()) + align, length);
          // The whole arrays are compared, so a byte changed before or after the requested run
          // fails too.
          QVERIFY2(got == expected, qPrintable(QString("position %1 length %2 align %3").arg(position).arg(length).arg(align)));
        }
      }
    }
  }

  void plainPrefixIsStoredAsWritten() {
    const QString path = dir.filePath("prefix.bin");
    const QByteArray plain = Pattern(20);
    // A key of one byte makes the index 0 everywhere, so the expected bytes need no index
    // arithmetic.
    WriteWhole(path, QByteArray(1, 'k'), plain, 8);
    const QByteArray stored = Raw(path);
    QCOMPARE(stored.left(8), plain.left(8));
    for (int i = 8; i < plain.size(); ++i)
      QCOMPARE(quint8(stored.at(i)), quint8(plain.at(i) ^ 'k' ^ 0x80));
  }

  void callerBufferIsUnchanged() {
    const QByteArray plain = Pattern(5000);
    QByteArray buffer = plain;
    FileEncr f(dir.filePath("b.bin"), CountingKey(7));
    QVERIFY(f.Open(File::ModeReplace).Check());
    QVERIFY(f.Write(buffer.constData(), buffer.size()).Check());
    QCOMPARE(buffer, plain);
  }

  // Later steps patch records in the middle of enciphered files.
  void patchInTheMiddleReadsBackWhole() {
    const QString path = dir.filePath("patched.bin");
    const QByteArray key = CountingKey(13);
    QByteArray expected = Pattern(5000);
    WriteWhole(path, key, expected, 4);
    {
      FileEncr f(path, key, 4);
      // This mode must keep the existing content, since the bytes between the patches are compared
      // at the end.
      QVERIFY(f.Open(File::ModeReadWrite).Check());
      // One patch across the kilobyte boundary, one far inside, one in the prefix.
      for (int at : {1018, 3333, 2}) {
        // At 1018 the patch covers 1018 to 1025, where the index before the remainder goes from 63
        // to 1. At 2 it is cut to 4 bytes and covers 2 to 5, two plain and two enciphered, as the
        // prefix is 4.
        const QByteArray patch = QByteArray("PATCHED!").left(at == 2 ? 4 : 8);
        QVERIFY(f.Seek(at).Check());
        QVERIFY(f.WriteBytes(patch).Check());
        expected.replace(at, patch.size(), patch);
      }
      QVERIFY(f.Close().Check());
    }
    FileEncr f(path, key, 4);
    QVERIFY(f.Open(File::ModeRead).Check());
    ByteArray whole;
    QVERIFY(f.ReadBytes(whole, -1).Check());
    QCOMPARE(QByteArray(whole), expected);
    // And in pieces from anywhere.
    for (int at : {0, 15, 1000, 1023, 4990}) {
      QVERIFY(f.Seek(at).Check());
      ByteArray piece;
      QVERIFY(f.ReadBytes(piece, 10).Check());
      QCOMPARE(QByteArray(piece), expected.mid(at, 10));
    }
  }

  // A read longer than the deciphering's chunks, from an odd place, and one
  // that runs past the end: the plain bytes and the count that was there.
  void longReadsAreDecipheredWhole() {
    const QString path = dir.filePath("long.bin");
    const QByteArray key = CountingKey(11);
    const QByteArray plain = Pattern(700 * 1024 + 5);
    WriteWhole(path, key, plain, 6);
    FileEncr f(path, key, 6);
    QVERIFY(f.Open(File::ModeRead).Check());
    // Starting at 3 with a prefix of 6, the first three bytes read are plain and the rest
    // enciphered.
    QVERIFY(f.Seek(3).Check());
    QByteArray got(plain.size() - 3, '\0');
    QVERIFY(f.Read(got.data(), got.size()).Check());
    QVERIFY(got == plain.mid(3));

    QVERIFY(f.Seek(1000).Check());
    // The buffer is 1000 bytes longer than what is left after the seek.
    QByteArray past(plain.size(), '\0');
    qint64 count = 0;
    Error e = f.Read(past.data(), past.size(), &count);
    // Code 362 reports that the file ended early. The bytes that were there are still delivered
    // deciphered, and count tells how many.
    QVERIFY(e.IsCode(362));
    e.MarkSeen();
    QCOMPARE(count, qint64(plain.size() - 1000));
    QVERIFY(past.left(int(count)) == plain.mid(1000));
  }

  void shortReadStillReportsTheEnd() {
    const QString path = dir.filePath("short.bin");
    WriteWhole(path, CountingKey(3), "0123456789");
    FileEncr f(path, CountingKey(3));
    QVERIFY(f.Open(File::ModeRead).Check());
    QVERIFY(f.Seek(6).Check());
    char buffer[10];
    qint64 got = 0;
    Error e = f.Read(buffer, 10, &got);
    QVERIFY(e.IsCode(362));
    e.MarkSeen();
    QCOMPARE(got, qint64(4));
    // Only the first 4 bytes are looked at, since nothing has set the rest of the buffer.
    QCOMPARE(QByteArray(buffer, 4), QByteArray("6789"));
  }

  void typedValuesRoundTrip_data() {
    QTest::addColumn<bool>("little");
    QTest::newRow("little") << true;
    QTest::newRow("big") << false;
  }
  // The values are read back in the order they were written, and both file objects must be given
  // the same byte order.
  void typedValuesRoundTrip() {
    QFETCH(bool, little);
    const QString path = dir.filePath("typed.bin");
    const QByteArray key = CountingKey(9);
    // The euro sign lies outside Latin-1, so this text cannot be stored as one Latin-1 byte per
    // character.
    const String wideText = QString::fromUtf8("Größe €5");
    {
      // Nothing calls Close in this block, so reopening the path below relies on the destructor to
      // finish the file.
      FileEncr f(path, key);
      f.SetLittleEndian(little);
      QVERIFY(f.Open(File::ModeReplace).Check());
      QVERIFY(f.WriteInt32(-123456).Check());
      QVERIFY(f.WriteString("narrow").Check());
      QVERIFY(f.WriteString(wideText).Check());
      QVERIFY(f.WriteCountedBytes(QByteArray("\x00\x01\xff", 3)).Check());
    }
    FileEncr f(path, key);
    f.SetLittleEndian(little);
    QVERIFY(f.Open(File::ModeRead).Check());
    qint32 number = 0;
    String narrow, wide;
    ByteArray counted;
    QVERIFY(f.ReadInt32(number).Check());
    QVERIFY(f.ReadString(narrow).Check());
    QVERIFY(f.ReadString(wide).Check());
    QVERIFY(f.ReadCountedBytes(counted).Check());
    QCOMPARE(number, -123456);
    QCOMPARE(QString(narrow), QString("narrow"));
    QCOMPARE(QString(wide), QString(wideText));
    // Three bytes went in and four come back: the odd count is filled up with a zero byte. The
    // AtEnd check below shows that the read consumed all that was stored.
    QCOMPARE(QByteArray(counted), QByteArray("\x00\x01\xff\x00", 4));
    QVERIFY(f.AtEnd());
  }

  void keyFromTheStoredLiterals() {
    StoredLiteral& literal = StoredLiterals::HelpKey;
    QVERIFY(literal.SetPlain(ByteArray("settings key")));
    const QString path = dir.filePath("help.bin");
    {
      FileEncr f(path, literal);
      QVERIFY(f.Open(File::ModeReplace).Check());
      QVERIFY(f.WriteString("topic").Check());
    }
    // The literal is shared, so its own value is put back. The second file then gets the same key
    // as ordinary bytes, which shows that the literal stood for its plain text.
    literal.Restore();
    FileEncr f(path, QByteArray("settings key"));
    QVERIFY(f.Open(File::ModeRead).Check());
    String back;
    QVERIFY(f.ReadString(back).Check());
    QCOMPARE(QString(back), QString("topic"));
  }

  // Line and whole-file reads hand out the plain text too, not the stored
  // bytes: they reach the file through Read like every typed read.
  void textReadsAreDeciphered_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QStringList>("expected");
    // The string literal is split after \xa9 because the c that follows is a hex digit and would
    // be taken into the escape.
    QTest::newRow("ReadLine") << "ReadLine"
                              << QStringList{"first", QString::fromUtf8("s\xc3\xa9" "cond"), "third"};
    QTest::newRow("ReadLineUtf8") << "ReadLineUtf8"
                                  << QStringList{"first", QString::fromUtf8("s\xc3\xa9" "cond"), "third"};
    QTest::newRow("ReadStreamLine") << "ReadStreamLine"
                                    << QStringList{"first", QString::fromUtf8("s\xc3\xa9" "cond"), "third"};
    QTest::newRow("ReadAll") << "ReadAll"
                             << QStringList{QString::fromUtf8("first\r\ns\xc3\xa9" "cond\nthird")};
    QTest::newRow("ReadLines") << "ReadLines"
                               << QStringList{"first", QString::fromUtf8("s\xc3\xa9" "cond"), "third"};
  }

  void textReadsAreDeciphered() {
    QFETCH(QString, reader);
    QFETCH(QStringList, expected);
    const QString path = dir.filePath("lines.bin");
    // The sample mixes both line endings and leaves the last line without one.
    const QByteArray plain("first\r\ns\xc3\xa9" "cond\nthird");
    WriteWhole(path, CountingKey(5), plain);
    // Without this check the test would also pass on a file stored plain.
    QVERIFY(Raw(path) != plain);
    FileEncr f(path, CountingKey(5));
    QVERIFY(f.Open(File::ModeRead).Check());
    QStringList got;
    if (reader == "ReadAll") {
      got << QString::fromUtf8(f.ReadAll());
    } else if (reader == "ReadLines") {
      const ArrayP<String> lines = f.ReadLines(String(), false, false);
      for (int i = 0; i < lines.Count(); ++i) got << *lines.At(i);
    } else {
      for (int i = 0; i < expected.size(); ++i) {
        String line;
        if (reader == "ReadStreamLine") {
          line = f.ReadStreamLine();
        } else {
          Error e = reader == "ReadLine" ? f.ReadLine(line) : f.ReadLineUtf8(line);
          QVERIFY2(e.Check(), qPrintable(reader));
        }
        // ReadLine yields one character per stored byte, so the two bytes of the accented letter
        // arrive as two characters. toLatin1 recovers the bytes, and they are then decoded as
        // UTF-8.
        got << (reader == "ReadLine" ? QString::fromUtf8(line.toLatin1()) : QString(line));
      }
      // Whichever reader took the lines, the next read must report the end rather than one more
      // empty line.
      String after;
      Error end = f.ReadLine(after);
      QVERIFY(end.IsCode(362));
      end.MarkSeen();
    }
    QCOMPARE(got, expected);
  }

  void copyDeciphersIntoAPlainFile() {
    const QString path = dir.filePath("enc.bin");
    const QByteArray plain = Pattern(3000);
    WriteWhole(path, CountingKey(5), plain);
    FileEncr source(path, CountingKey(5));
    File target(dir.filePath("plain.bin"));
    // The last argument skips 100 source bytes, so deciphering has to start in the middle of the
    // key's pattern: 100 >> 4 is 6, and 6 % 5 is key byte 1.
    QVERIFY(source.CopyTo(target, 0, -1, 100).Check());
    QCOMPARE(Raw(dir.filePath("plain.bin")), plain.mid(100));
  }

 private:
  QTemporaryDir dir;
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file.
ZE4_TEST(TestFileEncr)
#include "test_FileEncr.moc"
