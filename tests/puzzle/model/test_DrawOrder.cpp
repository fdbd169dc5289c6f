/*
 * Checks the order of a puzzle's pieces, which is kept twice: the puzzle finds a piece by its
 * slot, and each piece holds its own slot, so a finished move must leave the two agreeing. The
 * tests build a small Grid, move pieces through MoveInOrder or write single slots through
 * SetOrderSlot, then compare OrderText and ask InvariantFault, whose empty text means no fault.
 * Tests that call MoveInOrder declare a BoardSink before the grid, and it records the repaints.
 */
#include <QtTest/QtTest>

#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using piecestest::Grid;

class TestDrawOrder : public QObject {
  Q_OBJECT

 private slots:
  void freshPuzzleIsOrderedByIndex() {
    Grid grid(2, 3);
    QCOMPARE(grid.OrderText(), QString("0,1,2,3,4,5"));
    QVERIFY2(grid.InvariantFault().isEmpty(), qPrintable(grid.InvariantFault()));
    QCOMPARE(grid.puzzle.GetPieceInOrder(4), grid.Piece(4));
    QVERIFY(!grid.puzzle.GetPieceInOrder(-1));
    QVERIFY(!grid.puzzle.GetPieceInOrder(6));
  }

  // Each row is a puzzle of one row of 10 pieces with the links given, and
  // moves made one after the other: "piece>slot" moves the piece's group,
  // "piece>slot:a,b" the given set. After each move the order must be the
  // expected one and the invariant must hold.
  void movesKeepTheInvariant_data() {
    QTest::addColumn<QString>("links");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("orders");
    QTest::newRow("to its own slot: nothing") << ""
                                              << "5>5"
                                              << "0,1,2,3,4,5,6,7,8,9";
    QTest::newRow("one piece to the front") << ""
                                            << "6>0"
                                            << "6,0,1,2,3,4,5,7,8,9";
    QTest::newRow("one piece to the back") << ""
                                           << "2>9"
                                           << "0,1,3,4,5,6,7,8,9,2";
    QTest::newRow("a slot past the end is the last") << ""
                                                     << "0>15"
                                                     << "1,2,3,4,5,6,7,8,9,0";
    QTest::newRow("one piece into the middle, forward") << ""
                                                        << "8>3"
                                                        << "0,1,2,8,3,4,5,6,7,9";
    // Slot 5 is looked up while piece 1 is still in the order, so it names piece 5. Taking piece 1
    // out shifts the pieces behind it by one, and going in before piece 5 puts it at slot 4, not
    // 5.
    QTest::newRow("one piece back: before the piece that held the slot") << ""
                                                                         << "1>5"
                                                                         << "0,2,3,4,1,5,6,7,8,9";
    QTest::newRow("a group of 3 to the front, in walk order") << "4-5 5-6"
                                                              << "5>0"
                                                              << "5,6,4,0,1,2,3,7,8,9";
    // A block of three among ten can start at slot 7 at the latest, so slot 8 means the back.
    // Going before piece 8 would instead give 0,1,5,6,7,2,3,4,8,9.
    QTest::newRow("a group of 3 to slot 8 ends at the back") << "2-3 3-4"
                                                             << "2>8"
                                                             << "0,1,5,6,7,8,9,2,3,4";
    QTest::newRow("a group from the front goes before the piece at the slot")
        << "0-1 1-2"
        << "0>5"
        << "3,4,0,1,2,5,6,7,8,9";
    // The piece at slot 7 belongs to the set, so there is no outside piece to go before. The two
    // members exchange slots and piece 6 stays where it is.
    QTest::newRow("a given set of which one holds the slot: a swap") << ""
                                                                     << "5>7:5,7"
                                                                     << "0,1,2,3,4,7,6,5,8,9";
    QTest::newRow("a given set moves as a block in its own order") << ""
                                                                   << "9>1:9,3,7"
                                                                   << "0,9,3,7,1,2,4,5,6,8";
    QTest::newRow("a set naming a piece twice is placed once") << ""
                                                               << "8>0:8,8,2"
                                                               << "8,2,0,1,3,4,5,6,7,9";
    // Each slot refers to the order left by the move before. For 7>4:7,0 that order starts
    // 6,7,4,0,3, so slot 4 holds piece 3 and the pair goes in ahead of it. The given set also
    // parts 7 from its linked partner 6, which stays in front.
    QTest::newRow("a sequence") << "1-2 6-7"
                                << "6>0;1>9;4>2;7>4:7,0;0>0"
                                << "6,7,0,1,2,3,4,5,8,9;6,7,0,3,4,5,8,9,1,2;6,7,4,0,3,5,8,9,1,2;"
                                   "6,4,7,0,3,5,8,9,1,2;0,6,4,7,3,5,8,9,1,2";
  }
  void movesKeepTheInvariant() {
    QFETCH(QString, links);
    QFETCH(QString, moves);
    QFETCH(QString, orders);
    boardtest::BoardSink sink;
    Grid grid(1, 10);
    grid.LinkPairs(links);
    const QStringList steps = moves.split(';');
    const QStringList expected = orders.split(';');
    // One order is expected per move. A row with unequal counts stops here, before expected.at(s)
    // could read past the end.
    QCOMPARE(steps.size(), expected.size());
    for (int s = 0; s < steps.size(); ++s) {
      const QString move = steps.at(s).section(':', 0, 0);
      const QString members = steps.at(s).section(':', 1, 1);
      Piece* piece = grid.Piece(move.section('>', 0, 0).toInt());
      const int slot = move.section('>', 1, 1).toInt();
      if (members.isEmpty()) {
        piece->MoveInOrder(slot);
      } else {
        Pieces set(&grid.puzzle);
        for (const QString& m : members.split(',')) set.Add(grid.Piece(m.toInt()));
        piece->MoveInOrder(slot, &set);
      }
      const QString fault = grid.InvariantFault();
      QVERIFY2(fault.isEmpty(), qPrintable(QString("after %1: %2").arg(steps.at(s), fault)));
      QCOMPARE(grid.OrderText(), expected.at(s));
    }
  }

  void aChangeOfSlotClearsTheCoverCache() {
    boardtest::BoardSink sink;
    Grid grid(1, 4);
    // Raised by hand on all four pieces, so a cleared flag below can only come from the move.
    for (int i = 0; i < 4; ++i) grid.Piece(i)->SetFlag(Piece::kCoversOthers, true);
    grid.Piece(2)->MoveInOrder(1);
    QCOMPARE(grid.OrderText(), QString("0,2,1,3"));
    // Every piece is given its slot anew, also those that keep theirs.
    for (int i = 0; i < 4; ++i) QVERIFY(!grid.Piece(i)->HasFlag(Piece::kCoversOthers));
    // A move to the piece's own slot touches nothing.
    grid.Piece(3)->SetFlag(Piece::kCoversOthers, true);
    grid.Piece(3)->MoveInOrder(3);
    QVERIFY(grid.Piece(3)->HasFlag(Piece::kCoversOthers));
  }

  void repaintsWhatTheMoveChanges() {
    boardtest::BoardSink sink;
    Grid grid(1, 4);  // cells of 40 x 30 side by side
    // Piece 1 now spans x 70 to 110 and piece 2 spans 80 to 120, so they overlap, while piece 0
    // ends at 40. Writing straight to the rectangle records no call in the sink.
    grid.Piece(1)->rect.SetPos(70, 0);
    // To its own slot: nothing.
    grid.Piece(2)->MoveInOrder(2);
    QVERIFY(sink.calls.isEmpty());
    // To the front: piece 1, which it overlaps and which went back; piece 0
    // went back too but lies apart.
    grid.Piece(2)->MoveInOrder(0);
    QCOMPARE(sink.calls, QStringList{"Invalidate -1 70,0 40x30"});
    // To the back: everything that now lies before it, and itself.
    sink.Clear();
    // The order is 2,0,1,3 at this point, so piece 0 passes 1 and 3. Their spans, 70 to 110 and
    // 120 to 160, joined with its own 0 to 40, give one area from 0 to 160.
    grid.Piece(0)->MoveInOrder(3);
    QCOMPARE(grid.OrderText(), QString("2,1,3,0"));
    QCOMPARE(sink.calls, QStringList{"Invalidate -1 0,0 160x30"});
  }

  void setOrderSlotNamesThePieceThere() {
    Grid grid(1, 3);
    grid.puzzle.SetOrderSlot(2, 0);
    QCOMPARE(grid.Piece(2)->orderSlot, 0);
    QCOMPARE(grid.puzzle.GetPieceInOrder(0), grid.Piece(2));
    grid.puzzle.SetOrderSlot(0, 2);
    QVERIFY(grid.InvariantFault().isEmpty());
    // A slot or an index outside the order is never written.
    grid.puzzle.SetOrderSlot(1, 3);
    grid.puzzle.SetOrderSlot(1, -1);
    grid.puzzle.SetOrderSlot(7, 0);
    QCOMPARE(grid.OrderText(), QString("2,1,0"));
    // The piece's own slot is checked as well: a range check on the puzzle's list alone would
    // leave 3 or -1 here.
    QCOMPARE(grid.Piece(1)->orderSlot, 1);
  }
};

ZE4_TEST(TestDrawOrder)
#include "test_DrawOrder.moc"
