/*
 * Checks the text helpers of the network code: encoding for the wire and back, user and machine
 * ids, accent folding, name codes and joining with a separator. Most run from tables of input and
 * expected text. The tests of Cloud's functions set up a NetWorld first; those of the free
 * functions need none.
 */
#include <QtTest/QtTest>

#include "net/Cloud.h"
#include "tests/TestRegistry.h"
#include "tests/net/NetTestKit.h"

class TestWireTexts : public QObject {
  Q_OBJECT

 private slots:
  void textsComeBackFromTheirWireForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("query key") << "anna@example.invalid" << 0 << "anna@example.invalid";
    QTest::newRow("reply key") << "Anna Ölund" << 1 << "Anna Ölund";
    // In this mode the text is taken up to the "#": "anna#2" comes back as "anna".
    QTest::newRow("up to a #") << "anna#2" << 1 << "anna";
    // Even an empty text has a wire form that is not empty, as the test checks before decoding.
    QTest::newRow("empty") << "" << 0 << "";
  }
  void textsComeBackFromTheirWireForms() {
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(QString, decoded);
    nettest::NetWorld world;
    const String wire = Cloud::EncodeText(text, mode);
    QVERIFY(!wire.isEmpty());
    // Plain Base64 would use "+", "/" and "=", so the wire form needs other characters in their
    // place.
    QVERIFY(!wire.contains('=') && !wire.contains('+') && !wire.contains('/') &&
            !wire.contains(','));
    // DecodeText is not told the mode, so it has to find the right key from the wire text itself.
    QCOMPARE(QString(Cloud::DecodeText(wire)), decoded);
  }

  void otherTextsStayAsTheyAre_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("a user text") << "anna@example.invalid";
    // Valid Base64 is not enough to be decoded: a text that EncodeText did not make comes back
    // unchanged.
    QTest::newRow("Base64 of something else") << "aGVsbG8";
    QTest::newRow("empty") << "";
  }
  void otherTextsStayAsTheyAre() {
    QFETCH(QString, text);
    nettest::NetWorld world;
    QCOMPARE(QString(Cloud::DecodeText(text)), text);
  }

  void theModesOfEncodeText() {
    nettest::NetWorld world;
    // A mode that EncodeText does not know gives an empty text.
    QCOMPARE(QString(Cloud::EncodeText("anna", 3)), QString());
    QCOMPARE(QString(Cloud::EncodeText("Anna", 2)), QString(Cloud::UserIdOf("Anna")));
    QCOMPARE(Cloud::UserIdOf("Anna").size(), 11);
    // Upper and lower case give the same user id.
    QCOMPARE(QString(Cloud::UserIdOf("Anna")), QString(Cloud::UserIdOf("anna")));
    QVERIFY(Cloud::EncodeText("anna", 0) != Cloud::EncodeText("anna", 1));
    // The bytes fb ff are "+/8=" in Base64. Here "+" becomes "_", "/" becomes "~" and the padding
    // "=" becomes ".", which gives "_~8.".
    QCOMPARE(QString(Cloud::MachineIdText(ByteArray(QByteArray("\xfb\xff", 2)))), QString("_~8."));
    QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(Cloud::OsVersionText()).hasMatch());
  }

  void accentsAreFolded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    // The small ÿ is folded but the capital Ÿ is not.
    QTest::newRow("folded") << "Renée Ÿ ÿ"
                            << "Renee Ÿ y";
    QTest::newRow("outside the table") << "Æsa ø"
                                       << "Æsa ø";
    // A question mark anywhere in the text stops the folding altogether, so the é stays.
    QTest::newRow("with a question mark") << "Renée?"
                                          << "Renée?";
    QTest::newRow("nothing to fold") << "plain"
                                     << "plain";
  }
  void accentsAreFolded() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(QString(FoldAccents(text)), folded);
  }

  void namesAreNormalised() {
    const String hyphen = NormaliseName("Jean-Paul Sartre");
    const String blank = NormaliseName("Jean Paul Sartre");
    // Two words and the initial against three words and the initial.
    QCOMPARE(hyphen.split('/').size(), 3);
    // The parts are separated by "/": three words and the initial make four.
    QCOMPARE(blank.split('/').size(), 4);
    // A word twice is one code; an initial equal to a word adds none.
    QCOMPARE(NormaliseName("Anna Anna").split('/').size(), 2);
    // The words give two codes, and the initial "a" repeats the first of them.
    QCOMPARE(NormaliseName("a b").split('/').size(), 2);
    QCOMPARE(QString(NormaliseName("")), QString());
    QCOMPARE(QString(NormaliseName("Renée")), QString(NormaliseName("renee")));
    // The two spellings share the surname and the initial, which are the last two parts of the
    // longer form. The separator between them is not counted.
    QCOMPARE(CommonPartsLength(blank, hyphen),
             blank.split('/').last().size() + blank.split('/').at(2).size());
  }

  void textsAreJoinedWithOneSeparator_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joined");
    QTest::newRow("both have it") << "a/"
                                  << "/b"
                                  << "a/b";
    QTest::newRow("neither has it") << "a"
                                    << "b"
                                    << "a/b";
    QTest::newRow("one has it") << "a/"
                                << "b"
                                << "a/b";
    // When either side is empty no separator is added.
    QTest::newRow("empty target") << ""
                                  << "b"
                                  << "b";
    QTest::newRow("empty text") << "a"
                                << ""
                                << "a";
  }
  void textsAreJoinedWithOneSeparator() {
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(QString, joined);
    String result = target;
    // The target is changed in place, so the test works on a copy of the table's text.
    AppendWithSeparator(result, text, "/");
    QCOMPARE(QString(result), joined);
  }
};

ZE4_TEST(TestWireTexts)
#include "test_WireTexts.moc"
