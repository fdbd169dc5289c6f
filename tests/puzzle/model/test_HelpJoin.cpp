#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "app/graphics/Tray.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/files/ScoreRecord.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/GroupMoveKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using dropkit::CanAnchorScope;
using dropkit::LinkText;
using groupmove::GroupMoveSink;
using piecestest::Grid;

namespace {

const WinId kBoard(WinId::kMainBoard);

QList<int> Indices(const QString& text) {
  QList<int> list;
  for (const QString& part : text.split(' ', Qt::SkipEmptyParts)) list << part.toInt();
  return list;
}

// A point of the piece, given from its top-left, as the board sends it.
PosInWin ClickOn(const Piece& piece, const Point& at) { return PosInWin(piece.GetPos() + at, piece.GetWindow()); }

int Helps(const Grid& grid) { return int(grid.puzzle.score.Num(ScoreRecord::Hl)); }

QList<IdNum>& Warnings() {
  static QList<IdNum> warnings;
  return warnings;
}
void NoteWarning(IdNum textId) { Warnings() << textId; }

bool DeveloperMachine() { return true; }
bool PlayerMachine() { return false; }

}  // namespace

class TestHelpJoin : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { machine = Piece::developerMode; }
  void cleanupTestCase() { Piece::developerMode = machine; }
  void init() {
    Warnings().clear();
    PuzzleSeams::showWarning = NoteWarning;
    Piece::developerMode = PlayerMachine;
  }
  void cleanup() {
    PuzzleSeams::showWarning = nullptr;
    DiscardQueue();
  }

  // The stand-in of the animated drag lands the group at once and ends in
  // the ordinary drop.
  void groupMoveLandsAndDrops() {
    CanAnchorScope anchor(false);
    GroupMoveSink sink;
    Grid grid(1, 2);
    sink.Hold(grid, {});
    dropkit::Shift(grid, 1, 200, 100);
    GroupMove move;
    move.piece = grid.Piece(1);
    move.from = ClickOn(*grid.Piece(1), Point(5, 5));
    move.to = PosInWin(grid.Piece(1)->cellRect.TopLeft() + Point(5, 5), kBoard);
    QVERIFY(BoardRoles::Animations().StartGroupMove(move) > 0);
    QCOMPARE(grid.Piece(1)->GetRect(), grid.Piece(1)->cellRect);
    QCOMPARE(LinkText(grid), QString("0-1"));
  }

  // Grids of 40 x 30 pieces laid at their cells; the pieces "away" (the
  // clicked piece's group) are moved off by (300, 200), the hidden piece is
  // hidden by a filter. The clicked piece is helped at the point given from
  // its top-left.
  void neighbourHelp_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QString>("linked");
    QTest::addColumn<QString>("away");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<Point>("at");
    QTest::addColumn<bool>("query");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("neighbour");
    QTest::addColumn<QString>("linksAfter");
    QTest::addColumn<int>("helps");

    QTest::newRow("right side") << 1 << 2 << "" << "0" << -1 << 0 << Point(35, 15) << false << true << 1 << "0-1" << 1;
    QTest::newRow("nearest of four: bottom")
        << 2 << 2 << "" << "0" << -1 << 0 << Point(20, 28) << false << true << 2 << "0-1 0-2" << 1;
    QTest::newRow("nearest of four: right")
        << 2 << 2 << "" << "0" << -1 << 0 << Point(38, 10) << false << true << 1 << "0-1 0-2" << 1;
    QTest::newRow("group carried") << 1 << 3 << "0-1" << "0 1" << -1 << 1 << Point(35, 15) << false << true << 2
                                   << "0-1 1-2" << 1;
    QTest::newRow("link closed") << 1 << 2 << "0-1" << "" << -1 << 0 << Point(35, 15) << false << false << -1
                                 << "0-1" << 0;
    QTest::newRow("neighbour hidden")
        << 1 << 2 << "" << "0" << 1 << 0 << Point(35, 15) << false << false << -1 << "" << 0;
    QTest::newRow("query: would help")
        << 1 << 2 << "" << "0" << -1 << 0 << Point(35, 15) << true << true << -1 << "" << 0;
    QTest::newRow("query: link closed")
        << 1 << 2 << "0-1" << "" << -1 << 0 << Point(35, 15) << true << false << -1 << "0-1" << 0;
  }
  void neighbourHelp() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QString, linked);
    QFETCH(QString, away);
    QFETCH(int, hidden);
    QFETCH(int, clicked);
    QFETCH(Point, at);
    QFETCH(bool, query);
    QFETCH(bool, answer);
    QFETCH(int, neighbour);
    QFETCH(QString, linksAfter);
    QFETCH(int, helps);

    startkit::ReportScope reports;
    CanAnchorScope anchor(false);
    GroupMoveSink sink;
    Grid grid(rows, cols);
    sink.Hold(grid, {});
    grid.LinkPairs(linked);
    for (int index : Indices(away)) dropkit::Shift(grid, index, 300, 200);
    if (hidden >= 0) grid.Piece(hidden)->hideFlags = Piece::kHiddenByColour;
    Piece* piece = grid.Piece(clicked);
    const Rect before = piece->GetRect();

    KwParms parms;
    parms.Set(KwParms::kHelpQuery, query);
    QCOMPARE(piece->HelpJoinNeighbour(ClickOn(*piece, at), parms), answer);
    QCOMPARE(sink.moves.size(), answer && !query ? 1 : 0);
    if (!answer || query) QCOMPARE(piece->GetRect(), before);
    QCOMPARE(LinkText(grid), linksAfter);
    QCOMPARE(Helps(grid), helps);
    QCOMPARE(parms.HelpNeighbour(), neighbour >= 0 ? grid.Piece(neighbour) : nullptr);
    if (neighbour < 0) return;
    // The help is marked on the link from both sides, and the results tell
    // where the clicked point went.
    Piece* other = grid.Piece(neighbour);
    QCOMPARE(quint16(piece->helpLinkMask), quint16(1u << piece->IndexOfNeighbour(other)));
    QCOMPARE(quint16(other->helpLinkMask), quint16(1u << other->IndexOfNeighbour(piece)));
    const GroupMove& move = sink.moves.first();
    QCOMPARE(move.durationMs, 500);
    QCOMPARE(move.flags, quint32(1));
    QCOMPARE(move.neighbour, other);
    QCOMPARE(move.to.point, Point(int(parms.point.x), int(parms.point.y)));
    QCOMPARE(parms.offset, PointF(-300, -200));
    QCOMPARE(ClickOn(*piece, at).point, move.to.point);
    QVERIFY(sink.Has("HighlightPiece") == false);
    QVERIFY(reports.Codes().isEmpty());
  }

  // Asking twice for the same link travels twice but marks and counts once.
  void helpTwiceCountsOnce() {
    CanAnchorScope anchor(false);
    GroupMoveSink sink;
    sink.land = false;
    Grid grid(1, 2);
    sink.Hold(grid, {});
    dropkit::Shift(grid, 0, 300, 200);
    for (int i = 0; i < 2; ++i) {
      KwParms parms;
      QVERIFY(grid.Piece(0)->HelpJoinNeighbour(ClickOn(*grid.Piece(0), Point(35, 15)), parms));
    }
    QCOMPARE(sink.moves.size(), 2);
    QCOMPARE(Helps(grid), 1);
    QCOMPARE(quint16(grid.Piece(0)->helpLinkMask), quint16(1));
    // The neighbour's group is brought to the front for the way.
    QCOMPARE(grid.puzzle.Order().At(0), 1);
  }

  // A piece at 90 helped towards one at 270 turns by 180 on its way and is
  // joined at the neighbour's rotation.
  void turnsToTheNeighbour() {
    CanAnchorScope anchor(false);
    GroupMoveSink sink;
    Grid grid(1, 2);
    sink.Hold(grid, {});
    dropkit::Shift(grid, 0, 300, 200);
    for (int index : {0, 1}) {
      Piece* piece = grid.Piece(index);
      piece->rotation = index == 0 ? 90 : 270;
      piece->rect = Rect(piece->rect.x, piece->rect.y, piece->rect.height, piece->rect.width);
    }
    KwParms parms;
    QVERIFY(grid.Piece(0)->HelpJoinNeighbour(ClickOn(*grid.Piece(0), Point(15, 20)), parms));
    QCOMPARE(sink.moves.size(), 1);
    QCOMPARE(sink.moves.first().turn, 180.0);
    QCOMPARE(int(parms.angle.Degrees()), 180);
    QCOMPARE(grid.Piece(0)->GetRotation(), 270);
    QCOMPARE(LinkText(grid), QString("0-1"));
  }

  // Helps forbidden: nothing, and the warning, with anchoring on or off.
  void helpsForbidden_data() {
    QTest::addColumn<bool>("anchoring");
    QTest::newRow("neighbour help") << false;
    QTest::newRow("anchoring help") << true;
  }
  void helpsForbidden() {
    QFETCH(bool, anchoring);
    startkit::ReportScope reports;
    CanAnchorScope anchor(anchoring);
    GroupMoveSink sink;
    Grid grid(1, 2);
    sink.Hold(grid, {});
    grid.puzzle.options |= PuzHeader::OptNoHelps;
    dropkit::Shift(grid, 0, 300, 200);
    KwParms parms;
    QVERIFY(!grid.Piece(0)->HelpJoinNeighbour(ClickOn(*grid.Piece(0), Point(35, 15)), parms));
    QCOMPARE(Warnings(), QList<IdNum>{IdNum(12589)});
    QVERIFY(sink.moves.isEmpty());
    QCOMPARE(Helps(grid), 0);
  }

  // With anchoring on, an unanchored piece travels to its solution place
  // and is anchored there; the direct flag keeps to the neighbour help; the
  // query answers at once.
  void anchoringHelp_data() {
    QTest::addColumn<bool>("direct");
    QTest::addColumn<bool>("query");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("helps");
    QTest::newRow("to its place") << false << false << 1000 << 1;
    QTest::newRow("direct: to the neighbour") << true << false << 500 << 1;
    QTest::newRow("query") << false << true << 0 << 0;
  }
  void anchoringHelp() {
    QFETCH(bool, direct);
    QFETCH(bool, query);
    QFETCH(int, duration);
    QFETCH(int, helps);
    startkit::ReportScope reports;
    CanAnchorScope anchor(true);
    GroupMoveSink sink;
    sink.areaTopLeft = Point(50, 40);
    Grid grid(1, 2);
    sink.Hold(grid, {});
    dropkit::Shift(grid, 1, 300, 200);
    Piece* piece = grid.Piece(1);
    KwParms parms;
    parms.Set(KwParms::kHelpDirect, direct).Set(KwParms::kHelpQuery, query);
    QVERIFY(piece->HelpJoinNeighbour(ClickOn(*piece, Point(5, 5)), parms));
    QCOMPARE(Helps(grid), helps);
    if (query) {
      QVERIFY(sink.moves.isEmpty());
      return;
    }
    QCOMPARE(sink.moves.size(), 1);
    QCOMPARE(sink.moves.first().durationMs, duration);
    QCOMPARE(sink.moves.first().to.id, kBoard);
    if (direct) {
      QCOMPARE(LinkText(grid), QString("0-1"));
    } else {
      QCOMPARE(piece->GetPos(), piece->GetHomePos());
      QVERIFY(piece->IsAnchored());
      QCOMPARE(quint16(piece->helpLinkMask), quint16(0));
    }
  }

  // The neighbour lies in minimised tray 2 and tray 3's window covers it:
  // the tray is restored and tray 3 hidden for the way (shown again at the
  // end); the quiet help moves nothing and touches no tray but still
  // answers and counts.
  void traysOnTheWay_data() {
    QTest::addColumn<bool>("quiet");
    QTest::newRow("animated") << false;
    QTest::newRow("quiet") << true;
  }
  void traysOnTheWay() {
    QFETCH(bool, quiet);
    CanAnchorScope anchor(false);
    GroupMoveSink sink;
    sink.land = false;
    sink.minimised.insert(2);
    sink.trayRects.insert(3, Rect(-5000, -5000, 10000, 10000));
    Grid grid(1, 2);
    sink.Hold(grid, {});
    grid.Piece(1)->MoveTo(PosInWin(Point(10, 10), WinId(2)));
    dropkit::Shift(grid, 0, 300, 200);
    sink.Clear();
    KwParms parms;
    parms.Set(KwParms::kHelpQuiet, quiet);
    QVERIFY(grid.Piece(0)->HelpJoinNeighbour(ClickOn(*grid.Piece(0), Point(35, 15)), parms));
    QCOMPARE(parms.HelpNeighbour(), grid.Piece(1));
    QCOMPARE(parms.window, WinId(2));
    QCOMPARE(Helps(grid), 1);
    if (quiet) {
      QVERIFY(sink.moves.isEmpty());
      QVERIFY(!sink.TouchedTrays());
      return;
    }
    QCOMPARE(sink.Steps().mid(0, 5), QStringList({"RestoreTray 2", "FocusTray 2", "RepaintTrayNow 2",
                                                  "WaitForWindows 250", "ShowTrayWindow 3 hide"}));
    QCOMPARE(sink.moves.size(), 1);
    QCOMPARE(sink.moves.first().hiddenTray, sink.Tray(3));
    QCOMPARE(sink.moves.first().to.id, WinId(2));
  }

  // The direct flag joins at once on a developer's machine; elsewhere it is
  // the animated help.
  void directHelp_data() {
    QTest::addColumn<bool>("developer");
    QTest::addColumn<int>("moves");
    QTest::newRow("developer") << true << 0;
    QTest::newRow("player") << false << 1;
  }
  void directHelp() {
    QFETCH(bool, developer);
    QFETCH(int, moves);
    CanAnchorScope anchor(false);
    GroupMoveSink sink;
    Grid grid(1, 2);
    sink.Hold(grid, {});
    Piece::developerMode = developer ? DeveloperMachine : PlayerMachine;
    dropkit::Shift(grid, 0, 300, 200);
    KwParms parms;
    parms.Set(KwParms::kHelpDirect);
    QVERIFY(grid.Piece(0)->HelpJoinNeighbour(ClickOn(*grid.Piece(0), Point(35, 15)), parms));
    QCOMPARE(sink.moves.size(), moves);
    QCOMPARE(LinkText(grid), QString("0-1"));
    QCOMPARE(Helps(grid), 1);
    QCOMPARE(grid.Piece(1)->GetPos(), grid.Piece(0)->GetPos() + Point(40, 0));
  }

  // Turning to an absolute rotation, normalised, about the rectangle's
  // centre (a whole-pixel pivot: the centre stays within a pixel); the same
  // rotation changes nothing.
  void turnTo_data() {
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<Size>("size");
    QTest::newRow("quarter") << 90 << 90 << Size(30, 40);
    QTest::newRow("negative") << -90 << 270 << Size(30, 40);
    QTest::newRow("half") << 540 << 180 << Size(40, 30);
    QTest::newRow("same") << 360 << 0 << Size(40, 30);
  }
  void turnTo() {
    QFETCH(int, to);
    QFETCH(int, rotation);
    QFETCH(Size, size);
    GroupMoveSink sink;
    Grid grid(1, 1);
    Piece* piece = grid.Piece(0);
    const Rect before = piece->GetRect();
    QVERIFY(piece->TurnTo(to).IsOk());
    QCOMPARE(piece->GetRotation(), rotation);
    QCOMPARE(piece->GetRect().width, size.x);
    QCOMPARE(piece->GetRect().height, size.y);
    QVERIFY(qAbs(piece->GetRect().CenterF().x - before.CenterF().x) <= 1.0f);
    QVERIFY(qAbs(piece->GetRect().CenterF().y - before.CenterF().y) <= 1.0f);
    if (rotation == 0) QCOMPARE(piece->GetRect(), before);
  }

 private:
  bool (*machine)() = nullptr;
};

ZE4_TEST(TestHelpJoin)
#include "test_HelpJoin.moc"
