/*
 * Checks how a score record turns into text and back. The text is a row of items, a key in
 * brackets followed by its value, and marks inside a value are escaped so that they cannot end an
 * item. ToText writes either the header form, with the entries meant to be kept, or the web form,
 * with the other filled entries and a closing check as well. FromText reads the current form,
 * gives older versions their own treatment, and falls back on the oldest form when it finds no
 * current item. Most cases fill a record, convert it and compare the text or a dump of the
 * entries.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Codec.h"
#include "puzzle/files/ScoreRecord.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/ScoreTestKit.h"

namespace {
// The record's non-empty entries in its order, as "key=value" joined by
// blanks; numbers as whole numbers.
QString Dump(const ScoreRecord& record) {
  QStringList out;
  for (int k = 0; k < ScoreRecord::KeyCount; ++k) {
    const ScoreValue& entry = record.Entry(ScoreRecord::Key(k));
    // An entry read as 0 is left out too, so a key missing from a dump means no text or no count.
    if (entry.IsEmpty()) continue;
    // The cast to qint64 drops decimals but holds numbers beyond 32 bits.
    out << QString(entry.Key()) + "=" +
               (entry.IsText() ? QString(entry.Text()) : QString::number(qint64(entry.GetNum())));
  }
  return out.join(' ');
}

// A record as a game left it: texts and counters that a reading must either
// replace or keep.
void Preset(ScoreRecord& record) {
  record.Entry(ScoreRecord::Us).SetText("old");
  record.Entry(ScoreRecord::Gm).SetText("abcdef");
  record.Entry(ScoreRecord::Al).SetText("me");
  record.Entry(ScoreRecord::Mo).SetNum(5);
  record.Entry(ScoreRecord::Cn).SetNum(7);
}
}  // namespace

class TestScoreText : public QObject {
  Q_OBJECT

 private slots:
  void theRecordHoldsItsEntriesInTheTextsOrder() {
    ScoreRecord record;
    QStringList keys, kept, texts;
    for (int k = 0; k < ScoreRecord::KeyCount; ++k) {
      const ScoreValue& entry = record.Entry(ScoreRecord::Key(k));
      keys << entry.Key();
      if (entry.IsKept()) kept << entry.Key();
      if (entry.IsText()) texts << entry.Key();
    }
    // The order is part of the format: ToText writes the items in it, and the check of the web
    // text is worked out over them as written.
    QCOMPARE(keys.join(' '),
             QString("ve us pz gm gi al co ps si sh nr bw my mo tm hl rd cn cl cg ec "
                     "cs sc ss pt"));
    // These are the entries that the header form keeps. The others, such as pz, ps and pt, appear
    // in the web form alone.
    QCOMPARE(kept.join(' '), QString("ve us gm al co mo tm hl rd cn cl cg ec cs sc ss"));
    QCOMPARE(texts.join(' '), QString("us pz gm al co sh"));
  }

  void entriesTakeTheirKindFromTheTypeText_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("cMark");
    QTest::newRow("kept number") << "Isc" << false << true << true;
    QTest::newRow("long number") << "Lsc" << false << true << true;
    QTest::newRow("kept text") << "Ssc" << true << true << true;
    // Case matters: the capital S makes a text but does not mark it as kept.
    QTest::newRow("text, not kept") << "Sc" << true << false << true;
    QTest::newRow("plain text") << "S" << true << false << false;
    QTest::newRow("plain number") << "I" << false << false << false;
  }
  void entriesTakeTheirKindFromTheTypeText() {
    QFETCH(QString, type);
    QFETCH(bool, text);
    QFETCH(bool, kept);
    QFETCH(bool, cMark);
    // The bytes need a name of their own, since a pointer into a temporary would be dead by the
    // time the entry is used.
    const QByteArray typeText = type.toLatin1();
    ScoreValue entry("xx", typeText.constData());
    QCOMPARE(entry.IsText(), text);
    QCOMPARE(entry.IsKept(), kept);
    QCOMPARE(entry.HasCMark(), cMark);
    QVERIFY(entry.IsEmpty());
  }

  void numberEntriesReadWholeNumbersOnly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("integer") << "650" << 650.0;
    QTest::newRow("negative") << "-42" << -42.0;
    QTest::newRow("beyond 32 bits") << "9000000000" << 9e9;
    QTest::newRow("real") << "12.5" << 0.0;
    QTest::newRow("word") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
  }
  void numberEntriesReadWholeNumbersOnly() {
    QFETCH(QString, text);
    QFETCH(double, number);
    ScoreValue entry("tm", "Lsc");
    // The entry starts from 3, so a 0 afterwards shows that unreadable text resets the number
    // instead of leaving the old one.
    entry.SetNum(3);
    entry.SetFromString(text);
    QCOMPARE(entry.GetNum(), number);
  }

  void numberEntriesShowOneDecimalAtLeast() {
    ScoreValue entry("mo", "Isc");
    entry.SetNum(12);
    // ToString shows a decimal, unlike ToText, which writes the same kind of entry as a whole
    // number.
    QCOMPARE(QString(entry.ToString()), QString("12.0"));
    ScoreValue text("al", "Ssc");
    text.SetFromString("a/b");
    // ToString gives the text as it is; escaping takes place when the items are put together.
    QCOMPARE(QString(text.ToString()), QString("a/b"));
  }

  void escapesSurviveTheTextForm_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("escaped");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("slash and colon") << "a/b:c"
                                     << "a__1b__6c"
                                     << "a/b:c";
    // Each mark becomes two underscores and its place in this row: "/" is __1, "[" is __2, and so
    // on to "%" as __8.
    QTest::newRow("every mark") << "/[],=:+%"
                                << "__1__2__3__4__5__6__7__8"
                                << "/[],=:+%";
    // Underscores are not escaped themselves. A text that already holds __3 passes through
    // unchanged and is read back as "]".
    QTest::newRow("an escape already") << "x__3y"
                                       << "x__3y"
                                       << "x]y";
    QTest::newRow("plain") << "Anna 2"
                           << "Anna 2"
                           << "Anna 2";
  }
  void escapesSurviveTheTextForm() {
    QFETCH(QString, plain);
    QFETCH(QString, escaped);
    QFETCH(QString, readBack);
    QCOMPARE(QString(ScoreEscape(plain)), escaped);
    QCOMPARE(QString(ScoreUnescape(escaped)), readBack);
  }

  void unescapingDecodesPercentSequences() {
    QCOMPARE(QString(ScoreUnescape("%41b")), QString("Ab"));
    // The decoded bytes are joined and then read as UTF-8, so %C3%A9 is one letter, not two.
    QCOMPARE(QString(ScoreUnescape("%C3%A9t%C3%A9")), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
  }

  void textsAreRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("withGrid");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<bool>("legacy");
    // A text in the current form replaces the whole record: user, game code, alias and moves from
    // Preset are gone because the text does not name them.
    QTest::newRow("a current text clears what it lacks")
        << "[ve]4[tm]650[cn]10"
        << "" << false << "ve=4 tm=650 cn=10" << false;
    // Keys are matched without regard to case.
    QTest::newRow("keys in capitals") << "[VE]4[TM]7"
                                      << "" << false << "ve=4 tm=7" << false;
    QTest::newRow("escaped alias") << "[ve]4[al]a__1b__6c"
                                   << "" << false << "ve=4 al=a/b:c" << false;
    QTest::newRow("percent in a value") << "[ve]4[al]%41b"
                                        << "" << false << "ve=4 al=Ab" << false;
    QTest::newRow("the first item counts") << "[ve]4[mo]3[mo]9"
                                           << "" << false << "ve=4 mo=3" << false;
    // Items are split off before values are unescaped. In the other order "amo__35" would become
    // "amo]5" and bring a bracket into the search for keys.
    QTest::newRow("a key inside a value is no item") << "[ve]4[al]amo__35"
                                                     << "" << false << "ve=4 al=amo]5" << false;
    QTest::newRow("quotes are plain") << "[ve]4[al]O'Brien[mo]3"
                                      << "" << false << "ve=4 al=O'Brien mo=3" << false;
    // 12.5 is no whole number, so the counter becomes 0 and drops out of the dump.
    QTest::newRow("a real is no counter") << "[ve]4[tm]12.5"
                                          << "" << false << "ve=4" << false;
    // Title, current player and check are written for the web and have no entry to be read into.
    QTest::newRow("web items are not read") << "[ve]4[ti]Title[nwu]abc[cr]xyz"
                                            << "" << false << "ve=4" << false;
    // With ed set, a version 2 text has its border count worked out from the grid: 2 * 10 + 2 * 8
    // - 4 = 32. Without a grid, as in the next row, there is nothing to count from.
    QTest::newRow("version 2 counts the border") << "[ve]2[ed]1"
                                                 << "" << true << "ve=2 ec=32" << false;
    QTest::newRow("version 2 without a puzzle") << "[ve]2[ed]1"
                                                << "" << false << "ve=2" << false;
    // From version 3 on, ed brings no count from the grid: the text's own ec stands, and the row
    // after this one gets none although a grid is given.
    QTest::newRow("version 3 keeps its own count") << "[ve]3[ed]1[ec]5"
                                                   << "" << true << "ve=3 ec=5" << false;
    QTest::newRow("version 3 without a count") << "[ve]3[ed]1"
                                               << "" << true << "ve=3" << false;
    // This form names its counters by letters in angle brackets and takes cn from the ScNConn item
    // of the surrounding header. It knows no user, game code or alias, so those of the record
    // stay.
    QTest::newRow("the oldest form")
        << "<t>1000\r\n<m>3"
        << "/Tit:x/ScNConn:12" << false << "us=old gm=abcdef al=me mo=3 tm=1000 cn=12" << true;
    // The source has no ScNConn item here, so cn keeps the 7 from Preset, while the lettered
    // counters are replaced.
    QTest::newRow("the oldest form, every counter")
        << "<t>90<H>4<g>2<e>6<m>8"
        << "" << false << "us=old gm=abcdef al=me mo=8 tm=90 cn=7 cl=4 cg=2 ec=6" << true;
    // An empty text also counts as the oldest form. The moves fall from 5 to nothing, but cn
    // stays, as it is replaced only when the source names it.
    QTest::newRow("no item at all") << ""
                                    << "/Tit:x" << false << "us=old gm=abcdef al=me cn=7" << true;
  }
  void textsAreRead() {
    QFETCH(QString, text);
    QFETCH(QString, source);
    QFETCH(bool, withGrid);
    QFETCH(QString, entries);
    QFETCH(bool, legacy);
    ScoreRecord record;
    Preset(record);
    const Point grid(10, 8);
    // A null grid stands for a reading without a puzzle.
    record.FromText(text, source, withGrid ? &grid : nullptr);
    QCOMPARE(Dump(record), entries);
    QCOMPARE(record.LegacyRead(), legacy);
  }

  void theHeaderKeepsOnlyKeptEntries() {
    ScoreRecord record;
    record.Entry(ScoreRecord::Us).SetText("u1");
    record.Entry(ScoreRecord::Pz).SetText("/id/file");
    record.Entry(ScoreRecord::Gm).SetText("g12345");
    record.Entry(ScoreRecord::Al).SetText("a/b:c");
    record.Entry(ScoreRecord::Ps).SetNum(80);
    record.Entry(ScoreRecord::Pt).SetNum(16139);
    ScoreParms parms;
    parms.forHeader = true;
    // pz, ps and pt are filled but not kept, so they are missing here. The version leads the text
    // although the case did not set it.
    QCOMPARE(QString(record.ToText(parms)), QString("[ve]4[us]u1[gm]g12345[al]a__1b__6c"));
    // Nothing asked for, nothing written.
    QCOMPARE(QString(record.ToText(ScoreParms())), QString());
  }

  void numbersAreWrittenTruncated_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("down") << 12.7 << "[tm]12";
    QTest::newRow("negative toward zero") << -3.5 << "[tm]-3";
    // Writing stops at the limits of a 32-bit int, while reading accepts larger numbers: 3e9 is
    // written as 2147483647.
    QTest::newRow("beyond 32 bits") << 3e9 << "[tm]2147483647";
    QTest::newRow("below 32 bits") << -3e9 << "[tm]-2147483648";
  }
  void numbersAreWrittenTruncated() {
    QFETCH(double, value);
    QFETCH(QString, text);
    ScoreRecord record;
    record.Entry(ScoreRecord::Tm).SetNum(value);
    ScoreParms parms;
    parms.forHeader = true;
    QCOMPARE(QString(record.ToText(parms)), "[ve]4" + text);
  }

  void theHeaderTextReadsBack() {
    ScoreRecord record;
    record.Entry(ScoreRecord::Us).SetText("u1");
    // The alias holds a quote, brackets and a slash, the characters that would break the text if
    // they were not escaped or were taken for syntax.
    record.Entry(ScoreRecord::Al).SetText("O'Brien [x]/y");
    record.Entry(ScoreRecord::Tm).SetNum(600000);
    // ToText writes a single minus sign, and FromHeaderItem reads it. The doubled one seen in a
    // puzzle's header text is added outside this form.
    record.Entry(ScoreRecord::Sc).SetNum(-4);
    record.Entry(ScoreRecord::Cn).SetNum(284);
    ScoreParms parms;
    parms.forHeader = true;
    const String text = record.ToText(parms);
    ScoreRecord again;
    again.FromHeaderItem(text, String());
    // The version takes part in the comparison: the record read back has ve=4 from the text, so
    // the dumps agree only if the writing record holds it too.
    QCOMPARE(Dump(again), Dump(record));
    QVERIFY(!again.LegacyRead());
  }

  void theNoSomMarkStaysWithTheHeader() {
    ScoreRecord record;
    record.SetNoSom(true);
    ScoreParms header;
    header.forHeader = true;
    const String text = record.ToText(header);
    QCOMPARE(QString(text), QString("[ve]4[noSom]1"));
    ScoreRecord again;
    again.FromHeaderItem(text, String());
    QVERIFY(again.NoSom());
    // The mark is found without regard to case, like the other keys.
    again.FromHeaderItem("[VE]4[NOSOM]1", String());
    QVERIFY(again.NoSom());
    // A text without the mark clears it, so the setting of a game read earlier does not linger.
    again.FromHeaderItem("[ve]4", String());
    QVERIFY(!again.NoSom());
    // Not even a text asked for both forms carries it to the rankings.
    ScoreParms web;
    web.forWeb = true;
    web.forHeader = true;
    QVERIFY(!record.ToText(web).contains("noSom"));
  }

  void theWebTextCarriesEveryEntryAndItsCheck() {
    ScoreRecord record;
    // With the current user's own code in the record, no extra item for the player is written
    // between the entries and the check.
    record.Entry(ScoreRecord::Us).SetText(UserCode());
    record.Entry(ScoreRecord::Pz).SetText("/id/file");
    record.Entry(ScoreRecord::Ps).SetNum(80);
    record.Entry(ScoreRecord::Pt).SetNum(16139);
    ScoreParms parms;
    parms.forWeb = true;
    const String text = record.ToText(parms);
    const int check = text.indexOf("[cr]");
    QVERIFY(check > 0);
    const String written = text.left(check);
    QCOMPARE(QString(written), "[ve]4[us]" + UserCode() + "[pz]__1id__1file[ps]80[pt]16139");
    // The check is a digest of everything before [cr], taken in its escaped form, so a change to
    // an item or to the order of items gives another code.
    const String code = DigestText(written, 0, 6);
    QCOMPARE(code.size(), 8);
    // The code goes through the same escape as a value, so the comparison has to apply it too.
    QCOMPARE(QString(text.mid(check + 4)), QString(ScoreEscape(code)));
  }

  void anotherPlayersGameNamesTheCurrentPlayer() {
    ScoreRecord record;
    record.Entry(ScoreRecord::Us).SetText("someone");
    ScoreParms parms;
    parms.forWeb = true;
    const String text = record.ToText(parms);
    // The game keeps the code of the player who began it, and the current player follows as a
    // separate item just before the check.
    QVERIFY(text.contains("[us]someone[nwu]" + UserCode() + "[cr]"));
  }

  void theTitleGoesWithTheGamesFirstPost() {
    scoretest::GridPuzzle puzzle(10, 8);
    puzzle.title = "Red/Hat, [1]";
    ScoreRecord record;
    record.SetPuzzle(&puzzle);
    record.Entry(ScoreRecord::Us).SetText(UserCode());
    ScoreParms parms;
    parms.forWeb = true;
    parms.withTitle = true;
    // The title comes after the entries and before [cr], so the check covers it. An escape is two
    // underscores and one digit: in "__21__3" the 1 is the title's own, and the whole stands for
    // "[1]".
    QVERIFY(record.ToText(parms).contains("[ti]Red__1Hat__4 __21__3[cr]"));
    parms.withTitle = false;
    QVERIFY(!record.ToText(parms).contains("[ti]"));
  }
};

ZE4_TEST(TestScoreText)
#include "test_ScoreText.moc"
