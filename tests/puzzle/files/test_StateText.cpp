/*
 * Checks that what a puzzle writes as state text, and as tray text, is what another read of that
 * text restores. A writing puzzle is filled, turned into text and compared with an expected
 * fragment; then the text is read into a fresh puzzle, or back into the same one after the sink
 * has been emptied. The sink stands for the world around the puzzle: it supplies values on writing
 * and receives some of them on reading, so it must be reset between the two halves.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/SavedGameKit.h"

using piecestest::Grid;
using savedgame::Sink;

namespace {

// Separates the tray names inside the /boxnm: item.
const QChar kBell(0x0007);

// What a test sets on the writing puzzle and reads on the reading one.
void Apply(Puzzle& p, const QString& member, const QString& value, Sink& sink) {
  // The names are the member column of the data rows; an unknown name would set nothing, and the
  // test would then compare untouched values.
  if (member == "seed") p.seed = value.toInt();
  if (member == "storedSeed") p.storedSeed = value.toInt();
  // Both factors share one text: "2 1.5" gives 2 and 1.5. A missing part would come out of value()
  // as an empty string and so become 0.
  if (member == "factor") {
    const QStringList two = value.split(' ');
    p.savedPictureFactor = two.value(0).toFloat();
    p.fileScale = two.value(1).toFloat();
  }
  if (member == "resize") p.resizeFactor = value.toFloat();
  if (member == "score") {
    sink.hasMiniScore = true;
    const QStringList xy = value.split(',');
    sink.miniScore = Point(xy.value(0).toInt(), xy.value(1).toInt());
  }
  if (member == "showScore") p.gameOptions.showScore.SetValue(Value(QVariant(value.toInt())));
  if (member == "competition") p.gameOptions.competition.SetValue(Value(QVariant(value.toInt())));
  // The desk's size is set on the sink, since the writing puzzle obtains it from there. Observe
  // looks for it in recordedSize of the puzzle that read it.
  if (member == "desk") {
    const QStringList wh = value.split(',');
    sink.deskSize = Size(wh.value(0).toInt(), wh.value(1).toInt());
  }
  if (member == "gift") p.giftLink = value;
}

// Gives the member in the same notation as the rows' read column, so one string comparison serves
// numbers, points and options alike. The score comes from the sink, where reading places it, and
// the desk's size from the puzzle.
QString Observe(Puzzle& p, const QString& member, Sink& sink) {
  if (member == "seed") return QString::number(p.seed);
  if (member == "storedSeed") return QString::number(p.storedSeed);
  if (member == "factor") return QString("%1 %2").arg(p.savedPictureFactor).arg(p.fileScale);
  if (member == "resize") return QString::number(p.resizeFactor);
  if (member == "score") return QString("%1,%2").arg(sink.miniScore.x).arg(sink.miniScore.y);
  if (member == "showScore") return QString(p.gameOptions.showScore.GetString());
  if (member == "competition") return QString(p.gameOptions.competition.GetString());
  if (member == "desk") return QString("%1,%2").arg(p.recordedSize.x).arg(p.recordedSize.y);
  if (member == "gift") return p.giftLink;
  return QString();
}

}  // namespace

class TestStateText : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each test function and after each data row, so each row starts
  // without posts queued by the one before.
  void cleanup() { DiscardQueue(); }

  void stateItemsTravelBothWays_data() {
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("item");  // a part of the written text; "!x": x is absent
    QTest::addColumn<QString>("read");
    QTest::newRow("a saved game keeps its seed") << true << "seed" << "12345" << "/Rndn:12345" << "12345";
    QTest::newRow("a puzzle's own seed") << false << "storedSeed" << "77" << "/Rndn:77" << "77";
    // A single dash would end the item, so the sign is doubled in the text and comes back as one.
    QTest::newRow("a negative seed") << true << "seed" << "-7" << "/Rndn:--7" << "-7";
    // This is the smallest 32-bit int, whose magnitude has no positive int. Sign and digits must
    // still survive the trip.
    QTest::newRow("the lowest stored seed") << false << "storedSeed" << "-2147483648" << "/Rndn:--2147483648"
                                            << "-2147483648";
    QTest::newRow("a puzzle without seed") << false << "storedSeed" << "0" << "!/Rndn:" << "0";
    // The two factors are multiplied into one item: 2 * 1.5 = 3. Reading puts the product into
    // savedPictureFactor and leaves fileScale at 1, hence "3 1".
    QTest::newRow("factors fold") << true << "factor" << "2 1.5" << "/FactorImgSav:3" << "3 1";
    QTest::newRow("factor 1 is left out") << true << "factor" << "1 1" << "!/FactorImgSav:" << "1 1";
    QTest::newRow("resize factor") << true << "resize" << "1.25" << "/FactorResize:1.25" << "1.25";
    QTest::newRow("resize factor 1 is left out") << true << "resize" << "1" << "!/FactorResize:" << "1";
    // The dashes are doubled twice on the way out: -5 becomes --5 and then ----5.
    QTest::newRow("a negative score window") << true << "score" << "-5,-7" << "/ScorePos:----5,----7" << "-5,-7";
    QTest::newRow("a score window") << true << "score" << "40,30" << "/ScorePos:40,30" << "40,30";
    QTest::newRow("the desk's size") << true << "desk" << "1280,800" << "/SZW:1280,800" << "1280,800";
    QTest::newRow("an option that is on") << true << "competition" << "1" << "/competition:1" << "1";
    QTest::newRow("an option that is off") << true << "competition" << "0" << "!/competition:" << "0";
    // In the text each slash of the link appears as character 3, and character 4 comes before the
    // four numbers. The literal is split because a hex escape takes in every hex digit that
    // follows: unsplit, \x03 would swallow the "a" and \x04 the "0".
    QTest::newRow("a gift link") << false << "gift" << "http://a.example/x" << "/urlG:http:\x03\x03" "a.example\x03x\x04" "0,0,0,0"
                                 << "http://a.example/x";
    QTest::newRow("a gift link is cut at a dash") << false << "gift" << "http://a-b" << "/urlG:" << "http://a";
  }
  void stateItemsTravelBothWays() {
    QFETCH(bool, full);
    QFETCH(QString, member);
    QFETCH(QString, value);
    QFETCH(QString, item);
    QFETCH(QString, read);
    Sink sink;
    Grid writer(1, 2);
    Apply(writer.puzzle, member, value, sink);
    const QString text = writer.puzzle.ExchangeState(full, false);
    // The leading "!" is only the row's mark for absence, so mid(1) removes it before the search.
    if (item.startsWith('!'))
      QVERIFY2(!text.contains(item.mid(1)), qPrintable(text));
    else
      QVERIFY2(text.contains(item), qPrintable(text));

    // The sink still holds what Apply put there. Overwriting it makes sure that a matching score
    // was read from the text.
    sink.miniScore = Point(999, 999);
    Grid reader(1, 2);
    // The row without a seed writes no /Rndn: item, so the reader must start from 0 for its
    // expected value to hold.
    reader.puzzle.storedSeed = 0;
    // With the text as third argument the same method reads; without it, as above, it writes and
    // returns the text.
    reader.puzzle.ExchangeState(full, false, String(text));
    QCOMPARE(Observe(reader.puzzle, member, sink), read);
  }

  void aSavedGameWithoutAnOptionReadsItOff() {
    Sink sink;
    Grid reader(1, 2);
    // The option is switched on first, so the 0 below can only come from reading a text that lacks
    // its key. A full read therefore does not leave a missing option as it was.
    reader.puzzle.gameOptions.showScore.SetValue(Value(QVariant(1)));
    reader.puzzle.ExchangeState(true, false, String("/Rndn:4"));
    QCOMPARE(reader.puzzle.gameOptions.showScore.GetInt(), 0);
    QCOMPARE(reader.puzzle.seed, 4);
  }

  void theStateTextEndsWithTheHeaderText() {
    Sink sink;
    Grid writer(1, 2);
    writer.puzzle.title = "Harbour";
    const QString text = writer.puzzle.ExchangeState(true, false);
    const QString header = writer.puzzle.ExchangeText(true, false);
    QVERIFY(text.endsWith(header));
    // The seed belongs to the state part, which comes before the header text.
    QVERIFY(text.indexOf("/Rndn:") < text.indexOf(header));
  }

  void theBackgroundTravelsWithItsTexture() {
    Sink sink;
    Grid writer(1, 2);
    writer.puzzle.background.color1 = QColor(10, 20, 30);
    writer.puzzle.background.color2 = QColor(40, 50, 60);
    const QString text = writer.puzzle.ExchangeState(true, false);
    // The item's value is the background's own text form, so this holds for whatever notation
    // ToText uses.
    QVERIFY(text.contains("/BkClr:" + QString(writer.puzzle.background.ToText())));
    Grid reader(1, 2);
    reader.puzzle.ExchangeState(true, false, String(text));
    QCOMPARE(reader.puzzle.background.color1, QColor(10, 20, 30));
    QCOMPARE(reader.puzzle.background.color2, QColor(40, 50, 60));
  }

  // --- Trays ---

  void traysTravelBothWays_data() {
    QTest::addColumn<QString>("name");   // for tray 2
    QTest::addColumn<int>("flags");      // for tray 4
    QTest::addColumn<QString>("form");   // tray 1's text form
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("readName");
    QTest::addColumn<QString>("readForm");
    QTest::newRow("nothing to say") << "" << 0 << "" << "" << "" << "";
    // Six names need five separators. Tray 2 is the third, so two bells stand before "Sky" and
    // three after it.
    QTest::newRow("one name of six") << "Sky" << 0 << "" << QString("/boxnm:") + kBell + kBell + "Sky" + kBell + kBell + kBell
                                     << "Sky" << "";
    // Flags are listed for all six trays, zeros included, once one of them is set; tray 4 is the
    // fifth number.
    QTest::newRow("a flag word") << "" << 5 << "" << "/BoxFlags:0,0,0,0,5,0" << "" << "";
    QTest::newRow("a tray's window") << "" << 0 << "10,20,300,200;5,6;1;0" << "/Tray1:10,20,300,200;5,6;1;0" << ""
                                     << "10,20,300,200;5,6;1;0";
    // The window's form is written with its dash single. Reading takes that dash as the end of the
    // item and gives an empty text.
    QTest::newRow("a negative place is cut") << "" << 0 << "-10,20,300,200;0,0;0;0" << "/Tray1:-10,20" << "" << "";
    QTest::newRow("a name with a slash is cut") << "Sky/Sea" << 0 << "" << "/boxnm:" << "Sky" << "";
  }
  void traysTravelBothWays() {
    QFETCH(QString, name);
    QFETCH(int, flags);
    QFETCH(QString, form);
    QFETCH(QString, written);
    QFETCH(QString, readName);
    QFETCH(QString, readForm);
    Sink sink;
    Grid grid(1, 2);
    if (!name.isEmpty()) sink.trayNames[2] = name;
    sink.Tray(4)->boxFlags = quint16(flags);
    if (!form.isEmpty()) sink.trayTexts[1] = form;
    const QString text = grid.puzzle.TraysToText();
    if (written.isEmpty())
      QCOMPARE(text, QString());
    else
      QVERIFY2(text.contains(written), qPrintable(text));

    // One sink serves both directions, so names, window texts and flags are emptied before the
    // text is read back.
    sink.trayNames.clear();
    sink.trayTexts.clear();
    sink.Tray(4)->boxFlags = 0;
    grid.puzzle.ExchangeTrays(String(text));
    QCOMPARE(sink.trayNames.value(2), readName);
    QCOMPARE(sink.trayTexts.value(1), readForm);
    QCOMPARE(int(sink.Tray(4)->boxFlags), flags);
  }

  void theMiniImageIsPlacedOnlyInTraysWithAWindow() {
    Sink sink;
    Grid grid(1, 2);
    QWidget window;
    sink.Tray(3)->window = &window;
    sink.trayMinis[3] = Point(12, 34);
    const QString text = grid.puzzle.TraysToText();
    // Six places are parted by five bars, and tray 3 comes after three of them. With no names,
    // flags or window texts set, this item is the whole text.
    QCOMPARE(text, QString("/MinimgInBox:|||12,34||"));
    sink.trayMinis.clear();
    grid.puzzle.ExchangeTrays(String(text));
    QCOMPARE(sink.trayMinis.value(3), Point(12, 34));
    // The empty places must not put a mini image into the other trays.
    QCOMPARE(sink.trayMinis.size(), 1);
  }
};

// Registers the class with the test program. The moc include after it is needed because a Q_OBJECT
// class is defined in a .cpp file.
ZE4_TEST(TestStateText)
#include "test_StateText.moc"
