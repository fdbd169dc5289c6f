/*
 * Checks the texts that PuzHeader makes for display: the description, the credits and the title,
 * and also the shelf names of ShelfKindText. DisplayTexts supplies short words under the text
 * numbers that the code asks for, so the expected strings are built from those words. Each test
 * fills a header by hand, asks for the text and compares it whole or by its end. Some tests change
 * user settings or a static member and put them back. GetCreditsText can also change the header it
 * is called on, which is checked as well.
 */
#include <QtTest/QtTest>

#include "puzzle/files/PuzGuidCoder.h"
#include "puzzle/files/PuzHeader.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/PuzzleTestKit.h"

namespace {

using Texts = puztest::Texts;

// Gives the caller a new object to own; the tests hold it in a unique_ptr until they end, so the
// words are there while the header looks them up. A text that a test expects must have its number
// in this list.
Texts* DisplayTexts() {
  return new Texts{{13696, "pieces"},  {13698, "by"},     {13502, "Shape"},    {13725, "Done"},
                   {13700, "Started"}, {12770, "Time"},   {13728, "no turns"}, {12997, "Photo"},
                   {12998, "Thanks"},  {328, "Our own"},  {13702, "Jigsaw"},   {13584, "Secret"},
                   {13278, "Folders"}, {13281, "Special"}};
}

}  // namespace

// Puts each expected text together from the words of DisplayTexts and the fields set in the test,
// without reading a puzzle file. A changed word in that list changes the expected strings in the
// rows below.
class TestHeaderDisplay : public QObject {
  Q_OBJECT

 private slots:
  void descriptionLines_data() {
    QTest::addColumn<QString>("savedTitle");
    QTest::addColumn<QString>("player");
    QTest::addColumn<bool>("noRotation");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("shortForm");
    QTest::addColumn<QString>("description");
    QTest::newRow("bare puzzle") << ""
                                 << "" << false << false << true
                                 << "20 pieces  (0.0%)\nShape: Jigsaw";
    // The saved title and the player share the first line, joined by the word for 13698. With a
    // player alone the line starts with that word, as in the row with Bo, and with neither the
    // line is left out.
    QTest::newRow("saved, by a player")
        << "Evening"
        << "Ann" << false << false << true << "Evening by Ann\n20 pieces  (0.0%)\nShape: Jigsaw";
    QTest::newRow("no rotation") << ""
                                 << "" << true << false << true
                                 << "20 pieces  no turns  (0.0%)\nShape: Jigsaw";
    QTest::newRow("long, started")
        << ""
        << "Bo" << false << false << false
        << "by Bo\n20 pieces  (0.0%)\nShape: Jigsaw\nStarted:3/5/24\nTime: 00:00:00";
    // The start date is set in this row as well, but a completed game shows the word for 13725 in
    // its place. The time follows in both long forms.
    QTest::newRow("long, completed")
        << ""
        << "" << false << true << false << "20 pieces  (0.0%)\nShape: Jigsaw\nDone\nTime: 00:00:00";
  }
  void descriptionLines() {
    QFETCH(QString, savedTitle);
    QFETCH(QString, player);
    QFETCH(bool, noRotation);
    QFETCH(bool, completed);
    QFETCH(bool, shortForm);
    std::unique_ptr<Texts> texts(DisplayTexts());
    PuzHeader header;
    header.savedTitle = savedTitle;
    header.player = player;
    // Only the first level gets a grid, and the header has that level chosen by default: 4 rows by
    // 5 columns give the 20 pieces of the expected texts.
    header.rows[0] = 4;
    header.cols[0] = 5;
    header.level.shape = 10;
    if (noRotation) header.level.flags |= PuzLevel::NoRotation;
    if (completed) header.state |= PuzHeader::StCompleted;
    header.startedOn = DateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    QTEST(QString(header.GetDescription(shortForm)), "description");
  }

  void descriptionShowsThePartDone() {
    std::unique_ptr<Texts> texts(DisplayTexts());
    // The grid below has 10 x 10 = 100 pieces, yet the description says 300: the count from this
    // setting goes before the one from the grid.
    texts->App().User().piecesLevel.SetValue(Value(QVariant(QString("300"))));
    PuzHeader header;
    header.rows[0] = 10;
    header.cols[0] = 10;
    header.level.shape = 10;
    header.level.flags |= PuzLevel::NoRotation;
    header.score.FromHeaderItem("[ve]4[cn]45", String());
    const String text = header.GetDescription(true);
    // Put back before the compare, because QCOMPARE leaves the function when it fails and a reset
    // behind it would be skipped.
    texts->App().User().piecesLevel.SetValue(Value(QVariant(QString())));
    QCOMPARE(text, String("300 pieces  no turns  (12.5%)\nShape: Jigsaw"));
  }

  void playTimeComesFromTheSavedHeader() {
    std::unique_ptr<Texts> texts(DisplayTexts());
    PuzHeader header;
    // The score in the header itself is left untouched, so the time can come only from this text.
    // 3723000 milliseconds are 3600 + 120 + 3 seconds, shown as 01:02:03. The key is in capitals
    // and is found all the same.
    header.savedHeaderText = "/Tit:x/SCORE:[ve]4[tm]3723000/rows:2";
    const String text = header.GetDescription(false);
    QVERIFY2(text.EndsWith("Time: 01:02:03"), qPrintable(text));
  }

  // The path decides between the picture line and the plain thanks, so the same title and credit
  // give different texts inside and outside a pack. The last column is the credit field after the
  // call, which differs from the credit given in one row.
  void creditsText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("credit2");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("creditAfter");
    const QString pack = ":pk:PZCOLOR/Lake.KwzlPuzzle";
    // The second credit is used in place of the first, and the three marks at its end are not
    // shown.
    QTest::newRow("second line with the mark") << ""
                                               << ""
                                               << "Ann"
                                               << "By Bo$$$"
                                               << "By Bo\nThanks"
                                               << "Ann";
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << ""
                             << ""
                             << "";
    QTest::newRow("by the makers") << ""
                                   << ""
                                   << "Studio Orvanix"
                                   << ""
                                   << "Studio Orvanix\nOur own"
                                   << "Studio Orvanix";
    QTest::newRow("stock picture") << pack << "Lake"
                                   << "Ann"
                                   << ""
                                   << "Photo © Ann / PhotoStock\nThanks"
                                   << "Ann";
    QTest::newRow("stock picture, own sign") << pack << "Lake"
                                             << "© Ann"
                                             << ""
                                             << "Photo © Ann / PhotoStock\nThanks"
                                             << "© Ann";
    QTest::newRow("stock picture, short credit") << ":pk:pzpat/Lake.puz"
                                                 << "Lake"
                                                 << "AB"
                                                 << ""
                                                 << "Photo AB / PhotoStock\nThanks"
                                                 << "AB";
    // With this title the credit is not shown: a middle dot takes its place in the text and also
    // in the header's own field.
    QTest::newRow("two stock titles") << pack << "A Wood bridge"
                                      << "Ann"
                                      << ""
                                      << "Photo · / PhotoStock\nThanks"
                                      << "·";
    QTest::newRow("other puzzle") << "/g/Lake.puz"
                                  << "Lake"
                                  << "Ann"
                                  << ""
                                  << "Thanks"
                                  << "Ann";
  }
  void creditsText() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, credit);
    QFETCH(QString, credit2);
    std::unique_ptr<Texts> texts(DisplayTexts());
    PuzHeader header(path);
    header.title = title;
    header.credit = credit;
    header.credit2 = credit2;
    QTEST(QString(header.GetCreditsText()), "text");
    // The second compare is needed because GetCreditsText may write to the credit field, so the
    // header is not the same before and after the call.
    QTEST(QString(header.credit), "creditAfter");
  }

  void colourOrPatternNeedsAnIdFromTheList() {
    PuzHeader header;
    QVERIFY(!header.IsColourOrPattern());
    header.SetFile(":pk:PZCLR1/a.puz");
    QVERIFY(header.IsColourOrPattern());
    PuzHeader::stockMakerText = "Maker";
    // The maker's text occurs inside this credit, in small letters, and that is enough to turn the
    // answer to no although the pack code still fits.
    header.credit = "by the maker";
    QVERIFY(!header.IsColourOrPattern());
    // The member is static and so shared by all headers. Left set, it would change the answers in
    // the tests that run later.
    PuzHeader::stockMakerText = String();
  }

  // A pack puzzle's own file, outside the pack, carries the pack code in its
  // id text.
  void colourOrPatternFromTheIdText() {
    PuzHeader header(String("/g/Lake.KwzlPuzzle"));
    QVERIFY(!header.IsColourOrPattern());
    QVERIFY(PuzGuidCoder::WriteText(String("PZCOLOR"), 4242, header.secondBlock.data(),
                                    int(header.secondBlock.size())));
    QVERIFY(header.IsColourOrPattern());
    header.title = String("Wood bridge");
    header.credit = String("Ann");
    // Called for what it does to the credit, not for the text it returns. 0xB7 is the middle dot,
    // the same replacement as for a file inside the pack.
    header.GetCreditsText();
    QCOMPARE(QString(header.credit), QString(QChar(0xB7)));
  }

  void titleShownHidesMysteries() {
    std::unique_ptr<Texts> texts(DisplayTexts());
    PuzHeader header;
    header.title = "Lake";
    header.mystery = true;
    QCOMPARE(header.GetTitleShown(), String("Lake"));
    // Hiding takes both the mystery flag and this setting: the check before has only the flag, the
    // last one only the setting, and both show the real title.
    texts->App().User().noTitInMystery.SetValue(Value(1));
    QCOMPARE(PuzHeader::GetTitleShown(header), String("Secret"));
    header.mystery = false;
    QCOMPARE(header.GetTitleShown(), String("Lake"));
    texts->App().User().noTitInMystery.SetValue(Value(0));
  }

  // Kinds 1 and 10 get their words from the list of DisplayTexts; kind 3 gives an empty text.
  void shelfKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "Folders";
    QTest::newRow("10") << 10 << "Special";
    QTest::newRow("3") << 3 << "";
  }
  void shelfKinds() {
    QFETCH(int, kind);
    std::unique_ptr<Texts> texts(DisplayTexts());
    QTEST(QString(ShelfKindText(kind)), "text");
  }
};

ZE4_TEST(TestHeaderDisplay)
#include "test_HeaderDisplay.moc"
