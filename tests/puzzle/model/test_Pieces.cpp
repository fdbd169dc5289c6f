/*
 * Checks how linked pieces are collected into groups, and what can be asked of such a group or of
 * a piece's place in the grid. A walk starts at one piece, follows closed links, marks what it has
 * visited in a PendProcPieces and adds the members to a Pieces set in a fixed order, which the
 * tests compare as text. GroupLinks records the links of a group once and must then repeat the
 * same walk from its records. The grids number their pieces row by row, lay them edge to edge and
 * start with the order slot equal to the index.
 */
#include <QtCore/QThread>
#include <QtTest/QtTest>
#include <random>

#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using piecestest::Grid;

namespace {

// Runs the work on a thread whose stack is far too small for a recursion
// as deep as the group is large.
class SmallStackThread : public QThread {
 public:
  // The stack size applies only to a thread started afterwards, so it is set here. 256 KiB shared
  // by 10,000 levels leaves about 26 bytes a level, too little for a recursive call per piece.
  explicit SmallStackThread(std::function<void()> work) : work(std::move(work)) {
    setStackSize(256 * 1024);
  }
  // run() executes on the new thread, so the work gets the small stack; the constructor still runs
  // on the caller's.
  void run() override { work(); }

 private:
  std::function<void()> work;
};

}  // namespace

class TestPieces : public QObject {
  Q_OBJECT

 private slots:
  void groupsComeDepthFirst_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("links");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("members");
    QTest::newRow("no link: the start piece alone") << 2 << 3 << "1-2 4-5" << 0 << "0";
    // The neighbour on the right is tried before the one on the left, so the walk from 2 takes 3
    // first and then goes back through 1 to 0.
    QTest::newRow("a row") << 1 << 4 << "0-1 1-2 2-3" << 2 << "2,3,1,0";
    QTest::newRow("a cycle: each once") << 2 << 2 << "0-1 1-3 3-2 2-0" << 0 << "0,1,3,2";
    // Piece 4 has 1 above, 5 to the right and 3 to the left, tried in that order. The branch above
    // is followed to its end at 0 before 5 is taken.
    QTest::newRow("a branch before the next neighbour")
        << 3 << 3 << "4-1 1-0 4-3 4-5" << 4 << "4,1,0,5,3";
    // Piece 3 lies below piece 1, but the link between them is open, so 2 and 3 stay out.
    QTest::newRow("an open link is not followed") << 2 << 2 << "0-1 2-3" << 1 << "1,0";
  }
  void groupsComeDepthFirst() {
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, links);
    QFETCH(int, start);
    Grid grid(rows, columns);
    grid.LinkPairs(links);
    Pieces group(&grid.puzzle, grid.Piece(start));
    QTEST(Grid::SetText(group), "members");
  }

  void sharedVisitedMarksSkipGroupsAlreadyWalked() {
    Grid grid(1, 4);
    grid.LinkChain({0, 1});
    PendProcPieces visited(&grid.puzzle);
    Pieces first(&grid.puzzle, grid.Piece(0), &visited);
    QVERIFY(visited.IsVisited(0) && visited.IsVisited(1) && !visited.IsVisited(2));
    Pieces again(&grid.puzzle);
    // The start piece is added although it is already marked, but its neighbour 0 is marked too
    // and is not followed. The result is therefore 1 and not the group's 2.
    QCOMPARE(grid.Piece(1)->GetConnecteds(again, &visited), 1);
    QCOMPARE(Grid::SetText(again), QString("1"));
    // An index outside the puzzle is never followed.
    QVERIFY(visited.IsVisited(-2) && visited.IsVisited(4));
  }

  void aSetWithMembersAlreadyListsNoneTwice() {
    Grid grid(1, 4);
    grid.LinkChain({0, 1, 2});
    Pieces set(&grid.puzzle);
    set.Add(grid.Piece(2));
    // Piece 2 is in the set before the walk, so only 0 and 1 are added behind it. The result is
    // still 3.
    QCOMPARE(grid.Piece(0)->GetConnecteds(set), 3);
    QCOMPARE(Grid::SetText(set), QString("2,0,1"));
  }

  void aGroupOfTenThousandIsWalkedWithoutDeepRecursion() {
    // A serpentine through 100 x 100 pieces: one path, 10,000 deep.
    const int side = 100;
    Grid grid(side, side, 4, 4);
    for (int row = 0; row < side; ++row) {
      for (int column = 0; column + 1 < side; ++column)
        grid.Link(row * side + column, row * side + column + 1);
      if (row + 1 < side) {
        // Even rows are left at their right end and odd rows at their left end: piece 99 links
        // down to 199, and piece 100 to 200. With one link between two rows there is only one way
        // to go, so the order of the members is fixed.
        const int column = row % 2 == 0 ? side - 1 : 0;
        grid.Link(row * side + column, (row + 1) * side + column);
      }
    }
    // The thread only fills these two locals. A failing QCOMPARE returns from the function it
    // stands in, which inside the lambda would leave the lambda but not the test, so the comparing
    // is done after the wait.
    int count = 0;
    QString fault;
    SmallStackThread walker([&] {
      Pieces group(&grid.puzzle, grid.Piece(0));
      count = group.Count();
      for (int i = 0; i < group.Count() && fault.isEmpty(); ++i) {
        const int row = i / side;
        // Odd rows run backwards: member 100 is in row 1 at column 99 - 0 = 99, which is piece
        // 199, right below piece 99.
        const int column = row % 2 == 0 ? i % side : side - 1 - i % side;
        if (group.GetIndex(i) != row * side + column)
          fault = QString("member %1 is %2").arg(i).arg(group.GetIndex(i));
      }
    });
    walker.start();
    // The thread writes count and fault through references, so it must have ended before they are
    // read. The limit is 60,000 milliseconds.
    QVERIFY(walker.wait(60000));
    QCOMPARE(count, side * side);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  // The group's links recorded member by member, then the group walked
  // from another member: the same members in the same order, the same
  // marks, as a walk over the pieces gives.
  void aRecordedGroupWalksAsThePiecesDo_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("percentLinked");
    // At 100 percent the whole puzzle of 7 x 9 = 63 pieces is one group; the lower percentages
    // leave gaps that the walk has to go around.
    for (const int seed : {1, 2, 3})
      for (const int percent : {55, 80, 100})
        QTest::newRow(qPrintable(QString("seed %1, %2 %").arg(seed).arg(percent))) << seed << percent;
  }
  void aRecordedGroupWalksAsThePiecesDo() {
    QFETCH(int, seed);
    QFETCH(int, percentLinked);
    const int rows = 7, columns = 9;
    Grid grid(rows, columns);
    // The C++ standard fixes the numbers this generator gives for a seed. Taking the remainder by
    // hand, not through a distribution, keeps the links the same with every standard library.
    std::mt19937 linkDraw{quint32(seed)};
    for (int i = 0; i < rows * columns; ++i) {
      // Each piece draws for its right and its lower neighbour only, so a link is drawn once. At
      // the right and bottom edges the first condition stops the draw.
      if (i % columns + 1 < columns && int(linkDraw() % 100) < percentLinked) grid.Link(i, i + 1);
      if (i + columns < rows * columns && int(linkDraw() % 100) < percentLinked) grid.Link(i, i + columns);
    }
    const int start = int(linkDraw() % quint32(rows * columns));
    Pieces group(&grid.puzzle, grid.Piece(start));
    GroupLinks links(&grid.puzzle);
    // The records are made in the order of one walk, but the loop below starts from each member in
    // turn, so the result must not depend on where the recording began.
    for (int g = 0; g < group.Count(); ++g) links.Record(*group.GetPiece(g));

    for (int g = 0; g < group.Count(); ++g) {
      Piece* from = group.GetPiece(g);
      PendProcPieces expectedMarks(&grid.puzzle);
      Pieces expected(&grid.puzzle, from, &expectedMarks);
      // The links do not change after the recording, so both values must give the same walk. Each
      // pass gets new marks and a new set, since marks left from the first would stop the second.
      for (const bool asRecorded : {false, true}) {
        PendProcPieces marks(&grid.puzzle);
        Pieces walked(&grid.puzzle);
        QVERIFY(links.Walk(from, walked, marks, asRecorded));
        QCOMPARE(Grid::SetText(walked), Grid::SetText(expected));
        QCOMPARE(walked.Bounds(), expected.Bounds());
        QCOMPARE(walked.HighestSlot(), expected.HighestSlot());
        for (int i = 0; i < grid.Count(); ++i) QCOMPARE(marks.IsVisited(i), expectedMarks.IsVisited(i));
      }
    }

    // A piece of another group has no record; nor does a walk that leaves
    // the records: neither touches the set or the marks.
    for (int i = 0; i < grid.Count(); ++i) {
      // Looks for the first piece outside the group, tests it and stops. If the group is the whole
      // puzzle there is none and this part checks nothing.
      if (group.IndexOf(grid.Piece(i)) >= 0) continue;
      PendProcPieces marks(&grid.puzzle);
      Pieces walked(&grid.puzzle);
      QVERIFY(!links.Walk(grid.Piece(i), walked, marks, true));
      QCOMPARE(walked.Count(), 0);
      break;
    }
    // With more than one member, the first one has a closed link to a piece that part has no
    // record of. The walk has to fail there and leave even its start piece unmarked.
    if (group.Count() > 1) {
      GroupLinks part(&grid.puzzle);
      part.Record(*group.GetPiece(0));
      PendProcPieces marks(&grid.puzzle);
      Pieces walked(&grid.puzzle);
      QVERIFY(!part.Walk(group.GetPiece(0), walked, marks, true));
      QCOMPARE(walked.Count(), 0);
      QVERIFY(!marks.IsVisited(group.GetIndex(0)));
    }
  }

  void membersBoundsAndHighestSlot() {
    Grid grid(2, 3);
    Pieces set(&grid.puzzle);
    // An empty set answers without failing: no slot is -1, the bounds are null, a search gives -1,
    // and both a null piece and a position past the end are accepted as questions.
    QCOMPARE(set.Count(), 0);
    QCOMPARE(set.HighestSlot(), -1);
    QVERIFY(set.Bounds().IsNull());
    QCOMPARE(set.IndexOf(grid.Piece(0)), -1);
    QVERIFY(!set.Contains(nullptr));
    QVERIFY(!set.Contains(grid.Piece(0)));
    QVERIFY(!set.GetPiece(0));

    QCOMPARE(set.Add(grid.Piece(4)), 0);
    QCOMPARE(set.Add(grid.Piece(1)), 1);
    QCOMPARE(set.HighestSlot(), 4);
    // AddIfAbsent gives the position of a member that is already there, 0 for piece 4, and
    // otherwise appends and gives the new position, 2 for piece 5.
    QCOMPARE(set.AddIfAbsent(grid.Piece(4)), 0);
    QCOMPARE(set.AddIfAbsent(grid.Piece(5)), 2);
    QCOMPARE(set.Count(), 3);
    QCOMPARE(set.HighestSlot(), 5);
    QVERIFY(set.Contains(grid.Piece(1)));
    QCOMPARE(set.GetPiece(2), grid.Piece(5));
    // Cells 40 x 30: pieces 1, 4 and 5 span x 40..119, y 0..59.
    QCOMPARE(boardtest::RectText(set.Bounds()), QString("40,0 80x60"));
    // The bounds are those at the time of adding.
    grid.Piece(5)->rect.SetPos(500, 500);
    QCOMPARE(boardtest::RectText(set.Bounds()), QString("40,0 80x60"));
  }

  void nearestMember_data() {
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("scale");
    QTest::addColumn<float>("reach");
    QTest::addColumn<int>("position");
    // Members in the set's order: piece 0 (0,0 40x30, centre 20,15), piece 1
    // moved to 20,0 (centre 40,15), piece 2 far away at 200,200.
    QTest::newRow("inside both: the nearer centre") << 35.f << 15.f << 1.f << 0.f << 1;
    QTest::newRow("inside both, equal distances: the first") << 30.f << 15.f << 1.f << 0.f << 0;
    QTest::newRow("the edge counts as inside") << 0.f << 0.f << 1.f << 0.f << 0;
    QTest::newRow("outside all, no reach") << 100.f << 100.f << 1.f << 0.f << -1;
    // Piece 2's centre is (220, 215), exactly 40 from the point. A reach of 41 takes it in, and
    // one of 40 does not.
    QTest::newRow("outside all, within reach") << 180.f << 215.f << 1.f << 41.f << 2;
    QTest::newRow("reach is a strict bound") << 180.f << 215.f << 1.f << 40.f << -1;
    // Scaling is about the piece's centre: at 2 piece 2 spans y 185 to 245 and holds 235, while
    // unscaled it ends at 230.
    QTest::newRow("scaled up to take the point in") << 220.f << 235.f << 2.f << 0.f << 2;
    // At half size piece 0 spans x 10 to 30, so the point at 1 is outside, and a reach of 0 adds
    // nothing.
    QTest::newRow("scaled down to leave it out") << 1.f << 1.f << 0.5f << 0.f << -1;
  }
  void nearestMember() {
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, scale);
    QFETCH(float, reach);
    QFETCH(int, position);
    Grid grid(1, 3);
    grid.Piece(1)->rect.SetPos(20, 0);
    grid.Piece(2)->rect.SetPos(200, 200);
    Pieces set(&grid.puzzle);
    for (int i = 0; i < 3; ++i) set.Add(grid.Piece(i));
    QCOMPARE(set.NearestTo(PointF(x, y), scale, reach), position);
    QCOMPARE(set.PieceNearestTo(PointF(x, y), scale, reach),
             position < 0 ? nullptr : grid.Piece(position));
  }

  void groupOverAnotherGroup_data() {
    QTest::addColumn<int>("upperX");
    QTest::addColumn<int>("lowerWindow");
    QTest::addColumn<bool>("lowerHidden");
    QTest::addColumn<bool>("covers");
    // The lower piece's cell is 100 x 10 at 0,0; the upper one overlaps it
    // by (100 - upperX) columns.
    QTest::newRow("80% of the lower group") << 20 << -1 << false << true;
    QTest::newRow("79% of the lower group") << 21 << -1 << false << false;
    QTest::newRow("wholly over it") << 0 << -1 << false << true;
    QTest::newRow("lower piece in another window") << 0 << 2 << false << false;
    QTest::newRow("lower piece hidden") << 0 << -1 << true << false;
  }
  void groupOverAnotherGroup() {
    QFETCH(int, upperX);
    QFETCH(int, lowerWindow);
    QFETCH(bool, lowerHidden);
    // Piece 0 is drawn over piece 1, which lies at 0,0.
    Grid grid(1, 3, 100, 10);
    grid.Piece(0)->rect.SetPos(upperX, 0);
    grid.Piece(1)->rect.SetPos(0, 0);
    grid.Piece(1)->window = WinId(lowerWindow);
    grid.Piece(1)->hideFlags = lowerHidden ? 0x1 : 0;
    // The third piece is put well away from the other two so that it has no part in the answer.
    grid.Piece(2)->rect.SetPos(1000, 0);
    QTEST(grid.Piece(0)->CoversOthers(), "covers");
    // CoversOthers() leaves its answer in this flag, so the flag is read after the question.
    QTEST(grid.Piece(0)->HasFlag(Piece::kCoversOthers), "covers");
  }

  void coverAnswerIsCachedOnTheWholeGroupUntilAMove() {
    boardtest::BoardSink sink;
    Grid grid(1, 3, 100, 10);
    grid.Link(0, 1);
    // Piece 2 now spans x 50 to 149, half under piece 0 and half under piece 1. Either alone
    // covers 50 percent, below the 80 needed; only the linked group covers all of it.
    grid.Piece(2)->rect.SetPos(50, 0);
    grid.Piece(2)->MoveInOrder(2, nullptr);
    QVERIFY(grid.Piece(1)->CoversOthers());
    QVERIFY(grid.Piece(0)->HasFlag(Piece::kCoversOthers));
    // The cached answer stands while nothing moved...
    grid.Piece(2)->rect.SetPos(5000, 0);
    QVERIFY(grid.Piece(0)->CoversOthers());
    // ...and a move of a member clears it.
    grid.Piece(0)->MoveTo(PosInWin(Point(1, 0), WinId(WinId::kMainBoard)), true);
    QVERIFY(!grid.Piece(0)->HasFlag(Piece::kCoversOthers));
    // With the flag gone the cover is worked out anew, and piece 2 at x 5000 is no longer under
    // the group. Piece 1's flag is read after this question, so the check covers the move and the
    // new answer together.
    QVERIFY(!grid.Piece(0)->CoversOthers());
    QVERIFY(!grid.Piece(1)->HasFlag(Piece::kCoversOthers));
  }

  void frameIsDone_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("links");
    QTest::addColumn<int>("borderPieces");
    QTest::addColumn<bool>("done");
    QTest::newRow("2x2, all four") << 2 << 2 << "0-1 1-3 3-2" << 4 << true;
    QTest::newRow("2x2, three") << 2 << 2 << "0-1 1-3" << 4 << false;
    // The link between 3 and 0 stays open: all border pieces have to be in one group, but the ring
    // need not be closed.
    QTest::newRow("3x3, the ring without the centre")
        << 3 << 3 << "0-1 1-2 2-5 5-8 8-7 7-6 6-3" << 8 << true;
    QTest::newRow("3x3, the ring open at the last piece")
        << 3 << 3 << "0-1 1-2 2-5 5-8 8-7 7-6" << 8 << false;
    // This group has eight members, as many as the border has pieces, but one is the centre and
    // piece 3 is missing. Comparing the numbers alone would call the frame done.
    QTest::newRow("3x3, eight but with the centre")
        << 3 << 3 << "0-1 1-2 2-5 5-8 8-7 7-6 1-4" << 8 << false;
    QTest::newRow("one row is all frame") << 1 << 4 << "0-1 1-2 2-3" << 4 << true;
    QTest::newRow("one row, not all") << 1 << 4 << "0-1 1-2" << 4 << false;
    // A single piece is its own whole border, so the frame is done without a link.
    QTest::newRow("1x1") << 1 << 1 << "" << 1 << true;
  }
  void frameIsDone() {
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, links);
    Grid grid(rows, columns);
    grid.LinkPairs(links);
    QTEST(grid.puzzle.CountBorderPieces(), "borderPieces");
    QTEST(grid.puzzle.IsFrameDone(), "done");
  }

  void gridPlaces_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("border");
    QTest::addColumn<int>("sides");
    // Each outer side of the puzzle that the piece touches counts for itself, so a single piece
    // has four and a piece inside one row has two.
    QTest::newRow("1x1: all four sides") << 1 << 1 << 0 << true << 4;
    QTest::newRow("one row: top and bottom") << 1 << 3 << 1 << true << 2;
    QTest::newRow("one row, its end") << 1 << 3 << 2 << true << 3;
    QTest::newRow("3x3 corner") << 3 << 3 << 0 << true << 2;
    QTest::newRow("3x3 edge") << 3 << 3 << 5 << true << 1;
    QTest::newRow("3x3 centre") << 3 << 3 << 4 << false << 0;
    QTest::newRow("3x4 last") << 3 << 4 << 11 << true << 2;
  }
  void gridPlaces() {
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, index);
    Grid grid(rows, columns);
    QTEST(grid.Piece(index)->IsBorderPiece(), "border");
    QTEST(grid.Piece(index)->CountBorderSides(), "sides");
  }

  void piecesAtOffsets_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rowOffset");
    QTest::addColumn<int>("columnOffset");
    QTest::addColumn<int>("expected");
    // A grid of 3 rows and 4 columns; -1 stands for no piece.
    QTest::newRow("itself") << 5 << 0 << 0 << 5;
    QTest::newRow("right") << 5 << 0 << 1 << 6;
    QTest::newRow("below") << 5 << 1 << 0 << 9;
    QTest::newRow("above left") << 5 << -1 << -1 << 0;
    QTest::newRow("above right") << 5 << -1 << 1 << 2;
    QTest::newRow("below left") << 5 << 1 << -1 << 8;
    QTest::newRow("below right") << 5 << 1 << 1 << 10;
    // Rows and columns have to be checked apart: 4 - 1 = 3 is a valid index, but it is the last
    // piece of the row above. In the same way 7 + 1 = 8 would be the first piece of the next row.
    QTest::newRow("left of the first column") << 4 << 0 << -1 << -1;
    QTest::newRow("right of the last column") << 7 << 0 << 1 << -1;
    QTest::newRow("above the first row") << 1 << -1 << 0 << -1;
    QTest::newRow("below the last row, diagonally") << 10 << 1 << 1 << -1;
  }
  void piecesAtOffsets() {
    QFETCH(int, index);
    QFETCH(int, rowOffset);
    QFETCH(int, columnOffset);
    QFETCH(int, expected);
    Grid grid(3, 4);
    // A place outside the grid gives a null pointer, so callers have to test the result before
    // using it.
    QCOMPARE(grid.Piece(index)->GetPieceAtOffset(rowOffset, columnOffset),
             expected < 0 ? nullptr : grid.Piece(expected));
  }
};

ZE4_TEST(TestPieces)
#include "test_Pieces.moc"
