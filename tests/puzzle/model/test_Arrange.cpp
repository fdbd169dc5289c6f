#include <QtTest/QtTest>

#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "puzzle/model/FitTurns.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using piecestest::Grid;

namespace {

QString Places(const Grid& grid) {
  QStringList list;
  for (int i = 0; i < grid.Count(); ++i) {
    const Point p = grid.Piece(i)->GetPos();
    list << QString("%1,%2").arg(p.x).arg(p.y);
  }
  return list.join(' ');
}

// Every piece of the grid a few pixels off its cell, as after a drop within
// the tolerance.
void Jiggle(Grid& grid) {
  for (int i = 0; i < grid.Count(); ++i) {
    const Point p = grid.Piece(i)->GetPos();
    grid.Piece(i)->MoveTo(PosInWin(Point(p.x + 100 + 3 * i, p.y + 50 - 2 * i), WinId(WinId::kMainBoard)));
  }
}

// Pictures made again, with the turn and the place they were made at.
QMutex renderedMutex;
QStringList rendered;
void RecordTurn(Piece& piece, int angle, const PosInWin& pivot, bool noBevel) {
  QMutexLocker lock(&renderedMutex);
  rendered << QString("%1 r%2 %3,%4%5")
                  .arg(piece.GetIndex())
                  .arg(angle)
                  .arg(pivot.point.x)
                  .arg(pivot.point.y)
                  .arg(noBevel ? " nobevel" : "");
}

// Records whether the arranging counter was raised while pieces moved.
class NestingSink : public boardtest::BoardSink {
 public:
  void Invalidate(WinId window, const Rect& rect) override {
    BoardSink::Invalidate(window, rect);
    if (Puzzle* puzzle = watched) maxNesting = qMax(maxNesting, puzzle->arrangingNesting);
  }
  Puzzle* watched = nullptr;
  int maxNesting = 0;
};

}  // namespace

class TestArrange : public QObject {
  Q_OBJECT

 private slots:
  // The program's turning code stays plugged in for the classes after this.
  void init() { programTurner = Piece::turner; }
  void cleanup() {
    Piece::turner = programTurner;
    rendered.clear();
  }

  // A neighbour fits its linked piece where their home places say, turned
  // with the pieces: positive turns are clockwise on the screen.
  void fitPosition_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("fit");  // of the piece right of the one at 100,100
    QTest::newRow("upright") << 0 << "140,100";
    QTest::newRow("90") << 90 << "100,140";
    QTest::newRow("180") << 180 << "60,100";
    QTest::newRow("270") << 270 << "100,60";
  }
  void fitPosition() {
    QFETCH(int, rotation);
    QFETCH(QString, fit);
    boardtest::BoardSink sink;
    Grid grid(1, 2);
    for (int i = 0; i < 2; ++i) {
      Piece* piece = grid.Piece(i);
      piece->rotation = rotation;
      if (rotation % 180 != 0) piece->rect = Rect(0, 0, piece->rect.height, piece->rect.width);
    }
    grid.Piece(0)->MoveTo(PosInWin(Point(100, 100), WinId(WinId::kMainBoard)));
    grid.Piece(1)->MoveTo(PosInWin(Point(400, 7), WinId(WinId::kMainBoard)));
    const Point p = grid.Piece(1)->GetFitPos(*grid.Piece(0));
    QCOMPARE(QString("%1,%2").arg(p.x).arg(p.y), fit);
  }

  // An arranging keeps the turns it computes for the next fit place; the
  // places are GetFitPos's to the pixel, for any turn, size and place
  // (rounding at half pixels included), and whatever was kept before.
  void fitPositionWithKeptTurnsIsTheSame() {
    boardtest::BoardSink sink;
    Grid grid(1, 2);
    Piece& linked = *grid.Piece(0);
    Piece& piece = *grid.Piece(1);
    FitTurns turns;
    quint32 seed = 12345;
    const auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return int((seed >> 8) % quint32(range));
    };
    static const int kTurns[] = {0, 90, 180, 270, 45, 30, 359, 1, 135};
    for (int k = 0; k < 4000; ++k) {
      linked.rotation = kTurns[next(9)];
      piece.rotation = next(4) == 0 ? kTurns[next(9)] : linked.rotation;
      linked.homeRect = Rect(next(200), next(200), 20 + next(21), 20 + next(21));
      piece.homeRect = Rect(linked.homeRect.x + next(61) - 10, linked.homeRect.y + next(61) - 10, 20 + next(21),
                            20 + next(21));
      linked.rect = Rect(next(3000) - 500, next(2000) - 500, 20 + next(21), 20 + next(21));
      piece.rect = Rect(next(3000) - 500, next(2000) - 500, 20 + next(21), 20 + next(21));
      const Point plain = piece.GetFitPos(linked);
      const Point kept = piece.GetFitPos(linked, turns);
      QVERIFY2(plain.x == kept.x && plain.y == kept.y,
               qPrintable(QString("case %1: %2,%3 against %4,%5").arg(k).arg(plain.x).arg(plain.y).arg(kept.x).arg(kept.y)));
    }
  }

  // Upright pieces with kept turns take their place from the home offset
  // alone; it is still GetFitPos's to the pixel, for sizes that differ from
  // the home sizes by odd and even amounts and for places far off the board.
  void uprightFitWithKeptTurnsIsTheSame() {
    boardtest::BoardSink sink;
    Grid grid(1, 2);
    Piece& linked = *grid.Piece(0);
    Piece& piece = *grid.Piece(1);
    FitTurns turns;
    quint32 seed = 777;
    const auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return int((seed >> 8) % quint32(range));
    };
    linked.rotation = piece.rotation = 0;
    for (int k = 0; k < 20000; ++k) {
      const int reach = k % 4 == 0 ? 40000 : 4000;
      linked.homeRect = Rect(next(reach), next(reach), 1 + next(90), 1 + next(90));
      piece.homeRect = Rect(linked.homeRect.x + next(201) - 100, linked.homeRect.y + next(201) - 100, 1 + next(90),
                            1 + next(90));
      const int grow = k % 3;  // the pictures as big as the home places, or bigger by up to 2 or 5 pixels
      linked.rect = Rect(next(2 * reach) - reach, next(2 * reach) - reach,
                         linked.homeRect.width + (grow ? next(3 * grow) : 0),
                         linked.homeRect.height + (grow ? next(3 * grow) : 0));
      piece.rect = Rect(0, 0, piece.homeRect.width + (grow ? next(3 * grow) : 0),
                        piece.homeRect.height + (grow ? next(3 * grow) : 0));
      const Point plain = piece.GetFitPos(linked);
      const Point kept = piece.GetFitPos(linked, turns);
      QVERIFY2(plain.x == kept.x && plain.y == kept.y,
               qPrintable(QString("case %1: %2,%3 against %4,%5").arg(k).arg(plain.x).arg(plain.y).arg(kept.x).arg(kept.y)));
    }
  }

  // The group is laid out from the start piece, which stays; a piece with
  // no closed link is left alone.
  void theGroupFitsAroundTheStartPiece_data() {
    QTest::addColumn<QString>("links");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("places");
    QTest::newRow("2x2, all four links") << "0-1 0-2 1-3 2-3" << 3 << "109,44 149,44 109,74 149,74";
    QTest::newRow("a chain from its end") << "0-1 1-3" << 0 << "100,50 140,50 106,76 140,80";
    QTest::newRow("no link") << "" << 1 << "100,50 143,48 106,76 149,74";
  }
  void theGroupFitsAroundTheStartPiece() {
    QFETCH(QString, links);
    QFETCH(int, start);
    QFETCH(QString, places);
    boardtest::BoardSink sink;
    Grid grid(2, 2);
    grid.LinkPairs(links);
    Jiggle(grid);
    grid.Piece(start)->ArrangePosConnecteds();
    QCOMPARE(Places(grid), places);
  }

  // Where pieces of odd sizes at an odd turn do not fit one another exactly,
  // the member that reaches a piece last in the walk decides its place, as
  // a walk that moves it from every member before it leaves it.
  // Upright pieces are laid so as well: all pictures larger than their home
  // places by even amounts, or by amounts of both parities.
  void theLastLinkedMemberDecides_data() {
    QTest::addColumn<int>("turn");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("evenSizes");
    QTest::newRow("30, from the middle") << 30 << 4 << false;
    QTest::newRow("45, from a corner") << 45 << 0 << false;
    QTest::newRow("135, from a side") << 135 << 5 << false;
    QTest::newRow("upright, even sizes") << 0 << 4 << true;
    QTest::newRow("upright, any sizes") << 0 << 2 << false;
  }
  void theLastLinkedMemberDecides() {
    QFETCH(int, turn);
    QFETCH(int, start);
    QFETCH(bool, evenSizes);
    boardtest::BoardSink sink;
    Grid grid(3, 3);
    grid.LinkPairs("0-1 1-2 3-4 4-5 6-7 7-8 0-3 3-6 1-4 4-7 2-5 5-8");
    quint32 seed = 99u + quint32(turn);
    const auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return int((seed >> 8) % quint32(range));
    };
    QVector<Point> from;
    for (int i = 0; i < grid.Count(); ++i) {
      Piece* piece = grid.Piece(i);
      piece->rotation = turn;
      piece->homeRect = Rect(40 * (i % 3) + next(5), 30 * (i / 3) + next(5), 37 + next(9), 27 + next(9));
      piece->rect = evenSizes ? Rect(0, 0, piece->homeRect.width + 2 * next(4), piece->homeRect.height + 2 * next(4))
                              : Rect(0, 0, 41 + next(9), 33 + next(9));
      piece->MoveTo(PosInWin(Point(200 + next(50), 100 + next(50)), WinId(WinId::kMainBoard)));
      from << piece->GetPos();
    }
    // The walk moving a piece from every member before it, as many times.
    Pieces order(&grid.puzzle, grid.Piece(start));
    QSet<int> done;
    int disagreeing = 0;
    for (int k = 0; k < order.Count(); ++k) {
      Piece* member = order.GetPiece(k);
      for (int i = 0; i < member->CountNeighbours(); ++i) {
        Piece* neighbour = grid.Piece(member->GetNeighbour(i));
        if (!member->IsLinked(i) || done.contains(neighbour->GetIndex())) continue;
        const Point fit = neighbour->GetFitPos(*member);
        if (neighbour->GetPos() != from[neighbour->GetIndex()] && neighbour->GetPos() != fit) ++disagreeing;
        neighbour->MoveTo(PosInWin(fit, member->GetWindow()));
      }
      done.insert(member->GetIndex());
    }
    const QString expected = Places(grid);
    for (int i = 0; i < grid.Count(); ++i) grid.Piece(i)->MoveTo(PosInWin(from[i], WinId(WinId::kMainBoard)));
    grid.Piece(start)->ArrangePosConnecteds();
    QCOMPARE(Places(grid), expected);
    // At a turn the fixture is one where the members reaching a piece
    // disagree; upright ones agree, and every piece but the start moved.
    if (turn != 0) QVERIFY(disagreeing > 0);
    for (int i = 0; i < grid.Count(); ++i)
      if (i != start && turn == 0) QVERIFY(grid.Piece(i)->GetPos() != from[i]);
  }

  // Groups arranged in a row with one done set are arranged once: the
  // second call leaves the pieces already done where they are.
  void aSharedDoneSetArrangesOnce_data() {
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("places");
    QTest::newRow("shared") << true << "0,0 40,0 300,300 120,0";
    QTest::newRow("fresh") << false << "0,0 40,0 80,0 120,0";
  }
  void aSharedDoneSetArrangesOnce() {
    QFETCH(bool, shared);
    QFETCH(QString, places);
    boardtest::BoardSink sink;
    Grid grid(1, 4);
    grid.LinkPairs("0-1 2-3");
    PendProcPieces done(&grid.puzzle);
    grid.Piece(0)->ArrangePosConnecteds(nullptr, 0, &done);
    grid.Piece(2)->ArrangePosConnecteds(nullptr, 0, &done);
    grid.Piece(2)->MoveTo(PosInWin(Point(300, 300), WinId(WinId::kMainBoard)));
    grid.Piece(3)->ArrangePosConnecteds(nullptr, 0, shared ? &done : nullptr);
    QCOMPARE(Places(grid), places);
  }

  // A given set of two separate groups: each member places its own linked
  // neighbours, the set keeps the pieces it reached, and its new extent is
  // repainted.
  void aGivenSetOfTwoGroups() {
    NestingSink sink;
    Grid grid(1, 4);
    sink.watched = &grid.puzzle;
    grid.LinkPairs("0-1 2-3");
    Jiggle(grid);
    Pieces set(&grid.puzzle);
    set.Add(grid.Piece(0));
    set.Add(grid.Piece(2));
    sink.calls.clear();
    grid.Piece(0)->ArrangePosConnecteds(&set);
    QCOMPARE(Places(grid), QString("100,50 140,50 186,46 226,46"));
    QCOMPARE(Grid::SetText(set), QString("0,2,1,3"));
    QCOMPARE(sink.calls.last(), QString("Invalidate -1 100,46 166x34"));
    QCOMPARE(sink.maxNesting, 1);
    QCOMPARE(grid.puzzle.arrangingNesting, 0);
  }

  // A black-and-white puzzle draws the whole set again on the pool, each
  // piece at its turn and place, without bevels; a colour one does not.
  void blackAndWhiteRendersTheSetAgain_data() {
    QTest::addColumn<bool>("blackWhite");
    QTest::addColumn<QStringList>("renders");
    QTest::newRow("black and white") << true
                                     << QStringList{"0 r0 0,0 nobevel", "1 r0 40,0 nobevel", "2 r0 80,0 nobevel"};
    QTest::newRow("colour") << false << QStringList{};
  }
  void blackAndWhiteRendersTheSetAgain() {
    QFETCH(bool, blackWhite);
    QFETCH(QStringList, renders);
    boardtest::BoardSink sink;
    Grid grid(1, 3);
    if (blackWhite) grid.puzzle.level.flags = quint16(grid.puzzle.level.flags | PuzLevel::BlackWhite);
    grid.LinkPairs("0-1 1-2");
    Piece::turner = RecordTurn;
    grid.Piece(0)->ArrangePosConnecteds();
    rendered.sort();
    QCOMPARE(rendered, renders);
    QCOMPARE(sink.Has("InvalidateBoard"), blackWhite);
  }

 private:
  decltype(Piece::turner) programTurner = nullptr;
};

ZE4_TEST(TestArrange)
#include "test_Arrange.moc"
