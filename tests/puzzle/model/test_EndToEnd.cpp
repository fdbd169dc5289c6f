#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/cut/PieceBz.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

class TestEndToEnd : public QObject {
  Q_OBJECT

 private slots:
  void init() { reports = std::make_unique<startkit::ReportScope>(); }
  void cleanup() { reports.reset(); }

  void aPuzzleFileIsPlayedToTheEnd_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("noRotation");
    QTest::newRow("grid cells") << -1 << false;
    QTest::newRow("jigsaw") << 10 << false;
    QTest::newRow("jigsaw, NoRotable") << 10 << true;
    QTest::newRow("drips") << 11 << false;
    QTest::newRow("patches") << 12 << true;
    QTest::newRow("jiggy") << 15 << false;
  }

  // A puzzle file of 2 x 3 pieces loads into play, its pieces turned unless
  // the level is NoRotable (as patches are); each piece in turn is turned
  // upright a quarter at a time, as the player turns it, and dropped through
  // the drop agent where it lies in the picture, relative to a corner of the
  // board; the last drop completes the puzzle, and the play clock stops.
  void aPuzzleFileIsPlayedToTheEnd() {
    QFETCH(int, shape);
    QFETCH(bool, noRotation);
    dropkit::CanAnchorScope anchoring(false);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    dropkit::DropSink sink;
    puzzlefile::Spec spec;
    spec.title = "Harbour";
    spec.headerText = "/Tit:Harbour/Med0:2#3";
    spec.picture = puzzlefile::GradientPng(240, 120);
    const QString path = dir.filePath("Harbour.KwzlPuzzle");
    puzzlefile::Write(spec, path);
    Puzzle puzzle;
    Puzzle::SetCurrent(&puzzle);

    // The player's choice of shape comes with the level record.
    PuzLevel level;
    level.shape = shape;
    if (noRotation) level.flags |= PuzLevel::NoRotation;
    QVERIFY(Puzzle::LoadPuz(&puzzle, path, &level).Check());
    QVERIFY(puzzle.IsPlaying());
    QCOMPARE(puzzle.CountPieces(), 6);
    // The shape families are cut by their own pieces, not by the grid stand-in.
    QCOMPARE(dynamic_cast<PieceBz*>(puzzle.GetPiece(0)) != nullptr, shape >= 10);
    QVERIFY(puzzle.score.IsRunning());
    // Turned pieces are drawn at random; only a NoRotable level is sure.
    if (noRotation)
      for (IdxPiece i = 0; i < puzzle.CountPieces(); ++i) QVERIFY(puzzle.GetPiece(i)->IsUpright());

    const Point corner(300, 200);
    for (IdxPiece i = 0; i < puzzle.CountPieces(); ++i) {
      QVERIFY2(!puzzle.IsCompleted(), qPrintable(QString("completed before piece %1").arg(i)));
      Piece* piece = puzzle.GetPiece(i);
      for (int quarter = 0; quarter < 3 && !piece->IsUpright(); ++quarter) {
        Pieces alone(&puzzle);
        alone.Add(piece);
        KwParms turn;
        turn.angle = Degree(90, true);
        turn.window = piece->GetWindow();
        turn.point = piece->GetRect().CenterF();
        alone.MoveAndTurn(nullptr, &turn, false, 0);
      }
      QVERIFY(piece->IsUpright());
      piece->MoveTo(PosInWin(Point(corner.x + piece->homeRect.x, corner.y + piece->homeRect.y),
                             WinId(WinId::kMainBoard)),
                    true);
      sink.group = std::make_unique<Pieces>(&puzzle);
      sink.group->Add(piece);
      puzzle.sprite = sink.FakeSprite();
      clock.Advance(1000);
      EvnKwDropAgent agent;
      EvnKwDropPiece drop{KwParms()};
      agent.Event(drop);
      QVERIFY(drop.IsHandled());
    }

    QVERIFY(puzzle.IsCompleted());
    QVERIFY(!(puzzle.state & PuzHeader::StCompletedAtLoad));
    QVERIFY(puzzle.score.IsStopped());
    const qint64 played = puzzle.score.CurrentTime(false);
    clock.Advance(5000);
    QCOMPARE(puzzle.score.CurrentTime(false), played);
    for (IdxPiece i = 0; i < puzzle.CountPieces(); ++i) QVERIFY(puzzle.GetPiece(i)->AreAllLinked());
    QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
    Puzzle::SetCurrent(nullptr);
  }

 private:
  std::unique_ptr<startkit::ReportScope> reports;
};

ZE4_TEST(TestEndToEnd)
#include "test_EndToEnd.moc"
