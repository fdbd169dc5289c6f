/*
 * Checks how pieces and sets of pieces are turned, moved, detached, collected and sent to other
 * windows. Each slot builds a small grid, sets piece fields directly where it needs a special
 * start, and runs one operation. Results are read from the pieces and from the calls a sink
 * records. The sink is created before the grid in these slots, so it is still there when the grid
 * is destroyed.
 */
#include <QtTest/QtTest>

#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using boardtest::RectText;
using piecestest::Grid;

namespace {

// Records the sending of groups, and shows the board's visible area the
// test gives.
class SendSink : public dropkit::DropSink {
 public:
  // Answer to GroupFlightsOn; a slot sets it to choose between flying groups and placing them at
  // once.
  bool flights = false;
  Rect visible;

  bool GroupFlightsOn() override { return flights; }
  void FlyGroup(Pieces& group, Piece& lead, const PosInWin&, const PosInWin&, int ms) override {
    // The duration is recorded as 1 when it lies from 300 to 599 ms, so the expected text does not
    // depend on its exact value.
    calls << QString("FlyGroup %1 %2 %3").arg(lead.GetIndex()).arg(Grid::SetText(group)).arg(ms >= 300 && ms < 600);
  }
  void PutGroupInWindow(Pieces& group, WinId window) override {
    // The hide bit is read from the first member at the moment of the call, so the log also proves
    // that hiding came before the placing.
    calls << QString("PutGroupInWindow %1 %2 %3")
                 .arg(window.Value())
                 .arg(Grid::SetText(group))
                 .arg(group.GetPiece(0)->hideFlags & 0x8000 ? "hidden" : "shown");
  }
  void UpdateMiniImageCover(WinId window) override { calls << QString("MiniImageCover %1").arg(window.Value()); }
  Rect BoardVisibleRect() override { return visible; }
};

}  // namespace

class TestTurning : public QObject {
  Q_OBJECT

 private slots:
  void rotateAboutAPivot_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("from");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPoint>("pivot");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("stored");
    QTest::newRow("0 to 90") << QRect(100, 100, 40, 20) << 0 << 90.0 << QPoint(120, 110) << "110,90 20x40" << 90;
    QTest::newRow("square about its centre")
        << QRect(0, 0, 40, 40) << 0 << 90.0 << QPoint(20, 20) << "0,0 40x40" << 90;
    // A half turn lands one pixel further right and down: about 120, columns 100 to 139 become 101
    // to 140, and about 110, rows 100 to 119 become 101 to 120. The quarter turns above and below
    // keep the centre instead.
    QTest::newRow("0 to 180") << QRect(100, 100, 40, 20) << 0 << 180.0 << QPoint(120, 110) << "101,101 40x20"
                              << 180;
    QTest::newRow("0 to 270") << QRect(100, 100, 40, 20) << 0 << 270.0 << QPoint(120, 110) << "110,90 20x40"
                              << 270;
    QTest::newRow("45 rounds to 90") << QRect(100, 100, 40, 20) << 0 << 45.0 << QPoint(120, 110) << "110,90 20x40"
                                     << 90;
    QTest::newRow("44 rounds to 0") << QRect(100, 100, 40, 20) << 0 << 44.0 << QPoint(120, 110)
                                    << "100,100 40x20" << 0;
    // 315 comes to a full turn, which is stored as upright.
    QTest::newRow("270 to 315") << QRect(110, 90, 20, 40) << 270 << 315.0 << QPoint(120, 110) << "100,100 40x20"
                                << 0;
    // Asking for the rotation the piece already has must leave the rectangle alone, even with a
    // pivot far outside it.
    QTest::newRow("same rotation") << QRect(5, 6, 40, 20) << 90 << 90.0 << QPoint(0, 0) << "5,6 40x20" << 90;
  }
  // The angle given to Rotate is the rotation to reach, not a step added to the present one: from
  // 270, an angle of 315 makes a single quarter turn. The start rotation is written straight into
  // the field, so each row supplies a rectangle that already fits it.
  void rotateAboutAPivot() {
    QFETCH(QRect, rect);
    QFETCH(int, from);
    QFETCH(double, angle);
    QFETCH(QPoint, pivot);
    QFETCH(QString, after);
    QFETCH(int, stored);
    dropkit::DropSink sink;
    Grid grid(1, 1);
    Piece* piece = grid.Piece(0);
    piece->rect = Rect(rect);
    piece->rotation = from;
    KwParms parms;
    parms.angle = Degree(angle, true);
    parms.point = PointF(pivot);
    QVERIFY(piece->Rotate(parms).IsOk());
    QCOMPARE(RectText(piece->GetRect()), after);
    QCOMPARE(piece->GetRotation(), stored);
  }

  void fourQuarterTurnsComeBack() {
    dropkit::DropSink sink;
    Grid grid(1, 1);
    Piece* piece = grid.Piece(0);
    piece->rect = Rect(100, 100, 40, 20);
    // The angles are targets, 90, 180, 270 and 360, the last being stored as 0. The pivot lies off
    // the centre (120, 110), so the piece travels at each step and a rounding error that built up
    // would show in the final place.
    for (int k = 1; k <= 4; ++k) {
      KwParms parms;
      parms.angle = Degree(90 * k, true);
      parms.point = PointF(117, 103);
      piece->Rotate(parms).Check();
    }
    QCOMPARE(RectText(piece->GetRect()), QString("100,100 40x20"));
    QCOMPARE(piece->GetRotation(), 0);
  }

  // A piece whose picture cannot be turned says so and keeps its turn and
  // its place, rather than a turn its picture does not show.
  void aTurnThatCannotMakeItsPictureIsRefused() {
    dropkit::DropSink sink;
    Grid grid(1, 1);
    Piece* piece = grid.Piece(0);
    piece->rect = Rect(100, 100, 40, 20);
    // A picture of three channels cannot be turned into the display's four.
    delete piece->cutImage;
    // The size still matches the piece's 40x20, which leaves the channel count as the one thing
    // wrong with the picture.
    piece->cutImage = new Image(ImgGeometry(40, 20, 3));
    KwParms parms;
    parms.angle = Degree(90, true);
    parms.point = PointF(120, 110);
    Error error = piece->Rotate(parms);
    QVERIFY(!error.IsOk());
    error.MarkSeen();
    QCOMPARE(RectText(piece->GetRect()), QString("100,100 40x20"));
    QCOMPARE(piece->GetRotation(), 0);
  }

  void moveAndTurnASet() {
    dropkit::DropSink sink;
    Grid grid(1, 2);
    Pieces set(&grid.puzzle);
    set.Add(grid.Piece(0));
    set.Add(grid.Piece(1));
    grid.Piece(0)->SetFlag(Piece::kDragged, true);
    grid.Piece(1)->SetFlag(Piece::kDragged, true);
    KwParms turn;
    turn.angle = Degree(45, true);
    // The pivot is the middle of the pair's 80x30 bounds. Piece 0's centre (20, 15) goes to (40,
    // -5) and piece 1's (60, 15) to (40, 35); a 30x40 rectangle around each gives the corners
    // 25,-25 and 25,15.
    turn.point = PointF(40, 15);
    // Cleared here so that the check for no repaints covers MoveAndTurn and not the setup.
    sink.Clear();
    set.MoveAndTurn(nullptr, &turn, true, 0);
    // 45 added to 0 gives 45, which the turn rounds to 90.
    QCOMPARE(grid.Piece(0)->GetRotation(), 90);
    QCOMPARE(grid.Piece(1)->GetRotation(), 90);
    // About (40, 15) the pair now stands one above the other.
    QCOMPARE(RectText(grid.Piece(0)->GetRect()), QString("25,-25 30x40"));
    QCOMPARE(RectText(grid.Piece(1)->GetRect()), QString("25,15 30x40"));
    // The drag offsets follow the centres' moves within the rectangles.
    QCOMPARE(grid.Piece(0)->dragOffset, Point(5, -5));
    // Keeping the state leaves the pieces dragged and repaints nothing.
    QVERIFY(grid.Piece(0)->HasFlag(Piece::kDragged));
    QVERIFY(sink.invalidated.isEmpty());
    QCOMPARE(RectText(set.Bounds()), QString("25,-25 30x80"));

    const PosInWin destination(Point(300, 200), WinId(WinId::kMainBoard));
    // Each piece is placed at the destination plus its drag offset, so piece 0 lands at 300 + 5,
    // 200 - 5. With the keep argument false, the move also ends the dragged state.
    set.MoveAndTurn(&destination, nullptr, false, 0);
    QCOMPARE(RectText(grid.Piece(0)->GetRect()), QString("305,195 30x40"));
    QVERIFY(!grid.Piece(1)->HasFlag(Piece::kDragged));
  }

  void movingASetIsJournalled_data() {
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("journalled");
    QTest::newRow("journalled") << 0 << true;
    QTest::newRow("without history") << int(Pieces::kMoveNoHistory) << false;
  }
  void movingASetIsJournalled() {
    QFETCH(int, options);
    QFETCH(bool, journalled);
    // Declared before the grid, so the folder outlives the puzzle whose history writes into it.
    QTemporaryDir folder;
    dropkit::DropSink sink;
    Grid grid(1, 2);
    grid.puzzle.history.Open(folder.path());
    Pieces set(&grid.puzzle);
    set.AddGroupOf(grid.Piece(1));
    const PosInWin destination(Point(300, 200), WinId(WinId::kMainBoard));
    set.MoveAndTurn(&destination, nullptr, false, quint8(options));
    // The depth must be back at 0 whether or not the move was journalled.
    QCOMPARE(grid.puzzle.history.Depth(), 0);
    QCOMPARE(grid.puzzle.history.IsEmpty(), !journalled);
    grid.puzzle.history.Reset();
  }

  void detachOpensLinksAndTheCompletion() {
    dropkit::DropSink sink;
    Grid grid(1, 3);
    grid.LinkChain({0, 1, 2});
    grid.puzzle.state |= PuzHeader::StCompleted | PuzHeader::StCompletedAtLoad;
    grid.puzzle.completedOn.SetNow();
    grid.Piece(1)->SetFlag(Piece::kAnchored, true);
    const double before = grid.puzzle.score.Num(ScoreRecord::Cn);
    // An argument of -1 opens the links at every position of the piece; a position number, as
    // further down, opens that one.
    grid.Piece(1)->Detach(-1);
    QCOMPARE(dropkit::LinkText(grid), QString());
    // Two links were opened, so the count falls by 2 for each.
    QCOMPARE(grid.puzzle.score.Num(ScoreRecord::Cn), before - 4);
    QVERIFY(!grid.Piece(1)->IsAnchored());
    QVERIFY(!grid.puzzle.IsCompleted());
    QVERIFY((grid.puzzle.state & PuzHeader::StCompletedAtLoad) == 0);
    QVERIFY(grid.puzzle.completedOn.IsNull());
    QVERIFY(sink.Has("RepaintSolutionFrame"));
    QVERIFY(sink.Has("StopPieceAnimations 100"));

    // One position only; a piece without closed links still ends the completion.
    grid.LinkChain({0, 1, 2});
    grid.puzzle.state |= PuzHeader::StCompleted;
    grid.Piece(1)->Detach(grid.Piece(1)->IndexOfNeighbour(grid.Piece(2)));
    QCOMPARE(dropkit::LinkText(grid), QString("0-1"));
    // Set again because the previous Detach cleared it; piece 2 has no closed link left by now.
    grid.puzzle.state |= PuzHeader::StCompleted;
    grid.Piece(2)->Detach(-1);
    QVERIFY(!grid.puzzle.IsCompleted());
  }

  void setOperations() {
    dropkit::DropSink sink;
    Grid grid(2, 2);
    grid.Link(0, 1);
    Pieces set(&grid.puzzle);
    set.AddGroupOf(grid.Piece(1));
    // Piece 0 came in with piece 1's group, so this adds nothing: a set holds a piece once and
    // keeps the order of first adding.
    set.AddGroupOf(grid.Piece(0));
    set.AddPieceAt(3);
    QCOMPARE(Grid::SetText(set), QString("1,0,3"));
    QCOMPARE(grid.Piece(0)->CountGroup(), 2);
    // Bounds 0,0 80x60: piece 3's centre (60, 45) and 0's (20, 15) tie
    // with 1's; the earlier member stays.
    QCOMPARE(set.PieceNearestCentre(), grid.Piece(1));
    set.SetHideBits(0x8000);
    QCOMPARE(grid.Piece(3)->hideFlags, quint16(0x8000));
    set.ClearHideBits(0x8000);
    QVERIFY(grid.Piece(3)->IsVisible());
    // A piece on the main board has no tray, so the result is null until its window is changed to
    // a tray's.
    QVERIFY(!grid.Piece(0)->GetTray());
    grid.Piece(0)->window = WinId(2);
    QCOMPARE(grid.Piece(0)->GetTray(), sink.Tray(2));
  }
  // Two members of one group send it once; the flight hides it only when
  // there is one to show it again.
  void sendingGroupsToATray_data() {
    QTest::addColumn<bool>("flights");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no flights") << false << 0
                                << QStringList{"PutGroupInWindow 3 0,1 shown", "PutGroupInWindow 3 3 shown"};
    // With flights on, each group is placed hidden before its flight starts, and one group is
    // finished before the next begins.
    QTest::newRow("flights") << true << 0
                             << QStringList{"PutGroupInWindow 3 0,1 hidden", "FlyGroup 0 0,1 1",
                                            "PutGroupInWindow 3 3 hidden", "FlyGroup 3 3 1"};
    QTest::newRow("flights not wanted") << true << int(Pieces::kSendNoAnimation)
                                        << QStringList{"PutGroupInWindow 3 0,1 shown", "PutGroupInWindow 3 3 shown"};
  }
  void sendingGroupsToATray() {
    QFETCH(bool, flights);
    QFETCH(int, options);
    QFETCH(QStringList, expected);
    SendSink sink;
    sink.flights = flights;
    Grid grid(2, 2);
    grid.Link(0, 1);
    Pieces set(&grid.puzzle);
    set.Add(grid.Piece(0));
    set.Add(grid.Piece(1));
    set.Add(grid.Piece(3));
    sink.calls.clear();
    set.SendToWindow(WinId(3), quint8(options));
    QStringList sent;
    // Other calls reach the sink too, so the log is reduced to the two kinds the table lists, in
    // their order.
    for (const QString& call : sink.calls)
      if (call.startsWith("PutGroupInWindow") || call.startsWith("FlyGroup")) sent << call;
    QCOMPARE(sent, expected);
  }

  void collectingTheSelection_data() {
    QTest::addColumn<bool>("clear");
    QTest::addColumn<bool>("skipFixed");
    QTest::addColumn<QString>("collected");
    QTest::addColumn<QString>("stillSelected");
    // Drawing order 3,0,1,2 once 3 is moved to the front; 1 is nailed.
    QTest::newRow("all, kept selected") << false << false << "3,0,1" << "0,1,3";
    // Clearing touches the collected pieces alone: nailed piece 1 is skipped and therefore stays
    // selected.
    QTest::newRow("fixed left out, cleared") << true << true << "3,0" << "1";
  }
  void collectingTheSelection() {
    QFETCH(bool, clear);
    QFETCH(bool, skipFixed);
    QFETCH(QString, collected);
    QFETCH(QString, stillSelected);
    dropkit::DropSink sink;
    Grid grid(2, 2);
    grid.Piece(3)->MoveInOrder(0);
    for (int i : {0, 1, 3}) grid.Piece(i)->SetFlag(Piece::kSelected, true);
    grid.Piece(1)->SetFlag(Piece::kNailed, true);
    Pieces set(&grid.puzzle);
    set.CollectSelected(clear, skipFixed);
    QCOMPARE(Grid::SetText(set), collected);
    QStringList selected;
    for (int i = 0; i < 4; ++i)
      if (grid.Piece(i)->HasFlag(Piece::kSelected)) selected << QString::number(i);
    QCOMPARE(selected.join(','), stillSelected);
  }

  // A cell counts when more than 80% of it is in view; pieces in trays never.
  void wellVisibleGroups() {
    SendSink sink;
    Grid grid(1, 3, 100, 30);
    grid.Link(1, 2);
    // Piece 0 is 81% in view, piece 1 (and with it its group) only 79%.
    grid.Piece(0)->rect.x = -19;
    // The view ends at column 178, so piece 1, at columns 100 to 199, shows 79 of its 100 columns.
    // Piece 0 starts at -19 and shows 81.
    sink.visible = Rect(0, 0, 179, 30);
    Pieces set(&grid.puzzle);
    QCOMPARE(set.AddWellVisibleGroups(), 1);
    QCOMPARE(Grid::SetText(set), QString("0"));
    // Wholly in view, but in a tray.
    grid.Piece(2)->window = WinId(2);
    grid.Piece(2)->rect.x = 0;
    // A fresh set for each step, so that pieces found earlier do not hide what this call adds.
    Pieces again(&grid.puzzle);
    QCOMPARE(again.AddWellVisibleGroups(), 1);
    // In view on the board, piece 2 brings its whole group.
    grid.Piece(2)->window = WinId(WinId::kMainBoard);
    Pieces third(&grid.puzzle);
    // The result counts pieces, not groups: piece 0 alone, then piece 2 with piece 1, although
    // piece 1 itself is still only 79% in view.
    QCOMPARE(third.AddWellVisibleGroups(), 3);
    QCOMPARE(Grid::SetText(third), QString("0,2,1"));
  }

  void movingASetUpdatesTheMiniImages() {
    SendSink sink;
    Grid grid(1, 2);
    Pieces set(&grid.puzzle);
    set.Add(grid.Piece(0));
    const PosInWin tray(Point(5, 5), WinId(2));
    sink.calls.clear();
    set.MoveAndTurn(&tray, nullptr, false, Pieces::kMoveNoHistory);
    // Both the window left, the main board with number -1, and the window entered must have their
    // mini images updated.
    QVERIFY(sink.Has("MiniImageCover -1"));
    QVERIFY(sink.Has("MiniImageCover 2"));
  }
};

ZE4_TEST(TestTurning)
#include "test_Turning.moc"
