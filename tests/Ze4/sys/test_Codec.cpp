/*
 * Checks the Base64 forms, digests, RC4 and CRC-32 of Codec.h against fixed results and by round
 * trips. The parts build on each other: with its last argument true, Rc4Encrypt gives its bytes in
 * the substituted, stripped form of ToBase64Safe, and Rc4Decrypt reads that form.
 */
#include <QtTest/QtTest>
#include <climits>
#include <cstring>

#include "Ze4/sys/Codec.h"
#include "tests/TestRegistry.h"

class TestCodec : public QObject {
  Q_OBJECT
 private slots:
  void base64_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three bytes") << QByteArray("abc") << false << "YWJj";
    QTest::newRow("padded") << QByteArray("ab") << false << "YWI=";
    QTest::newRow("padding stripped") << QByteArray("ab") << true << "YWI";
    QTest::newRow("empty") << QByteArray() << true << "";
  }
  void base64() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, strip);
    QFETCH(QString, expected);
    QCOMPARE(QString(ToBase64(bytes, strip)), expected);
  }

  void base64Safe_data() {
    QTest::addColumn<bool>("substitute");
    QTest::addColumn<bool>("strip");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("standard") << false << false << QByteArray("+/8=");
    QTest::newRow("stripped") << false << true << QByteArray("+/8");
    // Substitution turns + into _, / into ~ and the padding = into a dot.
    QTest::newRow("substituted") << true << false << QByteArray("_~8.");
    QTest::newRow("substituted and stripped") << true << true << QByteArray("_~8");
  }
  void base64Safe() {
    QFETCH(bool, substitute);
    QFETCH(bool, strip);
    QFETCH(QByteArray, expected);
    // The 16 bits split into the values 62, 63 and 60, written + / and 8, and one = pads the
    // group.
    const QByteArray bytes("\xfb\xff", 2);  // Base64 "+/8=": every special character
    const ByteArray text = ToBase64Safe(bytes, substitute, strip);
    QCOMPARE(QByteArray(text), expected);
    // Decoding takes no flags, so it has to accept all four forms.
    QCOMPARE(QByteArray(FromBase64Safe(text)), bytes);
  }

  void sha1_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("abc") << QByteArray("abc")
                         << QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d");
    QTest::newRow("empty") << QByteArray()
                           << QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709");
  }
  void sha1() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, hex);
    QCOMPARE(Sha1Digest(bytes).toHex(), hex);
  }

  void digestText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // This is not the plain Base64 of Sha1Digest("abc"): that digest starts with a9, which would
    // give q, not 6.
    QTest::newRow("whole digest") << "abc" << 0 << 20 << "69t8dAVEwyj4fGczOhKALt6Smt8";
    // A positive count takes digest bytes and encodes them afresh: 5 bytes are 40 bits, so 7
    // characters, the last filled up with two 0 bits. That is why it ends in g where the whole
    // digest has j.
    QTest::newRow("digest bytes from 3") << "abc" << 3 << 5 << "dAVEwyg";
    QTest::newRow("first character") << "abc" << 0 << -1 << "6";
    // A negative count cuts characters out of the encoded digest instead: 6 of them from index 2.
    QTest::newRow("characters from 2") << "abc" << 2 << -6 << "t8dAVE";
    QTest::newRow("count 0") << "abc" << 0 << 0 << "";
    QTest::newRow("safe characters") << "Tesselmarquin" << 0 << 9 << "4z_0Uccs1mQF";
    QTest::newRow("UTF-8 text") << QString::fromUtf8("Grüße") << 5 << 6 << "JItQs7mX";
    QTest::newRow("empty text") << "" << 0 << 3 << "ySqw";
    QTest::newRow("bytes past the end") << "abc" << 25 << 3 << "";
    QTest::newRow("characters past the end") << "abc" << 30 << -4 << "";
    // -INT_MIN does not fit in an int, so the count cannot simply be negated. The whole text has
    // 27 characters, so index 26 leaves just the last one.
    QTest::newRow("most negative count") << "abc" << 26 << INT_MIN << "8";
  }
  void digestText() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(QString(DigestText(text, from, count)), expected);
  }

  void rc4KnownVectors_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("Key") << QByteArray("Key") << QByteArray("Plaintext")
                         << QByteArray("bbf316e8d940af0ad3");
    QTest::newRow("Wiki") << QByteArray("Wiki") << QByteArray("pedia") << QByteArray("1021bf0420");
    QTest::newRow("Secret") << QByteArray("Secret") << QByteArray("Attack at dawn")
                            << QByteArray("45a01f645fc35b383552544b9bf5");
  }
  void rc4KnownVectors() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, hex);
    Rc4State state;
    QCOMPARE(Rc4Encrypt(&state, plain, key, false).toHex(), hex);
    // RC4 applies the same key stream both ways. Decrypting with the state just used works because
    // each call sets it up again from the key.
    QCOMPARE(QByteArray(Rc4Decrypt(&state, QByteArray::fromHex(hex), key, false)), plain);
    QCOMPARE(QByteArray(Rc4Encrypt(&state, plain, key, true)),
             QByteArray(ToBase64Safe(QByteArray::fromHex(hex), true, true)));
  }

  void rc4TextRoundTripIgnoresPriorState() {
    const QByteArray data = QString::fromUtf8("user=Jörg&score=1200\x01\xff").toUtf8();
    const QByteArray key("a web key");
    Rc4State first, second;
    // Two states with different contents must give the same text, which shows that nothing left in
    // them is used.
    std::memset(&second, 0xA5, sizeof second);
    const ByteArray text = Rc4Encrypt(&first, data, key, true);
    QCOMPARE(QByteArray(Rc4Encrypt(&second, data, key, true)), QByteArray(text));
    QVERIFY(!text.contains('=') && !text.contains('+') && !text.contains('/'));
    std::memset(&first, 0x5A, sizeof first);
    QCOMPARE(QByteArray(Rc4Decrypt(&first, text, key, true)), data);
  }

  void rc4EmptyKeyEnciphersNothing() {
    Rc4State state;
    QVERIFY(Rc4Encrypt(&state, QByteArray("secret data"), QByteArray(), false).isEmpty());
    QVERIFY(Rc4Decrypt(&state, QByteArray("c2VjcmV0"), QByteArray(), true).isEmpty());
    // Without key bytes the state stays the identity table, s[k] = k; encrypting and decrypting
    // return empty bytes in that case.
    Rc4Setup(&state, QByteArray());
    for (int k = 0; k < 256; ++k) QCOMPARE(state.s[k], k);
  }

  void crc32CheckValue() {
    const QByteArray data("123456789");
    QCOMPARE(crc32(0, data.constData(), data.size()), 0xCBF43926u);
    quint32 running = 0;
    // The result of one call is the start value of the next, so data can come in pieces.
    for (char c : data) running = crc32(running, &c, 1);
    QCOMPARE(running, 0xCBF43926u);
    quint32 halves = crc32(0, data.constData(), 4);
    QCOMPARE(crc32(halves, data.constData() + 4, 5), 0xCBF43926u);
  }

  void crc32StartAndEmpty() {
    QCOMPARE(crc32(0, nullptr, 0), 0u);
    // A null pointer gives 0 whatever the start value; a real pointer with a length of 0 or less
    // gives the start value back.
    QCOMPARE(crc32(0x1234u, nullptr, 10), 0u);
    const char byte = 'x';
    QCOMPARE(crc32(0xCBF43926u, &byte, 0), 0xCBF43926u);
    QCOMPARE(crc32(0xCBF43926u, &byte, -5), 0xCBF43926u);
  }
};

ZE4_TEST(TestCodec)
#include "test_Codec.moc"
