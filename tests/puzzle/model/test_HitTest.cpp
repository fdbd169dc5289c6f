/*
 * Checks how a point on a window is resolved to a puzzle piece: by stacking order, by the opacity
 * of the cut picture, by hiding and window, and by distance to a centre when a reach is given. The
 * lookup tests build a heap of three overlapping pieces, change single fields such as window,
 * rotation or alpha, and then ask the puzzle which piece it finds. The remaining tests call the
 * piece's own geometry and visibility functions on a single-piece grid. Each test builds its own
 * sink and pieces, so no state passes from one test to the next.
 */
#include <QtTest/QtTest>

#include "image/Image.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using piecestest::Grid;

namespace {

// A 1 x 3 grid of 40 x 30 pieces with their cut pictures; every piece lies
// at (0, 0) of the board, piece 0 on top, then 1, then 2.
class Heap {
 public:
  Heap() : grid(1, 3) {
    for (int i = 0; i < grid.Count(); ++i) {
      Piece* piece = grid.Piece(i);
      piece->CutPicture(*grid.puzzle.workingPicture).Check();
      // Only the position changes, so all three rectangles cover the same 40 x 30 pixels and
      // stacking order alone decides which opaque piece is hit.
      piece->rect.SetPos(0, 0);
    }
  }
  // Makes the piece's cut picture transparent at the point.
  void ClearAlpha(int index, int x, int y) {
    // Writes the alpha byte of one pixel and leaves its colour bytes and all other pixels as they
    // were, so the piece can still be hit elsewhere.
    Image* cut = grid.Piece(index)->cutImage;
    cut->PixelAt(x, y)[cut->ChannelOffset(Channel::Alpha)] = 0;
  }
  // With the default reach of 0 only a direct hit counts; a miss comes back as index -1.
  IdxPiece At(float x, float y, float reach = 0, WinId window = WinId(WinId::kMainBoard), bool hidden = false) {
    KwParms parms;
    parms.window = window;
    parms.point = PointF(x, y);
    parms.reach = reach;
    parms.Set(KwParms::kIncludeHidden, hidden);
    return grid.puzzle.PieceAt(parms);
  }
  Grid grid;
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row of
// that table.
class TestHitTest : public QObject {
  Q_OBJECT

 private slots:
  void topmostOpaquePieceIsFound() {
    dropkit::DropSink sink;
    Heap heap;
    QCOMPARE(heap.At(10, 10), IdxPiece(0));
    // Slot 0 is the front of the order, so the stack is now 2, 0, 1.
    heap.grid.Piece(2)->MoveInOrder(0);
    QCOMPARE(heap.At(10, 10), IdxPiece(2));
    // Through a transparent pixel of the top piece to the one beneath.
    heap.ClearAlpha(2, 10, 10);
    QCOMPARE(heap.At(10, 10), IdxPiece(0));
    QCOMPARE(heap.At(100, 100), IdxPiece(-1));
  }

  void hiddenPiecesOnlyWithTheFlag() {
    dropkit::DropSink sink;
    Heap heap;
    // Pieces 0 and 1 are hidden and 2 is not, so the plain lookup must pass two pieces, while the
    // flag brings back the frontmost.
    for (int i = 0; i < 3; ++i) heap.grid.Piece(i)->hideFlags = i == 2 ? 0 : Piece::kHiddenByColour;
    QCOMPARE(heap.At(10, 10), IdxPiece(2));
    QCOMPARE(heap.At(10, 10, 0, WinId(WinId::kMainBoard), true), IdxPiece(0));
  }

  void mirrorBoardsShareTheirPieces() {
    dropkit::DropSink sink;
    Heap heap;
    QCOMPARE(heap.At(10, 10, 0, WinId::MirrorBoard(1)), IdxPiece(0));
    // Sets the field directly, so piece 0 leaves the board without any change to the stacking
    // order.
    heap.grid.Piece(0)->window = WinId(3);
    QCOMPARE(heap.At(10, 10), IdxPiece(1));
  }

  // Two pieces with transparent pictures, their centres at the distances
  // given from the point (200, 15).
  void reachTakesTheNearestCentre_data() {
    QTest::addColumn<int>("d0");
    QTest::addColumn<int>("d1");
    QTest::addColumn<float>("reach");
    QTest::addColumn<int>("found");
    QTest::newRow("12 beats 25") << 25 << 12 << 30.f << 1;
    // The limit is exclusive: a centre exactly 30 away is not found with a reach of 30.
    QTest::newRow("at the reach never") << 30 << 40 << 30.f << -1;
    QTest::newRow("no reach") << 25 << 12 << 0.f << -1;
    // 12.37 (slot 0) then 12.0: the later is not below the whole 12.
    QTest::newRow("whole pixels keep the first") << -1 << 12 << 30.f << 0;
  }
  void reachTakesTheNearestCentre() {
    QFETCH(int, d0);
    QFETCH(int, d1);
    QFETCH(float, reach);
    QFETCH(int, found);
    dropkit::DropSink sink;
    Heap heap;
    heap.grid.Piece(2)->window = WinId(4);
    // The pictures must be transparent because a piece can still cover the point: at distance 12
    // its rectangle spans x 168 to 208, and an opaque pixel at 200 would be a direct hit that
    // bypasses the distance search.
    for (int i = 0; i < 2; ++i) heap.grid.Piece(i)->cutImage->FillChannel(Channel::Alpha, 0).Check();
    // Centres at (200 - d, 15); a d0 of -1 puts piece 0 at (188, 18), 12.37
    // away.
    if (d0 < 0)
      heap.grid.Piece(0)->rect.SetPos(168, 3);
    else
      heap.grid.Piece(0)->rect.SetPos(200 - d0 - 20, 0);
    // Half the width of 40 is taken off to get from centre to left edge: for 12, 200 - 12 - 20 =
    // 168.
    heap.grid.Piece(1)->rect.SetPos(200 - d1 - 20, 0);
    QCOMPARE(heap.At(200, 15, reach), IdxPiece(found));
  }

  // A point that falls outside the cut picture once turned back into it is
  // never sampled, on either side.
  void pointsOutsideTheCutPictureAreNotSampled() {
    dropkit::DropSink sink;
    Heap heap;
    Piece* piece = heap.grid.Piece(0);
    piece->window = WinId(WinId::kMainBoard);
    for (int i = 1; i < 3; ++i) heap.grid.Piece(i)->window = WinId(4);
    // A rectangle wider than the picture: at 180 the far part maps left of it.
    piece->rotation = 180;
    // The picture stays 40 wide, so at 180 x becomes 40 - x: 10 gives 30, inside, while 60 gives
    // -20 and 79 gives -39, both outside.
    piece->rect.width = 80;
    QCOMPARE(heap.At(10, 10), IdxPiece(0));
    QCOMPARE(heap.At(60, 10), IdxPiece(-1));
    QCOMPARE(heap.At(79, 29), IdxPiece(-1));
  }

  void toCutPicture_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("cut");
    // The cut picture is 40 x 60.
    QTest::newRow("0") << 0 << QPoint(10, 5) << QPoint(10, 5);
    // At 90 the old y becomes x and the new y is the picture height less the old x: 60 - 10 = 50.
    // At 270 it is the reverse, 40 - 5 = 35 and 10. The full size is used, not the last pixel
    // index.
    QTest::newRow("90") << 90 << QPoint(10, 5) << QPoint(5, 50);
    QTest::newRow("180") << 180 << QPoint(10, 5) << QPoint(30, 55);
    QTest::newRow("270") << 270 << QPoint(10, 5) << QPoint(35, 10);
    QTest::newRow("45 is not turned") << 45 << QPoint(10, 5) << QPoint(10, 5);
  }
  void toCutPicture() {
    QFETCH(int, rotation);
    QFETCH(QPoint, point);
    QFETCH(QPoint, cut);
    dropkit::DropSink sink;
    Grid grid(1, 1, 40, 60);
    Piece* piece = grid.Piece(0);
    piece->CutPicture(*grid.puzzle.workingPicture).Check();
    piece->rotation = rotation;
    const Point got = piece->ToCutPicture(Point(point.x(), point.y()));
    QCOMPARE(QPoint(got.x, got.y), cut);
  }

  void drawnIn_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("own window") << -1 << -1 << 0 << false << true << false;
    QTest::newRow("mirror boards") << -1 << -3 << 0 << false << true << false;
    QTest::newRow("another window") << -1 << 2 << 0 << false << false << false;
    QTest::newRow("dragged") << -1 << -1 << int(Piece::kDragged) << false << false << false;
    QTest::newRow("highlighted") << 2 << 2 << int(Piece::kHighlighted) << false << false << false;
    QTest::newRow("hidden") << 2 << 2 << 0 << true << false << true;
  }
  void drawnIn() {
    QFETCH(int, window);
    QFETCH(int, asked);
    QFETCH(int, flags);
    QFETCH(bool, hide);
    QFETCH(bool, drawn);
    QFETCH(bool, hidden);
    dropkit::DropSink sink;
    Grid grid(1, 1);
    Piece* piece = grid.Piece(0);
    piece->window = WinId(window);
    piece->flags = quint16(flags);
    piece->hideFlags = hide ? Piece::kHiddenByColour : 0;
    // Starts at the opposite of the expected value, so the check fails if the call leaves the
    // output untouched.
    bool out = !hidden;
    QCOMPARE(piece->IsDrawnIn(WinId(asked), out), drawn);
    QCOMPARE(out, hidden);
  }

  void mostlyInside() {
    dropkit::DropSink sink;
    Grid grid(1, 1);
    const Piece* piece = grid.Piece(0);  // cell 40 x 30 at (0, 0)
    // 25 of 40 columns is 62.5 % of the area and passes the default share; 24 columns, exactly 60
    // %, does not. With 0.8 asked for, 33 columns (82.5 %) are enough.
    QVERIFY(piece->IsMostlyInside(RectF(0, 0, 25, 30)));
    QVERIFY(!piece->IsMostlyInside(RectF(0, 0, 24, 30)));
    QVERIFY(piece->IsMostlyInside(RectF(0, 0, 33, 30), 0.8f));
    QVERIFY(!piece->IsMostlyInside(RectF(100, 0, 40, 30)));
  }

  void pieceUnderAPlace() {
    dropkit::DropSink sink;
    Heap heap;
    QCOMPARE(heap.grid.puzzle.PieceUnder(PosInWin(Point(5, 5), WinId(WinId::kMainBoard)), false),
             heap.grid.Piece(0));
    // A place that no piece covers gives a null pointer, where the index lookup gives -1.
    QCOMPARE(heap.grid.puzzle.PieceUnder(PosInWin(Point(500, 5), WinId(WinId::kMainBoard)), false), nullptr);
  }
};

// The moc include after this is needed because a class with Q_OBJECT is defined in a source file
// rather than a header.
ZE4_TEST(TestHitTest)
#include "test_HitTest.moc"
