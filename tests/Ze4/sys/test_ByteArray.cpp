/*
 * Checks ByteArray against known bytes: building from text, copying into raw buffers, hex and
 * integer forms, cutting at NUL, and editing in place. Functions ending in _data fill a table, and
 * Qt Test runs the function of the same name once for each row. Data with an inner NUL is built
 * with an explicit length, since a QByteArray made from a bare char pointer ends at the first NUL.
 */
#include <cstring>

#include <QtTest/QtTest>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "tests/TestRegistry.h"

namespace {
// With the marker as default argument, a function can tell a left-out argument from an empty one.
bool WasOmitted(const ByteArray& b = ByteArray::Omitted()) { return b.IsOmitted(); }
}  // namespace

class TestByteArray : public QObject {
  Q_OBJECT
 private slots:
  void omittedAndConstruction() {
    QVERIFY(WasOmitted());
    QVERIFY(!WasOmitted(ByteArray()));
    ByteArray copy(ByteArray::Omitted());
    QVERIFY(copy.IsEmpty());
    ByteArray target("x");
    target = ByteArray::Omitted();
    QVERIFY(target.IsEmpty());
    QCOMPARE(ByteArray(String(QStringLiteral(u"\u00e9"))), ByteArray("\xc3\xa9"));
    // The flag puts the UTF-8 byte order mark ef bb bf in front. The literal is split because an a
    // right after \xbf would be read as part of the hex escape.
    QCOMPARE(ByteArray(String("a"), true), ByteArray("\xef\xbb\xbf"
                                                     "a"));
    QCOMPARE(ByteArray("ab") + ByteArray("cd"), ByteArray("abcd"));
    static_assert(std::is_same<decltype(ByteArray() + ByteArray()), ByteArray>::value,
                  "keeps type");
  }

  void fromCText() {
    QCOMPARE(ByteArray::FromCText("abc"), ByteArray("abc"));
    QVERIFY(ByteArray::FromCText(nullptr).IsEmpty());
    // A count is the full size of the result, closing NUL included: 4 of "abcdef" keeps abc and a
    // NUL, 5 of "ab" pads with three NULs, and 1 leaves just the NUL. -1 takes the whole text plus
    // its NUL, while the call without a count adds none.
    QCOMPARE(ByteArray::FromCText("abc", -1), QByteArray("abc\0", 4));
    QCOMPARE(ByteArray::FromCText("abcdef", 4), QByteArray("abc\0", 4));
    QCOMPARE(ByteArray::FromCText("ab", 5), QByteArray("ab\0\0\0", 5));
    QCOMPARE(ByteArray::FromCText("ab", 1), QByteArray("\0", 1));
    QVERIFY(ByteArray::FromCText("ab", 0).IsEmpty());
  }

  void copyTo_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("cut to fit") << QByteArray("abcdef") << 4 << QByteArray("abc\0", 4);
    // Unlike FromCText with a count, CopyTo does not pad: 3 of the 6 bytes are written.
    QTest::newRow("room to spare") << QByteArray("ab") << 6 << QByteArray("ab\0", 3);
    QTest::newRow("all") << QByteArray("abcdef") << -1 << QByteArray("abcdef\0", 7);
    QTest::newRow("room for NUL only") << QByteArray("ab") << 1 << QByteArray("\0", 1);
  }
  void copyTo() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, n);
    QFETCH(QByteArray, expected);
    char buffer[16];
    // The fill makes a stray write visible. Expected results must stay shorter than the 16 bytes,
    // because the byte just after them is read too.
    std::memset(buffer, 'Z', sizeof buffer);
    ByteArray(bytes).CopyTo(buffer, n);
    QCOMPARE(QByteArray(buffer, expected.size()), expected);
    QCOMPARE(buffer[expected.size()], 'Z');  // nothing written beyond
  }

  void copyToZeroWritesNothing() {
    char buffer[2] = {'Z', 'Z'};
    ByteArray("ab").CopyTo(buffer, 0);
    QCOMPARE(buffer[0], 'Z');
  }

  void hexForms() {
    QCOMPARE(ByteArray::FromHex("0X4142"), ByteArray("AB"));
    QCOMPARE(ByteArray::FromHex("0x4142"), ByteArray("AB"));
    QCOMPARE(ByteArray::FromHex("4142"), ByteArray("AB"));
    QCOMPARE(ByteArray::HexOf(QByteArray("\x01\xab", 2), "id:"), String("id:01ab"));
    QCOMPARE(ByteArray::HexOf(QByteArray("\xff", 1)), String("ff"));
    QCOMPARE(ByteArray::HexOfInt(255), String("000000ff"));
    QCOMPARE(ByteArray::HexOfInt(255, 10), String("00000000ff"));
    // The width is a minimum: -1 needs eight digits and keeps them although 4 was asked for.
    QCOMPARE(ByteArray::HexOfInt(-1, 4), String("ffffffff"));
  }

  void int32BigEndian() {
    ByteArray b("x");
    b.AppendInt32BE(0x01020304);
    QCOMPARE(b, ByteArray("x\x01\x02\x03\x04"));
    QCOMPARE(b.Mid(1).Int32BE(), 0x01020304);
    ByteArray neg;
    neg.AppendInt32BE(-2);
    QCOMPARE(neg.Int32BE(), -2);
    QCOMPARE(ByteArray("abc").Int32BE(), 0);  // too short: no read past the end
  }

  void cutAfterNul_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("inner NUL") << QByteArray("ab\0cd", 5) << QByteArray("ab\0", 3);
    QTest::newRow("no NUL") << QByteArray("abc") << QByteArray("abc");
    QTest::newRow("NUL last") << QByteArray("ab\0", 3) << QByteArray("ab\0", 3);
    QTest::newRow("two NULs") << QByteArray("a\0\0", 3) << QByteArray("a\0", 2);
  }
  void cutAfterNul() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    ByteArray b(bytes);
    // The cut changes b itself as well as being returned, so both are compared.
    QCOMPARE(QByteArray(b.CutAfterNul()), expected);
    QCOMPARE(QByteArray(b), expected);
  }

  void byteTests() {
    QVERIFY(ByteArray().IsAllZero());
    QVERIFY(ByteArray(QByteArray(3, '\0')).IsAllZero());
    QVERIFY(!ByteArray(QByteArray("\0\1", 2)).IsAllZero());
    // Bytes from 0x80 up are not control bytes; comparing them with 0x20 as signed chars would get
    // this wrong.
    QVERIFY(ByteArray("ab \xe9\xff").HasNoControlBytes());
    QVERIFY(!ByteArray("a\tb").HasNoControlBytes());
    QVERIFY(!ByteArray(QByteArray("a\0", 2)).HasNoControlBytes());
    QVERIFY(ByteArray("GIF89a").StartsWithNoCase("gif"));
    QVERIFY(!ByteArray("GI").StartsWithNoCase("gif"));
    QCOMPARE(ByteArray(QByteArray("ab\0cd", 5)).CTextLength(), 2);
    QCOMPARE(ByteArray("abc").CTextLength(), 3);
  }

  void editing() {
    ByteArray b("7");
    QCOMPARE(b.PadLeft('0', 3), ByteArray("007"));
    // The first call already changed b, and a smaller width does not shorten it.
    QCOMPARE(b.PadLeft('0', 2), ByteArray("007"));
    // The return value is the offset where the new bytes begin, here the old size 3.
    QCOMPARE(b.AppendRaw("xy", 2), 3);
    QCOMPARE(b, ByteArray("007xy"));
    QCOMPARE(*b.DataAt(3), 'x');
    ArrayP<ByteArray> list;
    list.Add(ByteArray("a"));
    list.Add(ByteArray("b"));
    // Join replaces the old contents with the list, so an empty list empties b.
    b.Join(list, "--");
    QCOMPARE(b, ByteArray("a--b"));
    ArrayP<ByteArray> none;
    QVERIFY(b.Join(none, ",").IsEmpty());
  }
};

ZE4_TEST(TestByteArray)
#include "test_ByteArray.moc"
