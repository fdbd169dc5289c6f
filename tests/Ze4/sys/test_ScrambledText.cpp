/*
 * Checks ScrambledText::Decode against an independent scrambler and against hand-worked byte
 * sequences. Data passes through two steps: in mode 1 a digit opens a two-byte escape, and each
 * resulting byte is XORed with a value that rolls through a window given by start and range.
 * Decode fills text, crc and mismatch from data and expectedCrc, so a test sets the inputs first,
 * decodes, and then reads the results. Zero bytes and cut escapes have slots of their own, because
 * they end the text early.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Codec.h"
#include "Ze4/sys/ScrambledText.h"
#include "tests/TestRegistry.h"

namespace {
// The scrambling side, written out independently of the decoder: the XOR with
// the rolling value, and in escape mode every digit, control character, one of
// \ " ' ? or byte above 127 sent as a two-byte code.
QByteArray Scramble(const QByteArray& plain, qint32 start, qint32 range, bool escapes) {
  QByteArray out;
  // 64 bits keep start + range and the step past it from overflowing when both are large 32-bit
  // values.
  qint64 x = start;
  for (char c : plain) {
    const uchar s = uchar((uchar(c) ^ x) & 0xFF);
    int code = -1;
    // Codes fill 0 to 173 without overlap: 0-31 control characters, 32-41 digits, 42-45 the four
    // marks, 46-173 the bytes 128-255. Digits need a code because a bare digit opens an escape in
    // the decoder.
    if (escapes) {
      if (s < 32)
        code = s;
      else if (s >= '0' && s <= '9')
        code = s - 16;
      else if (s == '\\')
        code = 42;
      else if (s == '"')
        code = 43;
      else if (s == '\'')
        code = 44;
      else if (s == '?')
        code = 45;
      else if (s >= 128)
        code = s - 82;
    }
    if (code < 0) {
      out.append(char(s));
    } else {
      char d2 = char('0' + code % 80);
      if (d2 == '\\')
        d2 = '+';
      else if (d2 == '?')
        d2 = '-';
      out.append(char('0' + code / 80)).append(d2);
    }
    // The value moves once per plain byte, however many bytes were written, and both ends of the
    // window are used: start 5 and range 2 give 5, 6, 7, 5.
    if (++x > qint64(start) + range) x = start;
  }
  return out;
}

quint32 Crc(const QByteArray& bytes) { return crc32(0, bytes.constData(), bytes.size()); }

// Sets the fields directly, so a test can pick its own window and pass bytes, zeros included, that
// would not survive a trip through a string.
ScrambledText Window(const QByteArray& data, qint32 start, qint32 range) {
  ScrambledText st{String()};
  st.start = start;
  st.range = range;
  st.data = data;
  return st;
}
}  // namespace

class TestScrambledText : public QObject {
  Q_OBJECT
 private slots:
  void zeroWindowLeavesTextUnchanged() {
    ScrambledText st = Window("Hello, world 42", 0, 0);
    QCOMPARE(st.Decode(0), 0);
    QCOMPARE(QString(st.text), QString("Hello, world 42"));
    // Mode 0 computes no CRC, so crc stays 0.
    QCOMPARE(st.crc, 0u);
    QVERIFY(!st.mismatch);
  }

  void xorValueRunsThroughWindow() {
    ScrambledText st = Window("AAAAAAAA", 5, 2);
    st.Decode(0);
    QByteArray expected;
    for (int n = 0; n < 8; ++n) expected.append(char('A' ^ (5 + n % 3)));
    QCOMPARE(st.text.toUtf8(), expected);
  }

  void escapePairs_data() {
    QTest::addColumn<QByteArray>("pair");
    QTest::addColumn<QByteArray>("byte");
    QTest::newRow("control character") << QByteArray("09") << QByteArray("\t");
    QTest::newRow("first digit") << QByteArray("0P") << QByteArray("0");
    QTest::newRow("last digit") << QByteArray("0Y") << QByteArray("9");
    QTest::newRow("backslash") << QByteArray("0Z") << QByteArray("\\");
    QTest::newRow("double quote") << QByteArray("0[") << QByteArray("\"");
    // '+' replaces '\\', which is '0' + 44, and code 44 is the single quote.
    QTest::newRow("plus stands for backslash") << QByteArray("0+") << QByteArray("'");
    QTest::newRow("question mark") << QByteArray("0]") << QByteArray("?");
    QTest::newRow("minus stands for question mark") << QByteArray("1-") << QByteArray("\xb1");
    QTest::newRow("first high byte") << QByteArray("0^") << QByteArray("\x80");
    QTest::newRow("last high byte") << QByteArray("2=") << QByteArray("\xff");
  }
  void escapePairs() {
    QFETCH(QByteArray, pair);
    QFETCH(QByteArray, byte);
    // The CRC runs over the decoded bytes, so it shows bytes that are no UTF-8.
    ScrambledText st = Window("a" + pair + "b", 0, 0);
    st.expectedCrc = Crc("a" + byte + "b");
    st.Decode(1);
    QVERIFY2(!st.mismatch, "the pair decoded to another byte");
    // A single byte above 127 is not valid UTF-8, so for those rows the CRC check above has to be
    // enough.
    if (uchar(byte[0]) < 128) QCOMPARE(st.text.toUtf8(), "a" + byte + "b");
  }

  void escapePairAdvancesXorOnce() {
    // "0P" is the escape of "0"; with the window 1..2 the bytes see 1, 2, 1.
    ScrambledText st = Window(QByteArray("a0Pb"), 1, 1);
    st.Decode(1);
    // If both bytes of the pair moved the value, 'b' would meet 2 and not 1.
    const QByteArray expected = QByteArray(1, char('a' ^ 1)) + char('0' ^ 2) + char('b' ^ 1);
    QCOMPARE(st.text.toUtf8(), expected);
  }

  void digitsArePlainInMode0() {
    ScrambledText st = Window("a0Pb", 0, 0);
    st.Decode(0);
    QCOMPARE(QString(st.text), QString("a0Pb"));
  }

  void roundTripBothWindows_data() {
    QTest::addColumn<bool>("webAnswer");
    QTest::addColumn<QString>("plain");
    const QString texts[] = {"Hello", "Version 5.2.4 (build 007)", "He said \"why?\" and 'how\\'",
                             "Line one\r\nLine two\t!", QString::fromUtf8("Grüße, 東京 — ©")};
    // The count 5 must follow the length of texts.
    for (bool web : {false, true})
      for (int k = 0; k < 5; ++k)
        QTest::addRow("%s %d", web ? "web answer" : "notices", k) << web << texts[k];
  }
  void roundTripBothWindows() {
    QFETCH(bool, webAnswer);
    QFETCH(QString, plain);
    // Built only to read the start and range that the constructor sets, so the scrambler uses the
    // same window as the decoder.
    const ScrambledText probe =
        webAnswer ? ScrambledText(String(), ScrambledText::WebAnswer()) : ScrambledText(String());
    const QByteArray bytes = plain.toUtf8();
    const QByteArray scrambled = Scramble(bytes, probe.start, probe.range, true);
    // Pure ASCII is what lets the bytes pass through fromLatin1 below unchanged.
    for (char c : scrambled)
      QVERIFY2(uchar(c) >= 32 && uchar(c) < 128, "scrambled text not printable");
    ScrambledText st =
        webAnswer ? ScrambledText(QString::fromLatin1(scrambled), ScrambledText::WebAnswer())
                  : ScrambledText(QString::fromLatin1(scrambled));
    st.expectedCrc = Crc(bytes);
    st.Decode(1);
    QCOMPARE(QString(st.text), plain);
    QVERIFY(!st.mismatch);
  }

  void windowsDiffer() {
    const ScrambledText notices{String()};
    const ScrambledText web{String(), ScrambledText::WebAnswer{}};
    QVERIFY(notices.start != web.start || notices.range != web.range);
  }

  void crcCheck() {
    const QByteArray plain("state=ok;level=3");
    const QByteArray scrambled = Scramble(plain, 7, 30, true);
    ScrambledText right = Window(scrambled, 7, 30);
    right.expectedCrc = Crc(plain);
    right.Decode(1);
    QVERIFY(!right.mismatch);
    QCOMPARE(right.crc, Crc(plain));

    ScrambledText wrong = Window(scrambled, 7, 30);
    wrong.expectedCrc = Crc(plain) ^ 1;
    wrong.Decode(1);
    QVERIFY(wrong.mismatch);
    // A CRC mismatch is only reported; the decoded text is still delivered.
    QCOMPARE(wrong.text.toUtf8(), plain);

    // Decoding again starts the check afresh.
    wrong.expectedCrc = Crc(plain);
    wrong.Decode(1);
    QVERIFY(!wrong.mismatch);
  }

  void zeroEndsText_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("crcBytes");
    QTest::newRow("zero byte, mode 0")
        << QByteArray("ab\0cd", 5) << 0 << QByteArray("ab") << QByteArray();
    // A raw zero byte stops the walk itself, so here the CRC covers only "ab".
    QTest::newRow("zero byte, mode 1")
        << QByteArray("ab\0cd", 5) << 1 << QByteArray("ab") << QByteArray("ab");
    // The decoded 0 ends the text; the walk and the CRC go on to the end.
    QTest::newRow("escape decoding to 0")
        << QByteArray("ab00cd") << 1 << QByteArray("ab") << QByteArray("ab\0cd", 5);
  }
  void zeroEndsText() {
    QFETCH(QByteArray, data);
    QFETCH(int, mode);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, crcBytes);
    ScrambledText st = Window(data, 0, 0);
    st.Decode(mode);
    QCOMPARE(st.text.toUtf8(), text);
    QCOMPARE(st.crc, mode == 1 ? Crc(crcBytes) : 0u);
  }

  void cutEscapeReadsNothingBeyond_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("digit as last byte") << QByteArray("ab3");
    // The second half of the escape would be the zero byte, so the pair is dropped and decoding
    // ends there.
    QTest::newRow("digit before a 0 byte") << QByteArray("ab3\0cd", 6);
  }
  void cutEscapeReadsNothingBeyond() {
    QFETCH(QByteArray, data);
    ScrambledText st = Window(data, 0, 0);
    st.expectedCrc = Crc("ab");
    st.Decode(1);
    QCOMPARE(QString(st.text), QString("ab"));
    QVERIFY2(!st.mismatch, "the cut escape produced a byte");
  }
};

ZE4_TEST(TestScrambledText)
#include "test_ScrambledText.moc"
