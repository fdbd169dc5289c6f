/*
 * Checks how a puzzle piece changes place and how progress is counted from links and anchored
 * pieces. The cases build a small puzzle, set fields directly, call a model method and compare
 * what is left behind. Where repaints or tray counts matter, a BoardSink records the calls the
 * model makes, and it is created before the grid so that it outlives it. Table-driven cases come
 * in pairs: QtTest calls the _data function first, then runs the function of the same name once
 * per row, where QFETCH reads a column and QTEST compares with one.
 */
#include <QtTest/QtTest>

#include "image/Image.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using dropkit::CanAnchorScope;
using piecestest::Grid;

class TestPieceMoves : public QObject {
  Q_OBJECT

 private slots:
  // A window id of 0 or more is a tray, -1 is the main board and lower ids are mirror boards, so
  // only ids from 0 up have a count to change.
  void trayCountsFollowAChangeOfWindow_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QVector<int>>("counts");  // trays 0 to 5 afterwards
    QTest::newRow("tray 2 to tray 5") << 2 << 5 << QVector<int>{0, 0, 0, 0, 0, 1};
    QTest::newRow("within tray 5") << 5 << 5 << QVector<int>{0, 0, 0, 0, 0, 1};
    QTest::newRow("tray 5 to the board") << 5 << -1 << QVector<int>{0, 0, 0, 0, 0, 0};
    QTest::newRow("the board to tray 0") << -1 << 0 << QVector<int>{1, 0, 0, 0, 0, 0};
    QTest::newRow("the board to a mirror board") << -1 << -2 << QVector<int>{0, 0, 0, 0, 0, 0};
    QTest::newRow("a mirror board to the board") << -3 << -1 << QVector<int>{0, 0, 0, 0, 0, 0};
  }
  void trayCountsFollowAChangeOfWindow() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QVector<int>, counts);
    boardtest::BoardSink sink;
    Grid grid(1, 2);
    Piece* piece = grid.Piece(0);
    piece->window = WinId(from);
    // The window was assigned directly, which bypasses the counting in MoveTo, so the tray gets
    // its one piece by hand and the move has something to take away. From 2 to 5, tray 2 drops
    // from 1 to 0 and tray 5 rises from 0 to 1; within tray 5 the count must end at 1.
    if (from >= 0) sink.Tray(from)->count = 1;
    piece->MoveTo(PosInWin(Point(7, 9), WinId(to)));
    QVector<int> now;
    for (int i = 0; i < boardtest::BoardSink::kTrays; ++i) now << sink.Tray(i)->count;
    // Comparing vectors includes their length, so this also ties kTrays to the six counts in each
    // row.
    QCOMPARE(now, counts);
    QCOMPARE(piece->window, WinId(to));
    QCOMPARE(boardtest::RectText(piece->GetRect()), QString("7,9 40x30"));
    // The old place is repainted in the old window, the new one in the new.
    QCOMPARE(sink.invalidated.size(), 2);
    QCOMPARE(sink.invalidated.at(0).first, from);
    QCOMPARE(boardtest::RectText(sink.invalidated.at(0).second), QString("0,0 40x30"));
    QCOMPARE(sink.invalidated.at(1).first, to);
    QCOMPARE(boardtest::RectText(sink.invalidated.at(1).second), QString("7,9 40x30"));
  }

  void aMoveDropsWhatIsStaleAndKeepsTheRest() {
    boardtest::BoardSink sink;
    Grid grid(1, 2);
    grid.Link(0, 1);
    Piece* piece = grid.Piece(0);
    piece->rotation = 90;
    piece->anchoredImage = new Image;
    // The first two flags hold answers that depend on the place and the third does not. Setting
    // all three shows that a move clears them selectively and does not reset the whole flag word.
    piece->SetFlag(Piece::kCoversOthers | Piece::kPlaceCache | Piece::kSelected, true);

    // To where it is: nothing at all.
    piece->MoveTo(piece->GetPosInWin());
    QVERIFY(piece->anchoredImage);
    QVERIFY(piece->HasFlag(Piece::kCoversOthers) && piece->HasFlag(Piece::kPlaceCache));
    QVERIFY(sink.calls.isEmpty());

    // Quietly elsewhere: no repaint, but the stale picture and answers go.
    piece->MoveTo(PosInWin(Point(300, 200), WinId(WinId::kMainBoard)), true);
    QVERIFY(!piece->anchoredImage);
    QVERIFY(!piece->HasFlag(Piece::kCoversOthers) && !piece->HasFlag(Piece::kPlaceCache));
    QVERIFY(piece->HasFlag(Piece::kSelected));
    QVERIFY(sink.calls.isEmpty());
    // Rotation, links and drawing order are not touched.
    QCOMPARE(piece->rotation, 90);
    QVERIFY(piece->IsLinked(0));
    QCOMPARE(piece->orderSlot, 0);
  }

  // Near means on the main board, upright, and with the distance from position plus offset to
  // home, cut to whole pixels, below 1.5 times the tolerance. At 100 wide the limit is 1.5 x 11 =
  // 16.5, so 16 passes and 17 fails.
  void nearHome_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("offsetX");
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<bool>("near");
    // A piece of width x 80 (tolerance 11 at 100 wide) whose home is the
    // puzzle area's corner (10, 20) plus the margin of 2 x scale: (12, 22)
    // at scale 1.
    QTest::newRow("at home") << 100 << 1.f << 12 << 22 << -1 << 0 << 0 << 0 << true;
    QTest::newRow("16 pixels away") << 100 << 1.f << 28 << 22 << -1 << 0 << 0 << 0 << true;
    QTest::newRow("17 pixels away") << 100 << 1.f << 29 << 22 << -1 << 0 << 0 << 0 << false;
    // 12 across and 12 down give the root of 288, 16.97, which passes only because it is cut to
    // 16. One pixel lower gives the root of 313, cut to 17.
    QTest::newRow("16.97 away counts as 16") << 100 << 1.f << 24 << 34 << -1 << 0 << 0 << 0 << true;
    QTest::newRow("17.69 away counts as 17")
        << 100 << 1.f << 24 << 35 << -1 << 0 << 0 << 0 << false;
    // 52 - 30 = 22, which is 10 pixels from the home x of 12.
    QTest::newRow("the offset carries it home")
        << 100 << 1.f << 52 << 22 << -1 << 0 << -30 << 0 << true;
    QTest::newRow("the offset carries it away")
        << 100 << 1.f << 12 << 22 << -1 << 0 << 0 << 17 << false;
    // The margin 2 x 1.25 = 2.5 becomes 3, so home is (13, 23) and the distance is the root of
    // 257, cut to 16. With a margin of 2 the piece would be 17 pixels away and not near.
    QTest::newRow("the margin's half pixel rounds away from zero")
        << 100 << 1.25f << 29 << 22 << -1 << 0 << 0 << 0 << true;
    // 120 wide: tolerance 12, so 18 pixels is exactly 1.5 times it.
    QTest::newRow("at 1.5 times the tolerance: not near")
        << 120 << 1.f << 30 << 22 << -1 << 0 << 0 << 0 << false;
    QTest::newRow("just inside 1.5 times the tolerance")
        << 120 << 1.f << 29 << 22 << -1 << 0 << 0 << 0 << true;
    QTest::newRow("in a tray") << 100 << 1.f << 12 << 22 << 2 << 0 << 0 << 0 << false;
    QTest::newRow("on a mirror board") << 100 << 1.f << 12 << 22 << -2 << 0 << 0 << 0 << false;
    QTest::newRow("turned by 90") << 100 << 1.f << 12 << 22 << -1 << 90 << 0 << 0 << false;
  }
  void nearHome() {
    QFETCH(int, width);
    QFETCH(float, scale);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, window);
    QFETCH(int, rotation);
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);
    boardtest::BoardSink sink;
    sink.areaTopLeft = Point(10, 20);
    sink.scale = scale;
    Grid grid(1, 1, width, 80);
    Piece* piece = grid.Piece(0);
    // This is integer division: 100 / 20 + 6 = 11 and 120 / 20 + 6 = 12. The distances in the rows
    // are chosen for these tolerances.
    QCOMPARE(piece->GetTolerance(), width / 20 + 6);
    piece->rect.SetPos(x, y);
    piece->window = WinId(window);
    piece->rotation = rotation;
    QTEST(piece->IsNearHome(Point(offsetX, offsetY)), "near");
  }

  void anchoring() {
    boardtest::BoardSink sink;
    Grid grid(1, 4, 100, 80);
    grid.Link(1, 2);
    // With cells of 100 x 80 this piece starts at (100, 0), its centre at (150, 40). Grown to 110
    // x 88 about that centre, its corner lands at (95, -4).
    Piece* piece = grid.Piece(1);
    piece->anchoredImage = new Image;

    piece->SetAnchored(true);
    QVERIFY(piece->IsAnchored());
    QVERIFY(!piece->anchoredImage);
    // The rectangle grown by a tenth about its centre is repainted, and the
    // piece's group goes to the back.
    QCOMPARE(sink.invalidated.value(0).first, -1);
    QCOMPARE(boardtest::RectText(sink.invalidated.value(0).second), QString("95,-4 110x88"));
    // Later places in the order lie further back. Pieces 1 and 2 are linked, so both move to the
    // end and keep their order between them.
    QCOMPARE(grid.OrderText(), QString("0,3,1,2"));
    QVERIFY(grid.InvariantFault().isEmpty());
    QCOMPARE(sink.CountOf("RefreshMiniScore"), 1);

    // Once more: nothing, not even a repaint.
    sink.Clear();
    piece->anchoredImage = new Image;
    piece->SetAnchored(true);
    QVERIFY(piece->anchoredImage);
    QVERIFY(sink.calls.isEmpty());

    // Off: repainted and counted again, left where it is in the order.
    piece->SetAnchored(false);
    QVERIFY(!piece->IsAnchored());
    QVERIFY(!piece->anchoredImage);
    QCOMPARE(sink.CountOf("Invalidate -1 95,-4 110x88"), 1);
    QCOMPARE(sink.CountOf("RefreshMiniScore"), 1);
    QCOMPARE(grid.OrderText(), QString("0,3,1,2"));
  }

  void progressCounts_data() {
    QTest::addColumn<bool>("canAnchor");
    QTest::addColumn<QString>("anchored");
    QTest::addColumn<float>("percent");
    QTest::addColumn<int>("count");
    // A 2 x 2 puzzle: 8 link ends; the link 0-1 is closed (2 of them).
    QTest::newRow("no anchoring") << false << "" << 25.f << 0;
    QTest::newRow("anchoring off: anchored pieces count their links only")
        << false << "2,3" << 25.f << 0;
    QTest::newRow("anchoring on, none anchored") << true << "" << 25.f << 0;
    // The percentage is closed link ends over all link ends, and with anchoring on an anchored
    // piece has all its ends counted. Piece 3 adds its 2 ends to the 2 closed ones: 4 of 8. Piece
    // 0 already has one end closed, so anchoring it adds only the other: 3 of 8, or 37.5.
    QTest::newRow("an anchored piece counts as fully linked") << true << "3" << 50.f << 1;
    QTest::newRow("a linked piece anchored is not counted twice") << true << "0" << 37.5f << 1;
    QTest::newRow("all anchored") << true << "0,1,2,3" << 100.f << 4;
  }
  void progressCounts() {
    QFETCH(bool, canAnchor);
    QFETCH(QString, anchored);
    QFETCH(float, percent);
    CanAnchorScope option(canAnchor);
    Grid grid(2, 2);
    grid.Link(0, 1);
    // Empty parts are skipped because toInt() gives 0 for a text without a number, which would
    // anchor piece 0. The flag is set directly, so no piece moves in the order.
    for (const QString& index : anchored.split(',', Qt::SkipEmptyParts))
      grid.Piece(index.toInt())->SetFlag(Piece::kAnchored, true);
    QCOMPARE(grid.puzzle.GetPercentLinked(), percent);
    QTEST(grid.puzzle.CountAnchored(), "count");
  }

  void anchoringIsOnWhileTheOptionIsSetAndThePuzzleIsNotDone() {
    Puzzle puzzle;
    {
      // Leaving the block ends this scope, and the check after it expects the option to be on
      // again.
      CanAnchorScope option(false);
      QVERIFY(!puzzle.IsAnchoringOn());
    }
    QVERIFY(puzzle.IsAnchoringOn());
    // The option is still set here, so the completed bit alone turns anchoring off.
    puzzle.state |= PuzHeader::StCompleted;
    QVERIFY(!puzzle.IsAnchoringOn());
  }

  void progressOfAPuzzleWithoutPieces() {
    CanAnchorScope option(true);
    // Without pieces there are no link ends to divide by. The percentage must still be 0, not the
    // NaN that 0 / 0 gives in floating point.
    Puzzle empty;
    QCOMPARE(empty.GetPercentLinked(), 0.f);
    QCOMPARE(empty.CountAnchored(), 0);
  }
};

// The include below brings in the meta-object code that Q_OBJECT needs for a class defined in a
// .cpp file, so it has to come after the class.
ZE4_TEST(TestPieceMoves)
#include "test_PieceMoves.moc"
