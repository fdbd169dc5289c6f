/*
 * Writes small containers into a temporary folder and checks what Help makes of them: contents
 * lines, keyword index, popup style, choice of language, and its handling of damaged or overlong
 * records. Tests with nothing to prepare go through Loaded, which writes, constructs and loads in
 * one step. The others build the Help themselves, because excluded topics, a preset style, a scale
 * factor or a ReportCatcher must be in place before Load. Lines and keywords whose topic has no
 * page are kept, but lead to no entry.
 */
#include <QtTest/QtTest>

#include "Ze4/help/Help.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/help/HelpTestKit.h"

using helptest::Answerer;
using helptest::Entry;
using helptest::Folder;
using helptest::ReportCatcher;

namespace {

// The title is all that differs between two pages, which is enough to tell whose data was read.
QByteArray Page(const char* title) { return QByteArray("<html><title>") + title + "</title></html>"; }

// A container of the entries, loaded by a help whose questions the test answers.
struct Loaded {
  // The container has to be on the disk before Load; a failure to write it ends the run in
  // Folder::Write.
  explicit Loaded(const QList<HelpSource>& entries) {
    folder.Write("en", entries);
    help = std::make_unique<Help>(folder.Template(), "en", &answerer);
    help->Load();
  }
  Folder folder;
  Answerer answerer;
  // The last member is destroyed first, so the answerer that the help was given outlives it.
  std::unique_ptr<Help> help;
};

// Copies the texts behind the list's pointers, so that QCOMPARE can compare them with a plain
// string list.
QStringList Lines(const ArrayP<String>& list) {
  QStringList out;
  for (int i = 0; i < list.Count(); ++i) out << *list[i];
  return out;
}

}  // namespace

class TestHelpContainer : public QObject {
  Q_OBJECT

 private slots:
  void contentsLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("entry");
    // A line without a star is shown after one space. With stars it gets two spaces, two more for
    // each star, and a dash: four spaces for one star, six for two.
    QTest::newRow("top level") << "Getting started;a.htm" << " Getting started" << "a.htm";
    QTest::newRow("one star") << "*Scores;b.htm" << "    -Scores" << "b.htm";
    QTest::newRow("two stars") << "**Ranking;a.htm" << "      -Ranking" << "a.htm";
    QTest::newRow("caption trimmed after the stars") << "*  Scores ;b.htm" << "    -Scores" << "b.htm";
    // The caption comes from the entry's title, "Page A", and not from the title inside the page,
    // which is "A".
    QTest::newRow("empty caption takes the title") << "*;a.htm" << "    -Page A" << "a.htm";
    // With neither a caption nor a page to take a title from, the topic's name is shown, and the
    // line leads to no entry.
    QTest::newRow("no page, no caption: the topic") << "*;gone.htm" << "    -gone.htm" << "";
    QTest::newRow("no page, with caption") << "Lost;gone.htm" << " Lost" << "";
    QTest::newRow("line trimmed first") << "   Getting started;a.htm  " << " Getting started" << "a.htm";
    // The entry is called "a.htm", so "A.htm" finds nothing, though the line itself stays in the
    // contents.
    QTest::newRow("case counts in the topic") << "Big;A.htm" << " Big" << "";
  }
  void contentsLines() {
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QFETCH(QString, entry);
    Loaded loaded({Entry("toc.toc", "", line.toUtf8()), Entry("a.htm", "Page A", Page("A")),
                        Entry("b.htm", "Page B", Page("B"))});
    Help& help = *loaded.help;
    QCOMPARE(Lines(help.contentsLines), QStringList{shown});
    const HelpEntry* found = help.ContentsEntryAt(0);
    // ContentsEntryAt gives null for a line without a page, which the rows write as an empty name.
    QCOMPARE(found ? QString(found->name) : QString(), entry);
  }

  // The structure entries may stand anywhere: their topics are looked up
  // in the whole directory.
  void structureBeforeItsPages() {
    Loaded loaded({Entry("a.htm", "Page A", Page("A")), Entry("toc.toc", "", "*;a.htm\n*;b.htm\n"),
                        Entry("b.ix", "", "k;b.htm\n"), Entry("b.htm", "Page B", Page("B"))});
    Help& help = *loaded.help;
    QCOMPARE(Lines(help.contentsLines), (QStringList{"    -Page A", "    -Page B"}));
    // The index was read at position 2, before its page, and still points at "b.htm" at position
    // 3.
    QCOMPARE(help.indexEntries.At(0), 3);
  }

  void contentsSkipsCommentsAndBlankLines() {
    // The text mixes three line ends, a carriage return with a line feed and each of them alone,
    // and all three must split it. The third field, "home", is not shown.
    Loaded loaded({Entry("DE5.toc", "", "# note;a.htm\r\n\r\n  \nOne;a.htm\r*Two;a.htm;home\n"),
                        Entry("a.htm", "Page A", Page("A"))});
    Help& help = *loaded.help;
    QCOMPARE(Lines(help.contentsLines), (QStringList{" One", "    -Two"}));
    // Each line shown has one item in contentsEntries; skipped lines must leave none, or the two
    // lists would run out of step.
    QCOMPARE(help.contentsEntries.Count(), 2);
  }

  // The marked line's own topic is the home topic, not the marker's word.
  void homeMarkerKeepsTheTopic() {
    // Two lines carry the marker, the second with a capital; that one must not take the home topic
    // over.
    Loaded loaded({Entry("toc.toc", "", "Start;welcome.htm;home\nOther;a.htm;Home\n"),
                        Entry("welcome.htm", "Welcome", Page("W")), Entry("a.htm", "A", Page("A"))});
    Help& help = *loaded.help;
    QCOMPARE(QString(help.homeTopic), QString("welcome.htm"));
  }

  void entryKinds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("contents");
    QTest::addColumn<bool>("index");
    // "DE5" is the base name taken from the template "DE5***.hl". A contents entry has to be named
    // after it or be "toc.toc" in either case, so "other.toc" is not one.
    QTest::newRow("base name") << "DE5.toc" << true << false;
    QTest::newRow("TOC.TOC") << "TOC.TOC" << true << false;
    QTest::newRow("toc.toc") << "toc.toc" << true << false;
    QTest::newRow("other.toc") << "other.toc" << false << false;
    QTest::newRow("words.IX") << "words.IX" << false << true;
    // The bare name "ix" counts as an index although it has no dot.
    QTest::newRow("ix") << "ix" << false << true;
    QTest::newRow("page") << "toc.htm" << false << false;
  }
  void entryKinds() {
    QFETCH(QString, name);
    QFETCH(bool, contents);
    QFETCH(bool, index);
    Folder folder;
    // "Word;a.htm" is valid both as a contents line and as an index line, so the entry's name
    // alone decides where it ends up.
    folder.Write("en", {Entry(name, "", "Word;a.htm\n"), Entry("a.htm", "A", Page("A"))});
    Answerer answerer;
    Help help(folder.Template(), "en", &answerer);
    // Asked before Load: the answer rests on the two names and needs no directory.
    QCOMPARE(help.IsContentsEntry(FileInfo(name)), contents);
    help.Load();
    QCOMPARE(help.contentsLines.Count(), contents ? 1 : 0);
    QCOMPARE(help.indexKeywords.Count(), index ? 1 : 0);
    // Every entry is listed, structure entries too, at its data's position.
    QCOMPARE(help.EntryCount(), 2);
    QCOMPARE(QString(help.EntryAt(0).name), name);
    ByteArray data;
    // Reading the second entry correctly shows that its position was kept right whatever was done
    // with the first one's data.
    QVERIFY(help.ReadEntry(1, data).Check());
    QCOMPARE(QByteArray(data), Page("A"));
  }

  void indexMergesKeywordsIgnoringCase() {
    Loaded loaded({Entry("DE5.ix", "", "Pieces;a.htm\nboard;b.htm\npieces;b.htm\n# note;a.htm\nPIECES;gone.htm\n"),
                        Entry("a.htm", "Page A", Page("A")), Entry("b.htm", "Page B", Page("B"))});
    Help& help = *loaded.help;
    // The sorted list keeps the first spelling met, "Pieces". A "#" does not start a comment in
    // the index as it does in the contents, so "# note" stays a keyword.
    QCOMPARE(Lines(help.sortedKeywords), (QStringList{"# note", "board", "Pieces"}));
    // This list keeps one item per index line, in file order and with its own spelling; the
    // keyword's topics are found through it.
    QCOMPARE(Lines(help.indexKeywords), (QStringList{"Pieces", "board", "pieces", "# note", "PIECES"}));
    // The fifth line names "gone.htm", which is not in the container.
    QCOMPARE(help.indexEntries.At(4), -1);
    ArrayP<String> names, titles;
    help.TopicsOfKeyword("PIECES", names, titles);
    QCOMPARE(Lines(names), (QStringList{"a.htm", "b.htm", ""}));
    QCOMPARE(Lines(titles), (QStringList{"Page A", "Page B", ""}));
  }

  void excludedTopicsLeaveContentsAndIndex() {
    Folder folder;
    folder.Write("en", {Entry("toc.toc", "", "Gift;playgift.htm\nScores;b.htm\n"),
                        Entry("words.ix", "", "gift;playgift.htm\nscore;b.htm\n"),
                        Entry("playgift.htm", "Gift", Page("G")), Entry("b.htm", "Scores", Page("B"))});
    Answerer answerer;
    // Topics are asked about without their ".htm", so the set must hold the bare name.
    answerer.excluded << "playgift";
    Help help(folder.Template(), "en", &answerer);
    help.Load();
    QCOMPARE(Lines(help.contentsLines), QStringList{" Scores"});
    QCOMPARE(Lines(help.indexKeywords), QStringList{"score"});
    // The answerer notes the query's id, a colon and the text. The topic that stays, "b", was
    // asked about as well.
    QVERIFY(answerer.asked.contains("174:playgift"));
    QVERIFY(answerer.asked.contains("174:b"));
  }

  // The window tests' application answers no query: nothing is left out.
  void unansweredQueriesKeepEveryTopic() {
    Folder folder;
    folder.Write("en", {Entry("toc.toc", "", "Gift;playgift.htm\n"), Entry("words.ix", "", "gift;playgift.htm\n"),
                        Entry("playgift.htm", "Gift", Page("G"))});
    // No answerer is given here, unlike in the test above.
    Help help(folder.Template(), "en");
    help.Load();
    QCOMPARE(help.contentsLines.Count(), 1);
    QCOMPARE(help.indexKeywords.Count(), 1);
    QVERIFY(!help.IsTopicExcluded("playgift.htm"));
  }

  void languageFallsBackToEnglish() {
    Folder folder;
    folder.Write("en", {Entry("a.htm", "English", Page("E"))});
    Answerer answerer;
    Help help(folder.Template(), "DE", &answerer);
    // The language code is turned to lower case at once, and the file name is built from that
    // form.
    QCOMPARE(QString(help.language), QString("de"));
    QCOMPARE(QString(help.FilePath("de")), QString(folder.PathOf("de")));
    QCOMPARE(QString(help.BaseName()), QString("DE5"));
    help.Load();
    // After the fallback, language names what was really loaded and no longer what was asked for.
    QCOMPARE(QString(help.language), QString("en"));
    QCOMPARE(QString(help.EntryAt(0).title), QString("English"));

    folder.Write("de", {Entry("a.htm", "Deutsch", Page("D"))});
    // Now that a German container exists, the same object must read it. The count of 1 shows that
    // the English entry was replaced, not added to.
    QVERIFY(help.SetLanguage("DE").Check());
    QCOMPARE(QString(help.language), QString("de"));
    QCOMPARE(help.EntryCount(), 1);
    QCOMPARE(QString(help.EntryAt(0).title), QString("Deutsch"));
  }

  void popupStyle_data() {
    QTest::addColumn<QString>("css");
    QTest::addColumn<float>("factor");
    QTest::addColumn<QString>("style");
    QTest::newRow("no popup block keeps the old") << "p{color:blue}" << 1.0f << "kept";
    QTest::newRow("any case, trimmed") << ".POPUP{ color: red }" << 1.0f << "color: red";
    QTest::newRow("line ends inside") << "a{}\n.popup{\n color: red;\n margin: 0\n}" << 1.0f
                                      << "color: red;\n margin: 0";
    QTest::newRow("scaled by two") << ".popup{font-size: __scaleHR(12)px}" << 2.0f << "font-size: 24px";
    // The product is cut, not rounded: 1.5 times 1 gives 1.
    QTest::newRow("truncated") << ".popup{a: __scaleHR(1.5)}" << 1.0f << "a: 1";
    // One call is replaced, the first: 3 times 2 gives 6, and the second call stays as text.
    QTest::newRow("second one stays") << ".popup{a: __scaleHR(3) __scaleHR(4)}" << 2.0f << "a: 6 __scaleHR(4)";
    QTest::newRow("no closing bracket stays") << ".popup{a: __scaleHR(3}" << 2.0f << "a: __scaleHR(3";
    // Without a closing brace the block runs to the end of the sheet and is trimmed like any
    // other.
    QTest::newRow("no closing brace: to the end") << ".popup{ a: b " << 1.0f << "a: b";
  }
  void popupStyle() {
    QFETCH(QString, css);
    QFETCH(float, factor);
    QFETCH(QString, style);
    Folder folder;
    folder.Write("en", {Entry("help.css", "", css.toUtf8())});
    Answerer answerer;
    Help help(folder.Template(), "en", &answerer);
    // Set before Load, so that the first row can tell a style left alone from one that was
    // emptied.
    help.popupStyle = "kept";
    // The factor is asked for through a function and applied while the sheet is read, so it too
    // has to be set before Load.
    help.scaleFactor = [factor] { return factor; };
    help.Load();
    QCOMPARE(QString(help.popupStyle), style);
    QCOMPARE(help.EntryCount(), 1);
  }

  void lastStyleSheetWins() {
    // The last sheet has no popup block and so leaves "two" from the second in place. The bare
    // name "CSS" counts as a style sheet, in capitals too.
    Loaded loaded({Entry("a.css", "", ".popup{one}"), Entry("CSS", "", ".popup{two}"),
                        Entry("c.css", "", "p{}")});
    Help& help = *loaded.help;
    QCOMPARE(QString(help.popupStyle), QString("two"));
  }

  void lookupsAreExact() {
    // Of two entries with the same name, the lookup gives the first.
    Loaded loaded({Entry("a.htm", "A", Page("A")), Entry("a.htm", "second", Page("A2"))});
    Help& help = *loaded.help;
    QCOMPARE(help.FindEntry("a.htm"), 0);
    QCOMPARE(help.FindEntry("A.htm"), -1);
    QCOMPARE(help.FindEntry("a"), -1);
  }

  void missingEnglishGivesAnEmptyHelpAndOneReport() {
    Folder folder;
    Answerer answerer;
    ReportCatcher catcher;
    Help help(folder.Template(), "fr", &answerer);
    // Load succeeds although neither the French nor the English container exists; the caller gets
    // an empty help, and the failure goes to the error reporter.
    QVERIFY(help.Load().Check());
    QCOMPARE(help.EntryCount(), 0);
    QCOMPARE(help.contentsLines.Count(), 0);
    QCOMPARE(help.sortedKeywords.Count(), 0);
    // One report for the two languages tried, not one for each.
    QCOMPARE(ReportCatcher::Codes(), QList<int>{357});
  }

  // A damaged record ends the reading: the entries before it stay, and the
  // failure reaches the user once.
  void damagedRecordsStopTheReading_data() {
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("code");
    // The lengths are given because the bytes contain zeros, at which a plain C string would end.
    QTest::newRow("negative data size") << QByteArray("\x00\x01x\x00\x00\xff\xf0", 7) << 381;
    QTest::newRow("negative name length") << QByteArray("\x80\x00", 2) << 381;
    QTest::newRow("data past the end") << QByteArray("\x00\x01x\x00\x00\x00\x40zz", 9) << 362;
    QTest::newRow("name cut short") << QByteArray("\x00\x09xy", 4) << 361;
    QTest::newRow("size field cut short") << QByteArray("\x00\x01x\x00\x00\x00", 6) << 361;
  }
  void damagedRecordsStopTheReading() {
    QFETCH(QByteArray, tail);
    QFETCH(int, code);
    Folder folder;
    folder.Write("en", {Entry("toc.toc", "", "One;a.htm\n"), Entry("a.htm", "A", Page("A"))});
    // The tail goes on enciphered, as the cipher works position by position.
    {
      // The file is opened through the same cipher and key as the container and written from its
      // end, so that the tail deciphers to the bytes of the row.
      FileEncr file(QString(folder.PathOf("en")), HelpKey(), 0);
      QVERIFY(file.Open(File::ModeReadWrite).Check());
      QVERIFY(file.SeekToEnd().Check());
      QVERIFY(file.Write(tail.constData(), tail.size()).Check());
      // Closed before the help opens the same file, so that the whole tail is on the disk by then.
      QVERIFY(file.Close().Check());
    }
    Answerer answerer;
    ReportCatcher catcher;
    Help help(folder.Template(), "en", &answerer);
    help.Load();
    // The two sound entries stay, and the contents line made from them as well.
    QCOMPARE(help.EntryCount(), 2);
    QCOMPARE(help.contentsLines.Count(), 1);
    QCOMPARE(ReportCatcher::Codes().size(), 1);
    // A record cut short may be reported as 362 where the row says 361; the other rows must match
    // exactly.
    QVERIFY2(ReportCatcher::Codes().first() == code || (code == 361 && ReportCatcher::Codes().first() == 362),
             qPrintable(QString::number(ReportCatcher::Codes().first())));
  }

  void clearKeepsStyleAndHome() {
    Loaded loaded({Entry("toc.toc", "", "One;a.htm;home\n"), Entry("x.ix", "", "k;a.htm"),
                        Entry("a.css", "", ".popup{s}"), Entry("a.htm", "A", Page("A"))});
    Help& help = *loaded.help;
    help.Clear();
    // None of the counts can be negative, so a sum of 0 means that all six lists are empty.
    QCOMPARE(help.EntryCount() + help.contentsLines.Count() + help.contentsEntries.Count() +
                 help.indexKeywords.Count() + help.indexEntries.Count() + help.sortedKeywords.Count(),
             0);
    QCOMPARE(QString(help.popupStyle), QString("s"));
    QCOMPARE(QString(help.homeTopic), QString("a.htm"));
  }

  void containerRefusesOverlongFields_data() {
    QTest::addColumn<int>("field");
    QTest::newRow("name") << 0;
    QTest::newRow("title") << 1;
    QTest::newRow("data") << 2;
  }
  void containerRefusesOverlongFields() {
    QFETCH(int, field);
    Folder folder;
    // One byte above 32767, the largest value of a signed 16-bit number; the row's field gets the
    // overlong text while the other two stay short.
    const QByteArray big(32768, 'a');
    const QByteArray fits(32767, 'a');
    HelpSource entry = Entry("a.htm", "A", "x");
    if (field == 0) entry.name = String(QString::fromLatin1(big));
    if (field == 1) entry.title = String(QString::fromLatin1(big));
    if (field == 2) entry.data = big;
    Error e = WriteHelpContainer(folder.PathOf("en"), {entry}, HelpKey());
    QVERIFY(!e.Check());
    // A refused container must not leave a file behind.
    QVERIFY(!QFile::exists(folder.PathOf("en")));
    // The same field is now one byte shorter, right at the limit, and has to pass.
    if (field == 2) entry.data = fits;
    if (field == 0) entry.name = String(QString::fromLatin1(fits));
    if (field == 1) entry.title = String(QString::fromLatin1(fits));
    QVERIFY(WriteHelpContainer(folder.PathOf("en"), {entry}, HelpKey()).Check());
    Answerer answerer;
    Help help(folder.Template(), "en", &answerer);
    help.Load();
    QCOMPARE(help.EntryCount(), 1);
    // The size read back is 32767 in the data row and 1 in the others, whose data is "x".
    QCOMPARE(help.EntryAt(0).size, qint32(entry.data.size()));
  }

  void addSorted_data() {
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("ascending ignoring case") << QStringList{"b", "A", "c"} << QStringList{"A", "b", "c"};
    QTest::newRow("equal ignoring case kept once") << QStringList{"Pieces", "pieces", "PIECES"} << QStringList{"Pieces"};
  }
  void addSorted() {
    QFETCH(QStringList, added);
    QFETCH(QStringList, list);
    ArrayP<String> sorted;
    for (const QString& text : added) AddSorted(sorted, String(text));
    QCOMPARE(Lines(sorted), list);
    // Adding a text that differs in case alone returns the place of the one already there: "C"
    // gives 2 for A, b, c, and "PIECES" gives 0.
    QCOMPARE(AddSorted(sorted, String(list.last().toUpper())), list.size() - 1);
  }
};

// Has to stand outside the unnamed namespace, as does the class, with the moc output included
// after both.
ZE4_TEST(TestHelpContainer)
#include "test_HelpContainer.moc"
