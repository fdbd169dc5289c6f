/*
 * Checks single pieces of a puzzle without showing a window: how they start out, their place in a
 * grid, the cutting of their pictures, and their links, tolerance, rotation, flags and repaint
 * requests. Slots share no state, so they can run in any order; those that need a puzzle build a
 * small one, put a piece's fields into the wanted state and read the answer back through its
 * methods. Where a function ending in _data exists, Qt Test runs the slot of the same name once
 * for each row it adds. Slots that use a puzzle create a puztest::Texts before it.
 */
#include <QtTest/QtTest>

#include "image/Image.h"
#include "puzzle/cut/GridPiece.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/GridPuzzleKit.h"
#include "tests/puzzle/PuzzleTestKit.h"

namespace {

// Joins the neighbour indices in list order without sorting them, because a neighbour's position
// in the list is also its bit in linkMask. A piece without neighbours gives an empty string.
QString Neighbours(const Piece& piece) {
  QStringList list;
  for (int i = 0; i < piece.CountNeighbours(); ++i) list << QString::number(piece.GetNeighbour(i));
  return list.join(',');
}


}  // namespace

// Grid puzzles here have cells of 40 x 30 pixels and pieces without knobs. Tests about knobs,
// rotation or tolerance therefore write homeRect, cellRect or rect themselves before they call the
// method under test.
class TestPiece : public QObject {
  Q_OBJECT

 private slots:
  void newPiecesStartOnTheBoardInIndexOrder() {
    puztest::Texts texts;
    Puzzle puzzle;
    for (int i = 0; i < 4; ++i) puzzle.pieces.Add(new GridPiece(&puzzle, i));
    // Adding to the piece list must also enter the piece in the drawing order. The cast to the
    // base vector gives QCOMPARE the same type on both sides.
    QCOMPARE(static_cast<const QVector<IdxPiece>&>(puzzle.order), QVector<IdxPiece>({0, 1, 2, 3}));
    const Piece& piece = *puzzle.GetPiece(2);
    QCOMPARE(piece.window, WinId(WinId::kMainBoard));
    QCOMPARE(piece.rotation, 0);
    QCOMPARE(piece.orderSlot, 2);
    // -2 is no piece index, so a new piece names no other piece as the holder of its picture.
    QCOMPARE(piece.dispHolder, IdxPiece(-2));
    QCOMPARE(int(piece.linkMask), 0);
    QCOMPARE(int(piece.helpLinkMask), 0);
    QCOMPARE(int(piece.flags), 0);
    QVERIFY(piece.IsVisible());
    QVERIFY(!piece.dispImage && !piece.cutImage && !piece.anchoredImage);
    QCOMPARE(piece.colour, Color(0, 0, 0, 255));
    // Neither a picture of its own nor a holder: no source to draw from.
    QVERIFY(!piece.GetGroupImageSource());
  }

  // Neighbours run above, right, below, left, with missing ones left out. Side bits mark the
  // picture's border in the same order, from bit 0 for the top to bit 3 for the left: piece 0 of a
  // 3 x 3 grid has its top and left on the border, which gives 1 + 8 = 0x9.
  void gridNeighboursAndBorders_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("neighbours");
    QTest::addColumn<int>("sideBits");
    QTest::addColumn<QRect>("cell");
    QTest::newRow("3x3 corner") << 3 << 3 << 0 << "1,3" << 0x9 << QRect(0, 0, 40, 30);
    QTest::newRow("3x3 centre") << 3 << 3 << 4 << "1,5,7,3" << 0x0 << QRect(40, 30, 40, 30);
    QTest::newRow("3x3 right edge") << 3 << 3 << 5 << "2,8,4" << 0x2 << QRect(80, 30, 40, 30);
    QTest::newRow("3x3 last") << 3 << 3 << 8 << "5,7" << 0x6 << QRect(80, 60, 40, 30);
    QTest::newRow("1x1") << 1 << 1 << 0 << "" << 0xF << QRect(0, 0, 40, 30);
    QTest::newRow("1x3 middle") << 1 << 3 << 1 << "2,0" << 0x5 << QRect(40, 0, 40, 30);
  }
  void gridNeighboursAndBorders() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, piece);
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(rows, cols);
    QVERIFY(puzzle.status.IsOk());
    QCOMPARE(puzzle.CountPieces(), rows * cols);
    const Piece& p = *puzzle.GetPiece(piece);
    QTEST(Neighbours(p), "neighbours");
    QTEST(int(p.sideBits), "sideBits");
    QFETCH(QRect, cell);
    QCOMPARE(p.cellRect, Rect(cell));
    // The stand-in has no knobs: it is cut along its cell.
    QCOMPARE(p.homeRect, p.cellRect);
    QCOMPARE(p.rect.GetSize(), p.cellRect.GetSize());
    QCOMPARE(p.CountKnobs(), 0);
    // Pieces are numbered row by row, so piece 5 of a 3 x 3 grid lies in row 5 / 3 = 1 and column
    // 5 % 3 = 2.
    QCOMPARE(p.GetRow(), piece / cols);
    QCOMPARE(p.GetCol(), piece % cols);
  }

  void createPiecesRefusesAGridItCannotKeep_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("detail");
    // An empty grid and a negative count are refused just like one that is too large. 200 x 200
    // makes 40000 pieces, more than the 32767 that a signed 16-bit number can hold.
    QTest::newRow("no rows") << 0 << 4 << "0 x 4";
    QTest::newRow("negative") << 3 << -1 << "3 x -1";
    // Order slots are saved in 16 bits.
    QTest::newRow("too many") << 200 << 200 << "200 x 200";
  }
  void createPiecesRefusesAGridItCannotKeep() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QString, detail);
    puztest::Texts texts;
    Puzzle puzzle;
    puzzle.rows[0] = rows;
    puzzle.cols[0] = cols;
    Error error = puzzle.CreatePieces();
    // The failure is what the test wants, so the error is marked as seen before its code and
    // detail are read.
    error.MarkSeen();
    // Named as what it is, not as a shortage of memory.
    QVERIFY(error.IsCode(Puzzle::ErrBadPieceCount));
    QCOMPARE(QString(error.Detail()), detail);
    // A refused grid leaves the puzzle without pieces, not with part of them.
    QCOMPARE(puzzle.CountPieces(), 0);
  }

  // The second call must drop the four old pieces: 3 x 2 gives 6 pieces, not 10, and the drawing
  // order starts again at 0 without stale entries.
  void createPiecesAgainReplacesThePieces() {
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(2, 2);
    puzzle.rows[0] = 3;
    QVERIFY(puzzle.CreatePieces().Check());
    QCOMPARE(puzzle.CountPieces(), 6);
    QCOMPARE(puzzle.OrderText(), QString("0,1,2,3,4,5"));
  }

  // Sides are numbered clockwise from the top, 0 to 3, and each starts at the corner where the one
  // before it ends: the right side of piece 0 starts at (40, 0). For an inner side the neighbour
  // side is the opposite one, (side + 2) % 4. On the border the neighbour is -1 and the neighbour
  // side 0.
  void gridSide_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("side");
    // border, neighbour, neighbour side, end corner mark, first and second diagonal
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<QPointF>("start");
    QTest::newRow("1x1 top") << 1 << 1 << 0 << 0 << QList<int>{1, -1, 0, 1, 0, 0} << QPointF(0, 0);
    QTest::newRow("1x1 right") << 1 << 1 << 0 << 1 << QList<int>{1, -1, 0, 1, 0, 0} << QPointF(40, 0);
    QTest::newRow("1x1 bottom") << 1 << 1 << 0 << 2 << QList<int>{1, -1, 0, 1, 0, 0} << QPointF(40, 30);
    // In these rows the end corner mark is 1 where the next side clockwise lies on the border, but
    // a left side has 0 even then, as here and for the left side of the 3 x 3 corner.
    QTest::newRow("1x1 left") << 1 << 1 << 0 << 3 << QList<int>{1, -1, 0, 0, 0, 0} << QPointF(0, 30);
    QTest::newRow("corner top") << 3 << 3 << 0 << 0 << QList<int>{1, -1, 0, 0, 0, 0} << QPointF(0, 0);
    QTest::newRow("corner right") << 3 << 3 << 0 << 1 << QList<int>{0, 1, 3, 0, 0, 0} << QPointF(40, 0);
    QTest::newRow("corner bottom") << 3 << 3 << 0 << 2 << QList<int>{0, 3, 0, 1, 0, 0} << QPointF(40, 30);
    QTest::newRow("corner left") << 3 << 3 << 0 << 3 << QList<int>{1, -1, 0, 0, 0, 0} << QPointF(0, 30);
    // The first diagonal is the piece across the side's start corner, the second the one across
    // its end corner. They are filled in only for pieces in the row above: here 0 and 2, while the
    // centre's bottom side has 0 and 0 although pieces 8 and 6 lie there. So 0 means either piece
    // 0 or no entry.
    QTest::newRow("centre top") << 3 << 3 << 4 << 0 << QList<int>{0, 1, 2, 0, 0, 2} << QPointF(40, 30);
    QTest::newRow("centre right") << 3 << 3 << 4 << 1 << QList<int>{0, 5, 3, 0, 2, 0} << QPointF(80, 30);
    QTest::newRow("centre bottom") << 3 << 3 << 4 << 2 << QList<int>{0, 7, 0, 0, 0, 0} << QPointF(80, 60);
    QTest::newRow("centre left") << 3 << 3 << 4 << 3 << QList<int>{0, 3, 1, 0, 0, 0} << QPointF(40, 60);
    QTest::newRow("top right corner top") << 3 << 3 << 2 << 0 << QList<int>{1, -1, 0, 1, 0, 0} << QPointF(80, 0);
    QTest::newRow("right edge top") << 3 << 3 << 5 << 0 << QList<int>{0, 2, 2, 1, 1, 0} << QPointF(80, 30);
    QTest::newRow("right edge right") << 3 << 3 << 5 << 1 << QList<int>{1, -1, 0, 0, 0, 0} << QPointF(120, 30);
    QTest::newRow("bottom left left") << 3 << 3 << 6 << 3 << QList<int>{1, -1, 0, 0, 0, 0} << QPointF(0, 90);
    QTest::newRow("bottom left bottom") << 3 << 3 << 6 << 2 << QList<int>{1, -1, 0, 1, 0, 0} << QPointF(40, 90);
    QTest::newRow("last right") << 3 << 3 << 8 << 1 << QList<int>{1, -1, 0, 1, 0, 0} << QPointF(120, 60);
    // Piece 6 of a 3 x 4 grid lies in row 1, column 2. Its left side runs upwards from (80, 60),
    // so the end corner touches piece 1 of the row above, which becomes the second diagonal.
    QTest::newRow("row 1 left of 3x4") << 3 << 4 << 6 << 3 << QList<int>{0, 5, 1, 0, 0, 1} << QPointF(80, 60);
  }
  void gridSide() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, piece);
    QFETCH(int, side);
    QFETCH(QList<int>, fields);
    QFETCH(QPointF, start);
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(rows, cols);
    GridSide record;
    puzzle.GetPiece(piece)->GetSide(record, side);
    // The order must match that of the fields column in the data function, since the list is
    // compared as a whole.
    const QList<int> got{record.border,        record.neighbour,     record.neighbourSide,
                         record.endCornerMark, record.firstDiagonal, record.secondDiagonal};
    QCOMPARE(got, fields);
    QCOMPARE(QPointF(record.start.x, record.start.y), start);
  }

  // The start must be the column times the unrounded cell width, 2 * 33.33 = 66.67. A width cut to
  // 33 whole pixels would give 66 and move the cut lines away from the picture's thirds.
  void gridSideStartsAreFloatProducts() {
    puztest::Texts texts;
    // 100 / 3 pixels a cell.
    gridtest::GridPuzzle puzzle(1, 3);
    // The picture is replaced after the pieces were made, so GetSide has to take the cell size
    // from the current working picture.
    puzzle.workingPicture = std::make_unique<Image>(ImgGeometry(100, 30, 4));
    GridSide record;
    puzzle.GetPiece(2)->GetSide(record, 0);
    QCOMPARE(record.start.x, 2.0f * (100.0f / 3.0f));
  }

  // A row of vertices has one more entry than a row of pieces. With 4 columns, vertex (1, 0) is 1
  // * 5 + 0 = 5 and vertex (2, 4) is 2 * 5 + 4 = 14, the last of 15. Piece (1, 2) is 1 * 4 + 2 =
  // 6.
  void vertexAndGridIndices() {
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(2, 4);
    QCOMPARE(puzzle.VertexIndex(1, 0), 5);
    QCOMPARE(puzzle.VertexIndex(2, 4), 14);
    QCOMPARE(puzzle.IndexAt(1, 2), IdxPiece(6));
  }

  void cutLeavesTheCellOpaque() {
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(3, 3);
    Piece& piece = *puzzle.GetPiece(5);
    // Starts with an offset other than zero, so that the check below proves that the cut resets
    // it.
    piece.dispOffset = Point(3, 4);
    QVERIFY(piece.CutPicture(*puzzle.workingPicture).Check());
    QVERIFY(piece.dispImage && piece.cutImage);
    // The piece needs two separate images, so that changing the displayed one leaves the cut one
    // as it was.
    QVERIFY(piece.dispImage != piece.cutImage);
    QCOMPARE(piece.dispImage->Size(), Size(40, 30));
    QCOMPARE(piece.cutImage->Size(), Size(40, 30));
    QCOMPARE(piece.dispOffset, Point(0, 0));
    QCOMPARE(piece.GetGroupImageSource(), &piece);
    const int alpha = piece.cutImage->ChannelOffset(Channel::Alpha);
    // The first and last pixel catch a cut that is shifted or one pixel short, the third one looks
    // inside.
    for (const QPoint& p : {QPoint(0, 0), QPoint(39, 29), QPoint(17, 12)}) {
      QCOMPARE(int(piece.cutImage->PixelAt(p.x(), p.y())[alpha]), 255);
      // The working picture's pixel of the cell: red x, green y.
      const Color colour = piece.dispImage->GetPixel(p.x(), p.y());
      // Piece 5 has its cell at (80, 30), so pixel (39, 29) must show red 119 and green 59.
      QCOMPARE(colour.red(), 80 + p.x());
      QCOMPARE(colour.green(), 30 + p.y());
    }
  }

  // A piece without a picture of its own draws from the piece whose index is in dispHolder. Index
  // 0 is a valid holder, so a test for nonzero would miss it.
  void pictureHolderIsFoundInThePuzzle() {
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(2, 2);
    QVERIFY(puzzle.GetPiece(0)->CutPicture(*puzzle.workingPicture).Check());
    puzzle.GetPiece(1)->dispHolder = 0;
    QCOMPARE(puzzle.GetPiece(1)->GetGroupImageSource(), puzzle.GetPiece(0));
  }

  // The home rectangle reaches 10 pixels past the cell at the left and right and 5 at the top and
  // bottom. Upright or turned by 180 the offset is (10, 5); a quarter turn swaps the two margins
  // and the cell's width and height.
  void cellOffsetFollowsTheRotation_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QRect>("home");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QSize>("turnedCell");
    // Home (knobs included) 10, 20 .. 69, 59; cell 20, 25 .. 59, 54 (40 x 30).
    QTest::newRow("0") << 0 << QRect(10, 20, 60, 40) << QPoint(10, 5) << QSize(40, 30);
    QTest::newRow("90") << 90 << QRect(10, 20, 60, 40) << QPoint(5, 10) << QSize(30, 40);
    QTest::newRow("180") << 180 << QRect(10, 20, 60, 40) << QPoint(10, 5) << QSize(40, 30);
    QTest::newRow("270") << 270 << QRect(10, 20, 60, 40) << QPoint(5, 10) << QSize(30, 40);
    // An angle that is no multiple of 90 takes the offset of a quarter turn, but the cell keeps
    // its upright size.
    QTest::newRow("45 as 270") << 45 << QRect(10, 20, 60, 40) << QPoint(5, 10) << QSize(40, 30);
    // A home rectangle smaller than the cell never gives a negative offset.
    QTest::newRow("clamped") << 0 << QRect(25, 30, 20, 10) << QPoint(0, 0) << QSize(40, 30);
  }
  void cellOffsetFollowsTheRotation() {
    QFETCH(int, rotation);
    QFETCH(QRect, home);
    QFETCH(QPoint, offset);
    QFETCH(QSize, turnedCell);
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(1, 1);
    Piece& piece = *puzzle.GetPiece(0);
    piece.homeRect = Rect(home);
    piece.cellRect = Rect(20, 25, 40, 30);
    piece.rotation = rotation;
    piece.rect.x = 100;
    piece.rect.y = 200;
    QCOMPARE(piece.CellOffset(), Point(offset.x(), offset.y()));
    const Rect cell = piece.GetRotatedCellRect();
    // The rotated cell lies at the piece's position plus CellOffset, so the two methods must
    // agree.
    QCOMPARE(Point(cell.x, cell.y), Point(100 + offset.x(), 200 + offset.y()));
    QCOMPARE(cell.GetSize(), Size(turnedCell.width(), turnedCell.height()));
  }

  void countKnobs_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<QRect>("home");
    QTest::addColumn<int>("knobs");
    // Cell 100, 100, 100 x 100; margins 15 (shape 5), 8.5 (shape 0).
    QTest::newRow("none") << 5 << QRect(100, 100, 100, 100) << 0;
    // A side counts as a knob only when it reaches out by more than the margin: 100 - 85 = 15 does
    // not count, 100 - 84 = 16 does.
    QTest::newRow("left at the margin") << 5 << QRect(85, 100, 115, 100) << 0;
    QTest::newRow("left past it") << 5 << QRect(84, 100, 116, 100) << 1;
    QTest::newRow("all four") << 5 << QRect(80, 80, 140, 140) << 4;
    // The home rectangle reaches out 9 pixels at the right and 10 at the bottom. Both exceed 8.5
    // but not 15, so the same rectangle has two knobs in shape 0 and none in shape 5.
    QTest::newRow("right and bottom, shape 0") << 0 << QRect(100, 100, 109, 110) << 2;
    QTest::newRow("same, shape 5") << 5 << QRect(100, 100, 109, 110) << 0;
  }
  void countKnobs() {
    QFETCH(int, shape);
    QFETCH(QRect, home);
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(1, 1);
    puzzle.level.shape = shape;
    Piece& piece = *puzzle.GetPiece(0);
    piece.cellRect = Rect(100, 100, 100, 100);
    piece.homeRect = Rect(home);
    QTEST(piece.CountKnobs(), "knobs");
  }

  // Bit i of linkMask belongs to entry i of the neighbour list. The centre's list is 1, 5, 7, 3,
  // so 0x5 links it to pieces 1 and 7. Piece 0 touches it only at a corner and is no neighbour,
  // which gives -1, as does a null pointer.
  void linkReaders() {
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(3, 3);
    Piece& centre = *puzzle.GetPiece(4);
    centre.linkMask = 0x5;
    QVERIFY(centre.IsLinked(0) && !centre.IsLinked(1) && centre.IsLinked(2));
    QCOMPARE(centre.CountLinks(), 2);
    QCOMPARE(centre.IndexOfNeighbour(puzzle.GetPiece(7)), 2);
    QCOMPARE(centre.IndexOfNeighbour(puzzle.GetPiece(0)), -1);
    QCOMPARE(centre.IndexOfNeighbour(nullptr), -1);
    QVERIFY(!centre.AreAllLinked());
    centre.linkMask = 0xF;
    QVERIFY(centre.AreAllLinked());
    // Bits past the neighbour list are not links.
    centre.linkMask = 0x3F;
    // 0x3F has six bits set but only four neighbours exist, so the count stops at 4. AreAllLinked
    // needs the mask to be exactly 0xF and answers no.
    QCOMPARE(centre.CountLinks(), 4);
    QVERIFY(!centre.AreAllLinked());
  }

  // Sixteen links fill the whole signed mask, whose value is then -1. The sign bit must count as
  // the sixteenth link, and widening the mask must not add more. The entries all name piece 0,
  // since only their number matters.
  void sixteenNeighboursCanAllBeLinked() {
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(1, 1);
    Piece& piece = *puzzle.GetPiece(0);
    for (int i = 0; i < Piece::kMaxNeighbours; ++i) piece.neighbours.Add(0);
    piece.linkMask = qint16(0xFFFF);
    QCOMPARE(piece.CountLinks(), 16);
    QVERIFY(piece.AreAllLinked());
  }

  // The list keeps the first neighbours in the piece and moves to the heap
  // past them: every count keeps its indices in order, and a copy is a list
  // of its own.
  void neighbourListsGrowAndCopy_data() {
    QTest::addColumn<int>("count");
    for (const int count : {0, 1, 8, 9, 17, 40}) QTest::newRow(qPrintable(QString::number(count))) << count;
  }
  void neighbourListsGrowAndCopy() {
    QFETCH(int, count);
    NeighbourList list;
    for (int i = 0; i < count; ++i) list.Add(100 + i);
    QCOMPARE(list.Count(), count);
    for (int i = 0; i < count; ++i) QCOMPARE(list.At(i), 100 + i);
    QCOMPARE(int(list.end() - list.begin()), count);
    // For an empty list this looks for 99 and expects -1, so the line holds for a count of 0 too.
    QCOMPARE(list.indexOf(100 + count - 1), count - 1);
    QCOMPARE(list.indexOf(99), -1);

    NeighbourList copy(list);
    // Each list gets a different value at the same index. If the two shared their storage, one
    // would overwrite the other.
    copy.Add(7);
    list.Add(8);
    QCOMPARE(copy.Count(), count + 1);
    QCOMPARE(copy.At(count), 7);
    QCOMPARE(list.At(count), 8);
    for (int i = 0; i < count; ++i) QCOMPARE(copy.At(i), list.At(i));
    // Assignment must replace the whole content: the 7 goes, and the 8 appears exactly once, as
    // the other values start at 100.
    copy = list;
    QCOMPARE(copy.At(count), 8);
    QCOMPARE(copy.count(8), 1);

    // After clearing, new entries start at index 0 again, and the copy keeps its count + 1
    // entries.
    list.RemoveAll();
    QCOMPARE(list.Count(), 0);
    list.Add(5);
    QCOMPARE(list.At(0), 5);
    QCOMPARE(copy.Count(), count + 1);
  }

  // The rows fit 6 plus a twentieth of the longer side, rounded down: 100 / 20 + 6 = 11, 19 / 20 +
  // 6 = 6 and 200 / 20 + 6 = 16. The tall row shows that the height can decide as well as the
  // width.
  void toleranceFromTheRectangle_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("100x80") << QSize(100, 80) << 11;
    QTest::newRow("19x19") << QSize(19, 19) << 6;
    QTest::newRow("tall") << QSize(10, 200) << 16;
  }
  void toleranceFromTheRectangle() {
    QFETCH(QSize, size);
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(1, 1);
    Piece& piece = *puzzle.GetPiece(0);
    piece.rect.width = size.width();
    piece.rect.height = size.height();
    QTEST(piece.GetTolerance(), "tolerance");
  }

  // Only a full turn in either direction becomes 0. Other angles stay as given, so -90 is not
  // turned into 270, and code that reads rotation must expect negative values.
  void aFullTurnIsStoredAsUpright_data() {
    QTest::addColumn<int>("degrees");
    QTest::addColumn<int>("stored");
    QTest::newRow("360") << 360 << 0;
    QTest::newRow("-360") << -360 << 0;
    QTest::newRow("315") << 315 << 315;
    QTest::newRow("-90") << -90 << -90;
    QTest::newRow("0") << 0 << 0;
  }
  void aFullTurnIsStoredAsUpright() {
    QFETCH(int, degrees);
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(1, 2);
    Piece& piece = *puzzle.GetPiece(0);
    piece.SetRotation(degrees);
    QTEST(piece.rotation, "stored");
    // IsUpright has to agree with a stored rotation of 0, so a full turn left at 360 would not
    // pass as upright.
    QCOMPARE(piece.IsUpright(), piece.rotation == 0);
  }

  void showFlagAndCoverCache() {
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(1, 1);
    Piece& piece = *puzzle.GetPiece(0);
    piece.SetToShow(true);
    QVERIFY(piece.IsToShow());
    QCOMPARE(int(piece.flags), int(Piece::kToShow));
    // Sets two flags in one call, one that the cache owns and one that it does not. Clearing the
    // cache must drop kCoversOthers alone and leave kToShow and kAnchored in place.
    piece.SetFlag(Piece::kCoversOthers | Piece::kAnchored, true);
    piece.ClearCoverCache();
    QCOMPARE(int(piece.flags), int(Piece::kToShow | Piece::kAnchored));
    QVERIFY(piece.IsAnchored());
    piece.SetToShow(false);
    QVERIFY(!piece.IsToShow());
  }

  // The sink records each request as text: window, position, size. InvalidateRect sends the
  // piece's own rectangle, InvalidateInWindow the one it is given, and both must go to the window
  // the piece lies in, here 3 and not the main board where it started.
  void repaintsGoToThePiecesWindow() {
    puztest::Texts texts;
    boardtest::BoardSink sink;
    gridtest::GridPuzzle puzzle(1, 1);
    Piece& piece = *puzzle.GetPiece(0);
    piece.window = WinId(3);
    piece.rect = Rect(5, 6, 40, 30);
    piece.InvalidateRect();
    piece.InvalidateInWindow(Rect(1, 2, 3, 4));
    QCOMPARE(sink.calls, QStringList({"Invalidate 3 5,6 40x30", "Invalidate 3 1,2 3x4"}));
  }
};

ZE4_TEST(TestPiece)
#include "test_Piece.moc"
