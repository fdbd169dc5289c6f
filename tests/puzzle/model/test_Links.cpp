#include <QtTest/QtTest>

#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using dropkit::LinkText;
using dropkit::Shift;
using piecestest::Grid;

class TestLinks : public QObject {
  Q_OBJECT

 private slots:
  // Piece 1 of a 1 x 2 grid of 40 x 30 pieces (tolerance 8) is tested
  // against piece 0 after it was laid off its fit by (dx, dy).
  void connectTest_data() {
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("rotation0");
    QTest::addColumn<int>("window0");
    QTest::addColumn<bool>("hidden0");
    QTest::addColumn<bool>("bothDragged");
    QTest::addColumn<bool>("links");
    QTest::newRow("exact fit") << 0 << 0 << 0 << -1 << false << false << true;
    QTest::newRow("7.81 px off") << 5 << 6 << 0 << -1 << false << false << true;
    QTest::newRow("exactly the tolerance") << 8 << 0 << 0 << -1 << false << false << false;
    QTest::newRow("8.49 px off") << -6 << 6 << 0 << -1 << false << false << false;
    QTest::newRow("neighbour turned by 90") << 0 << 0 << 90 << -1 << false << false << false;
    QTest::newRow("neighbour in a tray") << 0 << 0 << 0 << 2 << false << false << false;
    QTest::newRow("neighbour on a mirror board") << 0 << 0 << 0 << -2 << false << false << false;
    QTest::newRow("neighbour hidden by a filter") << 0 << 0 << 0 << -1 << true << false << false;
    QTest::newRow("both in the dragged set") << 0 << 0 << 0 << -1 << false << true << false;
  }
  void connectTest() {
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, rotation0);
    QFETCH(int, window0);
    QFETCH(bool, hidden0);
    QFETCH(bool, bothDragged);
    QFETCH(bool, links);
    boardtest::BoardSink sink;
    Grid grid(1, 2);
    Piece* neighbour = grid.Piece(0);
    neighbour->rotation = rotation0;
    neighbour->window = WinId(window0);
    neighbour->hideFlags = hidden0 ? Piece::kHiddenByColour : 0;
    Shift(grid, 1, dx, dy);
    Pieces dragged(&grid.puzzle);
    dragged.Add(grid.Piece(1));
    if (bothDragged) dragged.Add(neighbour);

    KwParms parms;
    Piece* partner = grid.Piece(1)->TryConnect(parms, &dragged);
    QCOMPARE(partner, links ? neighbour : nullptr);
    QCOMPARE(LinkText(grid), links ? QString("0-1") : QString());
    QCOMPARE(parms.linkCount, links ? 1 : 0);
    QCOMPARE(parms.connectionTotal, links ? 2 : 0);
    QCOMPARE(neighbour->IsLinkedInDrop(), links);
    QCOMPARE(grid.Piece(1)->IsLinkedInDrop(), links);
    QCOMPARE(grid.puzzle.connectNesting, 0);
  }

  // The centre of a 3 x 3 grid, with the neighbour above (first in its
  // list) and the one to the right (second) both within the tolerance.
  void bestCandidateIsKeptInWholePixels_data() {
    QTest::addColumn<QPoint>("above");
    QTest::addColumn<QPoint>("right");
    QTest::addColumn<int>("first");
    // 3.61 then 3.16: the second is not below 3, the whole best so far.
    QTest::newRow("3.61 then 3.16") << QPoint(2, 3) << QPoint(1, 3) << 1;
    QTest::newRow("3.61 then 2.24") << QPoint(2, 3) << QPoint(1, 2) << 5;
    QTest::newRow("2.24 then 3.61") << QPoint(1, 2) << QPoint(2, 3) << 1;
  }
  void bestCandidateIsKeptInWholePixels() {
    QFETCH(QPoint, above);
    QFETCH(QPoint, right);
    QFETCH(int, first);
    boardtest::BoardSink sink;
    Grid grid(3, 3);
    Shift(grid, 1, above.x(), above.y());
    Shift(grid, 5, right.x(), right.y());
    Shift(grid, 7, 0, 60);
    Shift(grid, 3, -60, 0);
    KwParms parms;
    QCOMPARE(grid.Piece(4)->TryConnect(parms, nullptr), grid.Piece(first));
    // Both join; the second pass only starts at the best.
    QCOMPARE(LinkText(grid), QString("1-4 4-5"));
    QCOMPARE(parms.linkCount, 2);
    QCOMPARE(parms.connectionTotal, 4);
  }

  void offsetMovesTheTestedPiece() {
    boardtest::BoardSink sink;
    Grid grid(1, 2);
    Shift(grid, 1, 20, 0);
    KwParms parms;
    parms.offset = PointF(-19.6f, 0.4f);  // rounds to (-20, 0): a fit
    parms.Set(KwParms::kTestOnly);
    QCOMPARE(grid.Piece(1)->TryConnect(parms, nullptr), grid.Piece(0));
  }

  void buriedCandidateIsLeftAlone_data() {
    QTest::addColumn<int>("covers");
    QTest::addColumn<bool>("links");
    QTest::newRow("under one piece") << 1 << true;
    QTest::newRow("under two pieces") << 2 << false;
  }
  void buriedCandidateIsLeftAlone() {
    QFETCH(int, covers);
    QFETCH(bool, links);
    boardtest::BoardSink sink;
    Grid grid(2, 2);
    // Pieces 2 and 3 lie over piece 0, drawn above it.
    for (int i = 0; i < covers; ++i) {
      Piece* cover = grid.Piece(2 + i);
      cover->rect.SetPos(1, 1);
      cover->MoveInOrder(0);
    }
    KwParms parms;
    grid.Piece(1)->TryConnect(parms, nullptr);
    QCOMPARE(grid.Piece(0)->IsLinked(grid.Piece(0)->IndexOfNeighbour(grid.Piece(1))), links);
  }

  // Piece 1 of a 1 x 3 grid dropped between two nailed pieces: it fits 0
  // exactly and 2 with the given error.
  void secondNailedGroupJoinsOnlyWhenExact_data() {
    QTest::addColumn<int>("errorTo2");
    QTest::addColumn<QString>("links");
    QTest::newRow("exact") << 0 << "0-1 1-2";
    QTest::newRow("one pixel off") << 1 << "0-1";
  }
  void secondNailedGroupJoinsOnlyWhenExact() {
    QFETCH(int, errorTo2);
    QFETCH(QString, links);
    boardtest::BoardSink sink;
    Grid grid(1, 3);
    grid.Piece(0)->SetNailed(true, false);
    grid.Piece(2)->SetNailed(true, false);
    Shift(grid, 2, errorTo2, 0);
    KwParms parms;
    // Of two exact fits the first in the neighbour list (right, then left) wins.
    QCOMPARE(grid.Piece(1)->TryConnect(parms, nullptr), grid.Piece(errorTo2 == 0 ? 2 : 0));
    QCOMPARE(LinkText(grid), links);
    int holders = 0;
    Pieces group(&grid.puzzle, grid.Piece(1));
    for (int i = 0; i < group.Count(); ++i) {
      QVERIFY(group.GetPiece(i)->IsNailed());
      holders += group.GetPiece(i)->HasFlag(Piece::kNailHolder) ? 1 : 0;
    }
    QCOMPARE(holders, 1);
    // The merged group lies at the front of the drawing order.
    QCOMPARE(group.HighestSlot(), group.Count() - 1);
  }

  void testOnlyReportsAndChangesNothing() {
    boardtest::BoardSink sink;
    Grid grid(3, 3);
    Shift(grid, 1, 2, 3);
    Shift(grid, 5, 1, 2);
    Shift(grid, 7, 0, 60);
    Shift(grid, 3, -60, 0);
    KwParms parms;
    parms.Set(KwParms::kTestOnly);
    QCOMPARE(grid.Piece(4)->TryConnect(parms, nullptr), grid.Piece(5));
    QCOMPARE(LinkText(grid), QString());
    QCOMPARE(parms.linkCount, 0);
    QCOMPARE(parms.connectionTotal, 0);
    for (int i = 0; i < grid.Count(); ++i) QVERIFY(!grid.Piece(i)->IsLinkedInDrop());
    KwParms real;
    QCOMPARE(grid.Piece(4)->TryConnect(real, nullptr), grid.Piece(5));
  }

  void partnersOfOneDropMeetThroughThePiece() {
    boardtest::BoardSink sink;
    Grid grid(2, 2);
    // Earlier tests of the drop joined 1, 0 and 2 (in that order); 3 fits
    // 1 and 2, and the partners after the first close their own open links.
    Pieces partners(&grid.puzzle);
    partners.Add(grid.Piece(1));
    partners.Add(grid.Piece(0));
    partners.Add(grid.Piece(2));
    KwParms parms;
    parms.SetPartners(&partners);
    grid.Piece(3)->TryConnect(parms, nullptr);
    QCOMPARE(LinkText(grid), QString("0-1 0-2 1-3 2-3"));
    // Only the links of the tested piece count in the connection total.
    QCOMPARE(parms.connectionTotal, 4);
    QCOMPARE(parms.linkCount, 4);
  }

  void setLinkChangesBothSides() {
    boardtest::BoardSink sink;
    Grid grid(2, 2);
    Piece* piece = grid.Piece(0);
    const int right = piece->IndexOfNeighbour(grid.Piece(1));
    QCOMPARE(piece->SetLink(right, false), 2);
    QCOMPARE(LinkText(grid), QString("0-1"));
    QCOMPARE(piece->SetLink(right, true), 2);
    QCOMPARE(LinkText(grid), QString());
    // A position that names no neighbour is no pair: nothing changes.
    QCOMPARE(piece->SetLink(7, false), 0);
    QCOMPARE(piece->SetLink(-1, false), 0);
    QCOMPARE(piece->linkMask, qint16(0));
    QVERIFY(!piece->IsLinked(40));
    QCOMPARE(piece->GetNeighbour(9), IdxPiece(-1));
  }

  void linkToANailedPieceNailsTheGroup() {
    boardtest::BoardSink sink;
    Grid grid(1, 3);
    grid.Piece(2)->SetNailed(true, false);
    grid.Piece(0)->SetLink(0, false);  // 0-1, neither nailed
    QVERIFY(!grid.Piece(0)->IsNailed());
    grid.Piece(1)->SetLink(grid.Piece(1)->IndexOfNeighbour(grid.Piece(2)), false);
    for (int i = 0; i < 3; ++i) QVERIFY(grid.Piece(i)->IsNailed());
    QCOMPARE(grid.Piece(0)->GetNailHolder(), grid.Piece(2));
  }

  void allLinked_data() {
    QTest::addColumn<int>("neighbours");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("all");
    QTest::newRow("4 of 4") << 4 << 0xF << true;
    QTest::newRow("3 of 4") << 4 << 0x7 << false;
    QTest::newRow("16 of 16") << 16 << 0xFFFF << true;
    QTest::newRow("15 of 16") << 16 << 0x7FFF << false;
    QTest::newRow("no neighbours") << 0 << 0 << true;
  }
  void allLinked() {
    QFETCH(int, neighbours);
    QFETCH(int, mask);
    QFETCH(bool, all);
    boardtest::BoardSink sink;
    Grid grid(1, 2);
    Piece* piece = grid.Piece(0);
    piece->neighbours.RemoveAll();
    for (int i = 0; i < neighbours; ++i) piece->neighbours.Add(1);
    piece->linkMask = qint16(quint16(mask));
    QCOMPARE(piece->AreAllLinked(), all);
    QCOMPARE(piece->CountLinks(), qPopulationCount(quint32(mask)));
  }

  void neighboursBySide_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QVector<int>>("sides");
    // Neighbour lists run above, right, below, left, the missing ones left out.
    QTest::newRow("top-left corner") << 0 << QVector<int>{-1, 0, 1, -1};
    QTest::newRow("bottom-right corner") << 8 << QVector<int>{0, -1, -1, 1};
    QTest::newRow("centre") << 4 << QVector<int>{0, 1, 2, 3};
  }
  void neighboursBySide() {
    QFETCH(int, index);
    QFETCH(QVector<int>, sides);
    boardtest::BoardSink sink;
    Grid grid(3, 3);
    int got[4];
    grid.Piece(index)->GetNeighbourBySide(got);
    QCOMPARE((QVector<int>{got[0], got[1], got[2], got[3]}), sides);
  }

  void toleranceAndDistance() {
    boardtest::BoardSink sink;
    Grid grid(1, 2, 100, 80);
    QCOMPARE(grid.Piece(0)->GetTolerance(), 11);
    Shift(grid, 1, 3, 4);
    QCOMPARE(grid.Piece(0)->DistanceTo(*grid.Piece(1), PointF()), 5.0f);
    // Turned by 180 as a pair, piece 1 belongs to the left of piece 0.
    grid.Piece(0)->rotation = 180;
    grid.Piece(1)->rotation = 180;
    Shift(grid, 1, -200, 0);
    QVERIFY(grid.Piece(0)->DistanceTo(*grid.Piece(1), PointF()) < 0.01f);
  }
};

ZE4_TEST(TestLinks)
#include "test_Links.moc"
