/*
 * Tests a byte-wise scrambler that adds a repeating step to each byte, and the named literals that
 * are stored in that form. Text goes in as a plain char pointer, so a zero byte marks its end both
 * in the input and in the result. Much of the testing concerns the one case that cannot survive a
 * round trip, a byte whose sum with its step wraps to 0. The literal tests then look holders up by
 * name, check the stored bytes, and replace and restore a value.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/TextScrambler.h"
#include "tests/TestRegistry.h"

namespace {
QByteArray Scrambled(const QByteArray& plain) {
  return TextScrambler(plain.constData(), ScrambleDirection::Scramble);
}
QByteArray Unscrambled(const QByteArray& scrambled) {
  return TextScrambler(scrambled.constData(), ScrambleDirection::Unscramble);
}
// What the routine adds at position i, found without knowing its constants.
uchar StepAt(int i) { return uchar(Scrambled(QByteArray(i + 1, '\x01'))[i] - 1); }
}  // namespace

class TestTextScrambler : public QObject {
  Q_OBJECT
 private slots:
  void noTextGivesNothing() {
    QVERIFY(TextScrambler(nullptr, ScrambleDirection::Unscramble).isEmpty());
    QVERIFY(TextScrambler(nullptr, ScrambleDirection::Scramble).isEmpty());
    QVERIFY(TextScrambler("", ScrambleDirection::Unscramble).isEmpty());
  }

  void roundTrip_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("host") << QByteArray("play.tesselmarquin.example");
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("punctuation") << QByteArray("~!@#$%^&*()_+{}|:\"<>? \t\r\n");
    QTest::newRow("UTF-8") << QString::fromUtf8("Grüße aus Köln, 東京, ©").toUtf8();
    QTest::newRow("high bytes that are no zero") << QByteArray("\x80\xbf\xc0\xff\x7f\x01");
  }
  void roundTrip() {
    QFETCH(QByteArray, plain);
    const QByteArray scrambled = Scrambled(plain);
    QCOMPARE(scrambled.size(), plain.size());
    // Guards against a routine that passes the text through unchanged, which the round trip alone
    // would accept.
    QVERIFY(scrambled != plain);
    QCOMPARE(Unscrambled(scrambled), plain);
  }

  void everyUtf8TextSurvives() {
    // Every byte value that valid UTF-8 can hold, at every position of the cycle.
    for (int i = 0; i < 4; ++i) {
      // Zero is left out because it ends the text.
      for (int b = 1; b < 256; ++b) {
        // These bytes do not occur in valid UTF-8, so a step may turn one of them into 0. The test
        // passes only if the byte that wraps to 0 at each position is among those skipped.
        if (b == 0xc0 || b == 0xc1 || b >= 0xf5) continue;
        const QByteArray plain = QByteArray(i, 'a') + char(b);
        QCOMPARE(Unscrambled(Scrambled(plain)), plain);
      }
    }
  }

  void zeroByteCutsResult_data() {
    QTest::addColumn<int>("position");
    for (int i = 0; i < 4; ++i) QTest::addRow("at %d", i) << i;
  }
  void zeroByteCutsResult() {
    QFETCH(int, position);
    QByteArray plain("abcdefgh");
    // Picks the byte that wraps to 0 at this position. With a step of 10, for example, it would be
    // 246, as 246 + 10 = 256. The result must then equal that of the text before it.
    plain[position] = char(uchar(256 - StepAt(position)));
    const QByteArray scrambled = Scrambled(plain);
    QCOMPARE(scrambled, Scrambled(plain.left(position)));
    // Unscrambling a byte equal to the step likewise ends the result.
    QByteArray stored = Scrambled("abcdefgh");
    // Taking the step off a byte equal to it leaves 0, so only the bytes before this position come
    // back.
    stored[position] = char(StepAt(position));
    QCOMPARE(Unscrambled(stored), QByteArray("abcdefgh").left(position));
  }

  void addendCycleRestarts() {
    const QByteArray scrambled = Scrambled("aaaaaaaaa");
    // Equal input bytes make the steps visible: outputs four apart must match, so the cycle
    // repeats after four bytes.
    for (int i = 0; i + 4 < scrambled.size(); ++i) QCOMPARE(scrambled[i + 4], scrambled[i]);
    // Rules out one constant step for the first three positions, which would also pass the loop
    // above.
    QVERIFY(scrambled[0] != scrambled[1] || scrambled[1] != scrambled[2]);
    // The cycle starts afresh with each call instead of carrying on from the last one.
    QCOMPARE(Scrambled("a")[0], scrambled[0]);
  }

  void builtInLiteralsAreHeldScrambled() {
    const QStringList names = StoredLiteral::Names();
    QVERIFY(names.size() > 0);
    // A set drops duplicates, so equal sizes mean that no name occurs twice and Find has one
    // holder per name.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const QString& name : names) {
      const StoredLiteral* literal = StoredLiteral::Find(name);
      QVERIFY2(literal, qPrintable(name));
      const QByteArray plain = UnscrambleLiteralBytes(*literal);
      QVERIFY2(!plain.isEmpty(), qPrintable(name + " is empty"));
      QVERIFY2(!literal->Scrambled().contains(plain), qPrintable(name + " is held plain"));
      // Malformed UTF-8 would be changed by decoding and encoding again, so equality here shows
      // that the bytes are valid text.
      QVERIFY2(String(plain).toUtf8() == plain, qPrintable(name + " is no UTF-8 text"));
      QVERIFY2(UnscrambleLiteral(*literal) == QString::fromUtf8(plain), qPrintable(name));
    }
  }

  // Lengths the enciphered formats and the web service depend on; the values
  // themselves are never shown, even when a check fails.
  void keyLengths_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    QTest::newRow("query key") << "CloudQueryKey" << 17;
    QTest::newRow("reply key") << "CloudReplyKey" << 16;
    QTest::newRow("puzzle key A") << "PuzzleKeyA" << 24;
    QTest::newRow("puzzle key B") << "PuzzleKeyB" << 35;
    QTest::newRow("puzzle key C") << "PuzzleKeyC" << 25;
    QTest::newRow("saved-game key") << "SavedGameKey" << 26;
    QTest::newRow("pack key") << "PackKey" << 10;
  }
  void keyLengths() {
    QFETCH(QString, name);
    QFETCH(int, length);
    const StoredLiteral* literal = StoredLiteral::Find(name);
    QVERIFY(literal);
    // Counts the bytes of the key, not the characters of its decoded text.
    QVERIFY2(UnscrambleLiteralBytes(*literal).size() == length, "wrong key length");
  }

  void fixedValues() {
    QVERIFY(UnscrambleLiteral(StoredLiterals::WebHost) == QString("play.tesselmarquin.example"));
    QVERIFY(UnscrambleLiteral(StoredLiterals::SavedGameKey) ==
            QString("Olden Fiskawelltrop Jorvik"));
    QVERIFY(UnscrambleLiteral(StoredLiterals::PackageKey) == QString("Qandorimvel"));
    // PackKey and PackageKey are separate literals. The loop would also pass on an empty key; the
    // length table is what rules that out.
    const QByteArray pack = UnscrambleLiteralBytes(StoredLiterals::PackKey);
    for (char c : pack) QVERIFY(QChar(c).isLetter() && uchar(c) < 128);
  }

  void settingsReplaceAndRestore() {
    StoredLiteral* host = StoredLiteral::Find("WebHost");
    QCOMPARE(host, &StoredLiterals::WebHost);
    // Holds the built-in scrambled bytes so that the restored state can be compared byte for byte.
    const QByteArray builtIn = host->Scrambled();
    const QByteArray replacement = QString::fromUtf8("staging.tesselmarquin.example/ü").toUtf8();
    QVERIFY(host->SetPlain(replacement));
    QVERIFY(!host->Scrambled().contains(replacement));
    QVERIFY(UnscrambleLiteralBytes(*host) == replacement);
    // A second replacement follows without a restore between, so Restore must go back to the
    // built-in value and not to the previous replacement.
    QVERIFY(host->SetPlain(QByteArray("second.example")));
    QVERIFY(UnscrambleLiteral(*host) == QString("second.example"));
    // The holder is shared by the whole program, so leaving a replacement in place would change
    // what other cases read.
    host->Restore();
    QVERIFY(host->Scrambled() == builtIn);
    QVERIFY(UnscrambleLiteral(*host) == QString("play.tesselmarquin.example"));
  }

  void replacementThatCannotComeBackIsRefused_data() {
    QTest::addColumn<QByteArray>("plain");
    // The explicit length 7 is needed, as the constructor would otherwise stop at the zero byte
    // and store only abc.
    QTest::newRow("0 byte") << QByteArray("abc\0def", 7);
    QTest::newRow("byte that scrambles to 0") << QByteArray("a") + char(uchar(256 - StepAt(1)));
  }
  void replacementThatCannotComeBackIsRefused() {
    QFETCH(QByteArray, plain);
    StoredLiteral& key = StoredLiterals::HelpKey;
    const QByteArray before = key.Scrambled();
    QVERIFY(!key.SetPlain(plain));
    // A refused value must leave the old bytes as they were, which is also why this case needs no
    // Restore.
    QVERIFY(key.Scrambled() == before);
  }

  void unknownNameHasNoHolder() { QVERIFY(!StoredLiteral::Find("NoSuchLiteral")); }
};

ZE4_TEST(TestTextScrambler)
#include "test_TextScrambler.moc"
