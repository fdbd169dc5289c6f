#include <QtTest/QtTest>
#include <cmath>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/CommandTestKit.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/GroupMoveKit.h"
#include "tests/puzzle/PiecesTestKit.h"

Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Point)

using cmdtest::ReportScope;
using dropkit::CanAnchorScope;
using piecestest::Grid;

namespace {

// The desk as the hint sees it: the group moves it asks for (landed at once
// with land on), the hurry of the animations, what is left running, and the
// visible part of each window.
class HintSink : public groupmove::GroupMoveSink {
 public:
  HintSink() { land = false; }
  // Each group move as "piece fx,fy>tx,ty@window turn t", and "end" when it
  // was played to the end; a move without the hint's animation settings is
  // marked "plain".
  QStringList requests;
  bool animationLeft = false;
  QMap<int, Rect> visible;

  int StartGroupMove(const GroupMove& move) override {
    GroupMoveSink::StartGroupMove(move);
    requests << QString("%1 %2,%3>%4,%5@%6 turn %7%8")
                 .arg(move.piece->GetIndex())
                 .arg(move.from.point.x)
                 .arg(move.from.point.y)
                 .arg(move.to.point.x)
                 .arg(move.to.point.y)
                 .arg(move.to.id.Value())
                 .arg(move.turn)
                 .arg(move.flags == 0x20 && move.distanceTimed && move.durationMs == 0 ? "" : " plain");
    return requests.size();
  }
  void PlayGroupMoveToEnd(int id) override { requests << QString("end %1").arg(id); }
  void HurryAnimations(int ms, int sparedKind) override { calls << QString("Hurry %1 %2").arg(ms).arg(sparedKind); }
  bool HasAnimationOtherThan(int kind) override { return kind == 1 && animationLeft; }
  bool FitRectInView(Rect& rect, WinId window) override {
    if (!visible.contains(window.Value())) return false;
    const Rect area = visible.value(window.Value());
    const Rect before = rect;
    rect.x = qBound(area.x, rect.x, area.x + area.width - rect.width);
    rect.y = qBound(area.y, rect.y, area.y + area.height - rect.height);
    return rect.x != before.x || rect.y != before.y;
  }
};

// Shifts each piece of "i,j,..:dx,dy ..." by the offset from where it lies.
void ShiftPieces(Grid& grid, const QString& shifts) {
  for (const QString& item : shifts.split(' ', Qt::SkipEmptyParts)) {
    const QStringList offset = item.section(':', 1, 1).split(',');
    for (const QString& index : item.section(':', 0, 0).split(',')) {
      Piece* piece = grid.Piece(index.toInt());
      piece->rect.Translate(Point(offset.value(0).toInt(), offset.value(1).toInt()));
    }
  }
}

// "i:n" nails piece i, "i:a" anchors it (flags only: the order stays).
void FixPieces(Grid& grid, const QString& fixed) {
  for (const QString& item : fixed.split(' ', Qt::SkipEmptyParts)) {
    Piece* piece = grid.Piece(item.section(':', 0, 0).toInt());
    piece->SetFlag(item.section(':', 1, 1) == "n" ? Piece::kNailed : Piece::kAnchored, true);
  }
}

void PostHint(Puzzle& puzzle) {
  EvnCommand command{IdNum(Puzzle::CmdShowHint), 0};
  puzzle.Event(command);
  QVERIFY(command.IsHandled());
}

QList<int> warnings;
void RecordWarning(IdNum textId) { warnings << int(textId.Value()); }

}  // namespace

class TestHint : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    warnings.clear();
    PuzzleSeams::showWarning = &RecordWarning;
  }
  void cleanup() {
    PuzzleSeams::showWarning = nullptr;
    DiscardQueue();
  }

  // On a 2 x 2 grid of 40 x 30 pieces lying in their cells (piece 0 within
  // 3 pixels of its solution place, so no first move), something keeps the
  // hint from doing anything.
  void nothingMovesWhenTheHintCannotHelp_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("hurried");
    QTest::addColumn<QList<int>>("warned");
    QTest::newRow("a group is dragged") << "dragged" << true << QList<int>();
    QTest::newRow("an animation other than a highlight runs on") << "animation" << true << QList<int>();
    QTest::newRow("the game is loading") << "loading" << false << QList<int>();
    QTest::newRow("the puzzle forbids helps") << "no helps" << false << QList<int>{12589};
    QTest::newRow("the other pieces lie in a tray") << "trays" << true << QList<int>();
    QTest::newRow("the other pieces are hidden") << "hidden" << true << QList<int>();
    QTest::newRow("every link is closed") << "linked" << true << QList<int>();
  }
  void nothingMovesWhenTheHintCannotHelp() {
    QFETCH(QString, situation);
    QFETCH(bool, hurried);
    QFETCH(QList<int>, warned);
    ReportScope reports;
    HintSink sink;
    Grid grid(2, 2);
    if (situation == "dragged") sink.Hold(grid, {3});
    if (situation == "animation") sink.animationLeft = true;
    if (situation == "loading") grid.puzzle.state |= PuzHeader::StLoading;
    if (situation == "no helps") grid.puzzle.options |= PuzHeader::OptNoHelps;
    for (int i = 1; i < grid.Count(); ++i) {
      if (situation == "trays") grid.Piece(i)->MoveTo(PosInWin(Point(5, 5), WinId(2)));
      if (situation == "hidden") grid.Piece(i)->hideFlags = Piece::kHiddenByColour;
    }
    if (situation == "linked") grid.LinkPairs("0-1 0-2 1-3 2-3");

    PostHint(grid.puzzle);
    QCOMPARE(sink.requests, QStringList());
    QCOMPARE(sink.Has("Hurry 200 6"), hurried);
    QCOMPARE(warnings, warned);
    QCOMPARE(grid.puzzle.score.Num(ScoreRecord::Hl), 0.0);
    QVERIFY(!grid.puzzle.IsModified());
    QCOMPARE(reports.codes, QList<int>());
  }

  // A fresh game of loose pieces: piece 0 is carried to its solution place
  // (the puzzle area's corner + 2f + its home) and turned upright, unless it
  // is fixed or lies within 5 pixels of that place, when the pair search
  // takes over (piece 1 comes to piece 0).
  void theFirstMoveCarriesPieceZeroHome_data() {
    QTest::addColumn<QString>("shifts");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<Point>("areaTopLeft");
    QTest::addColumn<float>("factor");
    QTest::addColumn<Rect>("visible");
    QTest::addColumn<QStringList>("moves");
    const Rect all;
    QTest::newRow("far off") << "0:300,200" << 0 << "" << Point() << 1.0f << all
                             << QStringList{"0 320,215>22,17@-1 turn 0"};
    QTest::newRow("far off and turned") << "0:300,200" << 90 << "" << Point() << 1.0f << all
                                        << QStringList{"0 320,215>22,17@-1 turn 270"};
    QTest::newRow("the area's corner and the screen factor")
        << "0:300,200" << 0 << "" << Point(50, 60) << 2.0f << all << QStringList{"0 320,215>74,79@-1 turn 0"};
    QTest::newRow("its place out of view") << "0:300,200" << 0 << "" << Point() << 1.0f << Rect(100, 100, 500, 500)
                                           << QStringList{"0 320,215>120,115@-1 turn 0"};
    QTest::newRow("within 5 pixels") << "0:2,3" << 0 << "" << Point() << 1.0f << all
                                     << QStringList{"1 60,15>62,18@-1 turn 0"};
    QTest::newRow("upright at its place but turned") << "" << 180 << "" << Point() << 1.0f << all
                                                     << QStringList{"1 60,15>-20,15@-1 turn 180"};
    QTest::newRow("nailed far off") << "0:300,200" << 0 << "0:n" << Point() << 1.0f << all
                                    << QStringList{"1 60,15>360,215@-1 turn 0"};
  }
  void theFirstMoveCarriesPieceZeroHome() {
    QFETCH(QString, shifts);
    QFETCH(int, rotation);
    QFETCH(QString, fixed);
    QFETCH(Point, areaTopLeft);
    QFETCH(float, factor);
    QFETCH(Rect, visible);
    QFETCH(QStringList, moves);
    ReportScope reports;
    HintSink sink;
    sink.areaTopLeft = areaTopLeft;
    sink.scale = factor;
    if (!visible.IsNull()) sink.visible.insert(-1, visible);
    Grid grid(2, 2);
    ShiftPieces(grid, shifts);
    FixPieces(grid, fixed);
    grid.Piece(0)->rotation = rotation;

    PostHint(grid.puzzle);
    QCOMPARE(sink.requests, moves);
    QCOMPARE(grid.puzzle.score.Num(ScoreRecord::Hl), 1.0);
    QVERIFY(grid.puzzle.IsModified());
    QCOMPARE(reports.codes, QList<int>());
  }

  // The pair and which group travels, on a 2 x 2 grid of 40 x 30 pieces
  // (centres 20,15 60,15 20,45 60,45; solution places 2 pixels further down
  // and right): the bigger group stays, on a tie the one nearer the puzzle
  // area's corner, and a fixed piece always; a lone piece that stays goes to
  // its place first with anchoring off; room is made when the joined result
  // would stick out of view.
  void thePairComesTogether_data() {
    QTest::addColumn<QString>("links");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("shifts");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<bool>("anchoring");
    QTest::addColumn<Rect>("visible");
    QTest::addColumn<QStringList>("moves");
    const Rect all;
    QTest::newRow("equal singles: the nearer stays")
        << "" << "" << "1:200,100" << "" << true << all << QStringList{"1 260,115>60,15@-1 turn 0"};
    QTest::newRow("equal singles, anchoring off: the nearer goes home first")
        << "" << "" << "1:200,100" << "" << false << all
        << QStringList{"0 20,15>22,17@-1 turn 0", "end 1", "1 260,115>60,15@-1 turn 0"};
    QTest::newRow("the bigger group stays") << "1-3" << "1" << "0:300,200" << "" << true << all
                                            << QStringList{"0 320,215>20,15@-1 turn 0"};
    QTest::newRow("a nailed piece stays though its group is smaller")
        << "0-2" << "" << "0,2:300,200" << "1:n" << true << all << QStringList{"0 320,215>20,15@-1 turn 0"};
    QTest::newRow("an anchored piece stays though the pair search met it first")
        << "1-3" << "" << "1,3:300,200" << "0:a" << false << all << QStringList{"1 360,215>60,15@-1 turn 0"};
    QTest::newRow("room is made for the joined result")
        << "1-3" << "1" << "1,3:130,150 0:0,100" << "" << true << Rect(0, 0, 200, 200)
        << QStringList{"1 190,165>180,155@-1 turn 0", "end 1", "0 20,115>150,165@-1 turn 0"};
    QTest::newRow("a fixed group is not moved to make room")
        << "1-3" << "1" << "1,3:130,150 0:0,100" << "1:a" << true << Rect(0, 0, 200, 200)
        << QStringList{"0 20,115>150,165@-1 turn 0"};
  }
  void thePairComesTogether() {
    QFETCH(QString, links);
    QFETCH(QString, front);
    QFETCH(QString, shifts);
    QFETCH(QString, fixed);
    QFETCH(bool, anchoring);
    QFETCH(Rect, visible);
    QFETCH(QStringList, moves);
    ReportScope reports;
    CanAnchorScope anchor(anchoring);
    HintSink sink;
    if (!visible.IsNull()) sink.visible.insert(-1, visible);
    Grid grid(2, 2);
    grid.LinkPairs(links);
    if (!front.isEmpty()) grid.Piece(front.toInt())->MoveInOrder(0);
    ShiftPieces(grid, shifts);
    FixPieces(grid, fixed);

    PostHint(grid.puzzle);
    QCOMPARE(sink.requests, moves);
    QCOMPARE(grid.puzzle.score.Num(ScoreRecord::Hl), 1.0);
    QVERIFY(grid.puzzle.IsModified());
    QCOMPARE(reports.codes, QList<int>());
  }

  // The same pairs with the moves landing: the ordinary drop at the end of
  // the last move joins the two groups (and whatever else lies where they
  // meet), upright when a lone piece went home first.
  void theLandedPairIsJoined_data() {
    QTest::addColumn<QString>("links");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("shifts");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("anchoring");
    QTest::addColumn<Rect>("visible");
    QTest::addColumn<QString>("linked");
    QTest::addColumn<Point>("piece0Centre");
    // A piece that snapped into its place stays there: the partner comes to it.
    QTest::newRow("equal singles") << "" << "" << "1:200,100 2,3:500,400" << 0 << true << Rect() << "0-1" << Point(22, 17);
    QTest::newRow("the nearer goes home first, turned upright")
        << "" << "" << "1:200,100 2,3:500,400" << 90 << false << Rect() << "0-1" << Point(22, 17);
    QTest::newRow("the lone piece comes to the bigger group")
        << "1-3" << "1" << "0:300,200" << 0 << true << Rect() << "0-1 0-2 1-3 2-3" << Point(22, 17);
    QTest::newRow("room is made, then joined")
        << "1-3" << "1" << "1,3:130,150 0:0,100" << 0 << true << Rect(0, 0, 200, 200) << "0-1 1-3" << Point(140, 155);
  }
  void theLandedPairIsJoined() {
    QFETCH(QString, links);
    QFETCH(QString, front);
    QFETCH(QString, shifts);
    QFETCH(int, rotation);
    QFETCH(bool, anchoring);
    QFETCH(Rect, visible);
    QFETCH(QString, linked);
    QFETCH(Point, piece0Centre);
    ReportScope reports;
    CanAnchorScope anchor(anchoring);
    HintSink sink;
    sink.land = true;
    if (!visible.IsNull()) sink.visible.insert(-1, visible);
    Grid grid(2, 2);
    sink.Hold(grid, {});
    grid.puzzle.sprite = nullptr;
    grid.LinkPairs(links);
    if (!front.isEmpty()) grid.Piece(front.toInt())->MoveInOrder(0);
    ShiftPieces(grid, shifts);
    grid.Piece(0)->rotation = rotation;

    PostHint(grid.puzzle);
    QCOMPARE(dropkit::LinkText(grid), linked);
    QCOMPARE(grid.Piece(0)->GetRotation(), 0);
    const PointF centre = grid.Piece(0)->GetRect().CenterF();
    QCOMPARE(Point(int(std::lround(centre.x)), int(std::lround(centre.y))), piece0Centre);
    QCOMPARE(grid.puzzle.score.Num(ScoreRecord::Hl), 1.0);
    QCOMPARE(reports.codes, QList<int>());
  }
};

ZE4_TEST(TestHint)
#include "test_Hint.moc"
