/*
 * Moves a displaced piece home through the board's group move and checks that the closing drop
 * links it to its neighbour.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "puzzle/BoardSide.h"
#include "puzzle/GameEvents.h"
#include "puzzle/Piece.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/GroupMoveKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using dropkit::LinkText;
using groupmove::GroupMoveSink;
using piecestest::Grid;

class TestHelpJoin : public QObject {
  Q_OBJECT

 private slots:
  // Events still queued would otherwise reach a later test.
  void cleanup() { DiscardQueue(); }

  // The stand-in of the animated drag lands the group at once and ends in
  // the ordinary drop.
  void groupMoveLandsAndDrops() {
    dropkit::CanAnchorScope anchor(false);
    GroupMoveSink sink;
    Grid grid(1, 2);
    sink.Hold(grid, {});
    dropkit::Shift(grid, 1, 200, 100);
    GroupMove move;
    move.piece = grid.Piece(1);
    // Start and end use the same (5, 5) offset within the piece, so it cancels out and the piece's
    // corner lands exactly on its cell's.
    move.from = PosInWin(grid.Piece(1)->GetPos() + Point(5, 5), WinId(WinId::kMainBoard));
    move.to = PosInWin(grid.Piece(1)->cellRect.TopLeft() + Point(5, 5), WinId(WinId::kMainBoard));
    QVERIFY(BoardSide::Get().StartGroupMove(move) > 0);
    QCOMPARE(grid.Piece(1)->GetRect(), grid.Piece(1)->cellRect);
    QCOMPARE(LinkText(grid), QString("0-1"));
  }
};

ZE4_TEST(TestHelpJoin)
#include "test_HelpJoin.moc"
