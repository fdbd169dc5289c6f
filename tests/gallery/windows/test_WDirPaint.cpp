// The cells of the gallery's item lists, looked at pixel by pixel: group
// frames and their margins, cards and their shadows, the marks, the tints
// of marked items, the notice of a game saved without picture, unreadable
// headers and the title overlay; and the tracking of a group's puzzle.

#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/win/controls/ListBox.h"
#include "gallery/windows/WDir.h"
#include "puzzle/files/PuzHeader.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/windows/WDirPaintKit.h"

using wdirpaint::CountColour;
using wdirpaint::kUntouched;
using wdirpaint::MeanChannel;
using wdirpaint::PaintWorld;
using wdirpaint::PlainPicture;

namespace {

const float kHueA = 188.75388f;
const float kHueB = 257.50776f;
const QColor kGroupGrey(124, 124, 124);
const QColor kMysteryBlue(20, 100, 220);
const QColor kBackupCyan(0, 255, 255);
const QColor kDuplicate(20, 220, 200);
const QColor kDeleted(220, 200, 20);

bool Untouched(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xffffff) == (kUntouched & 0xffffff); }

}  // namespace

class TestWDirPaint : public QObject {
  Q_OBJECT

 private slots:
  // A padding record of no group paints nothing at all; one of a group
  // paints the group's background and nothing of a card.
  void Placeholders() {
    PaintWorld w;
    w.Add("P", kHueA);
    w.Add("S", kHueA);
    w.AddPlaceholder(kHueA);
    w.AddPlaceholder(-1);
    w.Show(4);
    const QImage none = w.Paint(3);
    QCOMPARE(CountColour(none, QColor(kUntouched)), none.width() * none.height());
    const QImage padded = w.Paint(2);
    const int middle = CountColour(padded, kGroupGrey, QRect(20, 20, padded.width() - 40, padded.height() - 40));
    QCOMPARE(middle, (padded.width() - 40) * (padded.height() - 40));
  }

  // A group's frame keeps 7 pixels from the cell's edges at the default
  // zoom of 90 percent: the band outside it is left as it was.
  void GroupMargin() {
    PaintWorld w;
    w.Add("P", kHueA);
    w.Add("S", kHueA);
    w.Show(4);
    const QImage cell = w.Paint(0);
    const int y = cell.height() / 2;
    QVERIFY(Untouched(cell, 5, y));
    QVERIFY(Untouched(cell, cell.width() / 2, 5));
    QCOMPARE(QColor(cell.pixel(8, y)), kGroupGrey);
    QCOMPARE(QColor(cell.pixel(cell.width() / 2, 8)), kGroupGrey);
    // The saved game runs on to the right: its puzzle's cell has no right edge.
    QCOMPARE(QColor(cell.pixel(cell.width() - 2, y)), kGroupGrey);
  }

  // The edges of group frames in the first and the last column.
  void Edges_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");
    // Two columns: P S / S P.
    QTest::newRow("a puzzle in column 0 opens its group") << 0 << 0 << true << false;
    QTest::newRow("a saved game at a row's end runs on") << 0 << 1 << false << false;
    QTest::newRow("a row per group closes the last column") << int(WDir::ModeRowPerGroup) << 1 << false << true;
    QTest::newRow("a row per group: another group on the left, the last column on the right")
        << int(WDir::ModeRowPerGroup) << 3 << true << true;
  }
  void Edges() {
    QFETCH(int, mode);
    QFETCH(int, row);
    QFETCH(bool, left);
    QFETCH(bool, right);
    PaintWorld w;
    w.Add("P", kHueA);
    w.Add("S", kHueA);
    w.Add("S", kHueA);
    w.Add("P", kHueB);
    w.Add("S", kHueB);
    w.Show(2);
    QCOMPARE(w.gallery->ItemsPerRow(), 2);
    w.gallery->DisplayMode = mode;
    const QImage cell = w.Paint(row);
    const int y = cell.height() / 2;
    QCOMPARE(Untouched(cell, 3, y), left);
    QCOMPARE(Untouched(cell, cell.width() - 4, y), right);
  }

  // Both marks show "Deleted", in the colour of the duplicate mark.
  void DeletedDuplicate() {
    PaintWorld w;
    PuzHeader* both = w.Add("S", kHueA);
    PuzHeader* deleted = w.Add("S", kHueA);
    for (PuzHeader* h : {both, deleted}) h->SetPicture(PlainPicture(120, 90, Color(0, 0, 0)));
    both->SetDuplicate(true);
    both->SetDeleted(true);
    deleted->SetDeleted(true);
    w.Show(4);
    const QImage a = w.Paint(0);
    const QImage b = w.Paint(1);
    QCOMPARE(CountColour(a, kDeleted), 0);
    QVERIFY(CountColour(a, kDuplicate) > 20);
    // The same word in the same place.
    QImage maskA(a.size(), QImage::Format_Mono), maskB(b.size(), QImage::Format_Mono);
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (((a.pixel(x, y) & 0xffffff) == (kDuplicate.rgb() & 0xffffff)) !=
            ((b.pixel(x, y) & 0xffffff) == (kDeleted.rgb() & 0xffffff)))
          ++differ;
    QCOMPARE(differ, 0);
  }

  // The tints of marked items: none for one mark, blue for several, red
  // for marks the program set, whose compact frame is 6 pixels wide.
  void Tints_data() {
    QTest::addColumn<int>("marks");
    QTest::addColumn<bool>("byOperation");
    QTest::addColumn<int>("tint");  // 0 none, 1 blue, 2 red
    QTest::newRow("one mark") << 1 << false << 0;
    QTest::newRow("several marks") << 2 << false << 1;
    QTest::newRow("marked by an operation") << 1 << true << 2;
  }
  void Tints() {
    QFETCH(int, marks);
    QFETCH(bool, byOperation);
    QFETCH(int, tint);
    PaintWorld w;
    w.Add("P", kHueA)->SetPicture(PlainPicture(120, 90, Color(128, 128, 128)));
    w.Add("P", kHueB)->SetPicture(PlainPicture(120, 90, Color(128, 128, 128)));
    w.Show(4);
    // The same cell unmarked, selected as one mark counts.
    const QImage plain = w.Paint(0, !byOperation);
    for (int i = 0; i < marks; ++i) w.gallery->selection.Add(i);
    w.gallery->SetFlag(BaseGallery::FlagSelectionMark, byOperation);
    const QImage marked = w.Paint(0);
    const QRect inner(30, 30, 100, 60);
    const double redShift = (MeanChannel(marked, 0, inner) - MeanChannel(marked, 2, inner)) -
                            (MeanChannel(plain, 0, inner) - MeanChannel(plain, 2, inner));
    if (tint == 0) {
      QCOMPARE(marked, plain);
    } else if (tint == 1) {
      QVERIFY2(redShift < -20, qPrintable(QString::number(redShift)));
    } else {
      QVERIFY2(redShift > 20, qPrintable(QString::number(redShift)));
    }
  }

  void OperationFrameWidth() {
    PaintWorld w;
    w.Add("P", kHueA)->SetPicture(PlainPicture(120, 90, Color(128, 128, 128)));
    w.Show(4);
    w.gallery->DisplayMode = WDir::ModeCompact;
    w.gallery->selection.Add(0);
    w.gallery->SetFlag(BaseGallery::FlagSelectionMark, true);
    const QImage cell = w.Paint(0);
    // Red, tinted red once more, along the middle row from the left.
    int run = 0, longest = 0;
    const int y = cell.height() / 2;
    for (int x = 0; x < cell.width() / 2; ++x) {
      const QRgb p = cell.pixel(x, y);
      const bool red = qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
      run = red ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    QCOMPARE(longest, 6);
  }

  // The question mark of a mystery puzzle, not on the saved games of one;
  // the notice of a game saved without picture only with its "/bk".
  void Marks_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("mystery");
    QTest::addColumn<bool>("puzzleMystery");
    QTest::addColumn<QString>("headerText");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("shown");
    QTest::newRow("mystery puzzle") << "P" << true << false << "" << true << kMysteryBlue << true;
    QTest::newRow("mystery saved game of a plain puzzle") << "S" << true << false << "" << true << kMysteryBlue << true;
    QTest::newRow("saved game of a mystery puzzle") << "S" << true << true << "" << true << kMysteryBlue << false;
    QTest::newRow("saved without picture") << "S" << false << false << "/Tit:x/bk" << false << kBackupCyan << true;
    QTest::newRow("no picture and no /bk") << "S" << false << false << "/Tit:x" << false << kBackupCyan << false;
  }
  void Marks() {
    QFETCH(QString, kind);
    QFETCH(bool, mystery);
    QFETCH(bool, puzzleMystery);
    QFETCH(QString, headerText);
    QFETCH(bool, picture);
    QFETCH(QColor, colour);
    QFETCH(bool, shown);
    PaintWorld w;
    w.world.texts.Add(WDir::TextSavedWithoutPicture, "Saved without its picture");
    PuzHeader* puzzle = w.Add("P", kHueA);
    puzzle->mystery = puzzleMystery;
    PuzHeader* header = kind == "S" ? w.Add("S", kHueA) : puzzle;
    if (kind == "S") header->puzzleOfSavedGame = puzzle;
    header->mystery = mystery;
    header->savedHeaderText = String(headerText);
    if (picture) header->SetPicture(PlainPicture(120, 90, Color(0, 0, 0)));
    w.Show(4);
    const QImage cell = w.Paint(w.gallery->items.RowOfHeader(header));
    QCOMPARE(CountColour(cell, colour) > 5, shown);
  }

  // An unreadable header shows its error under text 321 and no picture.
  void Unreadable() {
    PaintWorld w;
    w.world.texts.Add(WDir::TextUnreadable, "Unreadable");
    PuzHeader* header = w.Add("P", kHueA);
    header->SetPicture(PlainPicture(120, 90, Color(0, 255, 0)));
    w.Show(4);
    const QImage readable = w.Paint(0);
    QVERIFY(CountColour(readable, QColor(0, 255, 0)) > 100);
    header->SetUnreadable(true);
    header->title = String("Bad file");
    const QImage cell = w.Paint(0);
    QCOMPARE(CountColour(cell, QColor(0, 255, 0)), 0);
    // The text is dark on the card, in its upper part.
    QImage top = cell.copy(0, 0, cell.width(), cell.height() / 2);
    QVERIFY(CountColour(top, QColor(32, 32, 32)) > 10);
  }

  // The title over a card: in normal mode only on a card without picture,
  // in compact mode over the picture.
  void TitleOverlay_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("overlay");
    QTest::newRow("normal, no picture") << 0 << false << true;
    QTest::newRow("normal, picture") << 0 << true << false;
    QTest::newRow("compact, picture") << int(WDir::ModeCompact) << true << true;
  }
  void TitleOverlay() {
    QFETCH(int, mode);
    QFETCH(bool, picture);
    QFETCH(bool, overlay);
    PaintWorld w;
    PuzHeader* header = w.Add("P", kHueA, "A rather long title");
    if (picture) header->SetPicture(PlainPicture(160, 120, Color(0, 0, 200)));
    w.Show(4);
    w.gallery->DisplayMode = mode;
    const QImage without = w.Paint(0);
    // The hovered group's puzzle shows its title.
    w.gallery->HoveredGroupPuzzle = &w.gallery->items.At(0);
    const QImage with = w.Paint(0);
    QCOMPARE(with != without, overlay);
  }

  // The card's shadow darkens the band right of the card; a selected card
  // has none.
  void CardShadow_data() {
    QTest::addColumn<bool>("selected");
    QTest::newRow("not selected") << false;
    QTest::newRow("selected") << true;
  }
  void CardShadow() {
    QFETCH(bool, selected);
    PaintWorld w;
    w.Add("P", kHueA);
    w.Show(4);
    w.gallery->showInProgress = w.gallery->showCompleted = false;
    const Size cellSize(180, 160);
    const QImage cell = w.Paint(0, selected, cellSize);
    // A 90 percent cell at (9, 8) of 162 x 144: the card ends 5 pixels
    // before the cell's right edge, the shadow's shape 2 before it.
    const QRgb band = cell.pixel(168, 80);
    const QRgb outside = cell.pixel(175, 80);
    if (!selected)
      QVERIFY2(qRed(band) + 10 < qRed(outside), qPrintable(QString("%1 %2").arg(qRed(band)).arg(qRed(outside))));
    else
      QCOMPARE(qRed(band) < qRed(outside), false);
  }

  // The puzzle of the selected item's group is found and its cell
  // repainted; a new selection in another group moves it.
  void GroupPuzzleTracking() {
    PaintWorld w;
    w.Add("P", kHueA);
    w.Add("S", kHueA);
    w.Add("S", kHueA);
    w.Add("P", kHueB);
    w.Show(4);
    WDir& g = *w.gallery;
    g.TrackSelectedItem(&g.items.At(2));
    QCOMPARE(g.SelectedGroupPuzzle, &g.items.At(0));
    QCOMPARE(g.LastSelectedItem, &g.items.At(2));
    g.TrackSelectedItem(&g.items.At(3));
    QCOMPARE(g.SelectedGroupPuzzle, &g.items.At(3));
    g.TrackHoveredItem(&g.items.At(1));
    QCOMPARE(g.HoveredGroupPuzzle, &g.items.At(0));
    g.TrackHoveredItem(nullptr);
    QVERIFY(!g.HoveredGroupPuzzle);
    QVERIFY(!g.LastHoveredItem);
  }

  // The hot area of a card: inside the card and inside 80 % of the cell.
  void HotArea() {
    PaintWorld w;
    w.Add("P", kHueA);
    w.Show(4);
    WDir& g = *w.gallery;
    g.CardInset = PointF(10, 10);
    const Rect cell = g.puzzlesList->ItemRect(0);
    const Point centre(cell.x + cell.width / 2, cell.y + cell.height / 2);
    QVERIFY(!g.IsOutsideHotArea(0, centre));
    QVERIFY(g.IsOutsideHotArea(0, Point(cell.x + 2, centre.y)));
    QVERIFY(g.IsOutsideHotArea(0, Point(cell.x + int(cell.width * 0.09), centre.y)));
    QVERIFY(!g.IsOutsideHotArea(0, Point(cell.x + int(cell.width * 0.12), centre.y)));
  }
};

ZE4_TEST(TestWDirPaint)
#include "test_WDirPaint.moc"
