/*
 * Plays a small puzzle from a written file to completion, through the real loading and dropping
 * code, with a sink and a settable clock in place of the board and real time. Completion, score
 * clock and links are checked on the way and at the end.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "puzzle/DropAgent.h"
#include "puzzle/GameEvents.h"
#include "puzzle/Piece.h"
#include "puzzle/Pieces.h"
#include "puzzle/Puzzle.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

class TestEndToEnd : public QObject {
  Q_OBJECT

 private slots:
  void init() { reports = std::make_unique<startkit::ReportScope>(); }
  // QtTest runs this even after a failed check, so the report scope ends with each slot.
  void cleanup() { reports.reset(); }

  // A puzzle file of 2 x 3 pieces loads into play; each piece in turn is
  // dropped through the drop agent where it lies in the picture, relative
  // to a corner of the board; the last drop completes the puzzle, and the
  // play clock stops.
  void aPuzzleFileIsPlayedToTheEnd() {
    dropkit::CanAnchorScope anchoring(false);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    dropkit::DropSink sink;
    puzzlefile::Spec spec;
    spec.title = "Harbour";
    spec.headerText = "/Tit:Harbour/Med0:2#3";
    spec.picture = puzzlefile::GradientPng(120, 60);
    const QString path = dir.filePath("Harbour.KwzlPuzzle");
    puzzlefile::Write(spec, path);
    Puzzle puzzle;
    Puzzle::SetCurrent(&puzzle);

    QVERIFY(Puzzle::LoadPuz(&puzzle, path).Check());
    QVERIFY(puzzle.IsPlaying());
    QCOMPARE(puzzle.CountPieces(), 6);
    QVERIFY(puzzle.score.IsRunning());

    const Point corner(300, 200);
    for (IdxPiece i = 0; i < puzzle.CountPieces(); ++i) {
      // Checked before each drop, so that completion can come from the last one and no earlier.
      QVERIFY2(!puzzle.IsCompleted(), qPrintable(QString("completed before piece %1").arg(i)));
      Piece* piece = puzzle.GetPiece(i);
      piece->MoveTo(PosInWin(Point(corner.x + piece->homeRect.x, corner.y + piece->homeRect.y),
                             WinId(WinId::kMainBoard)),
                    true);
      // The dragged group and the sprite must be in place before the agent gets the event; they
      // stand for the drag that would precede a drop.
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
    // The time is read on both sides of a clock advance, which shows that it has really stopped.
    const qint64 played = puzzle.score.CurrentTime(false);
    clock.Advance(5000);
    QCOMPARE(puzzle.score.CurrentTime(false), played);
    for (IdxPiece i = 0; i < puzzle.CountPieces(); ++i) QVERIFY(puzzle.GetPiece(i)->AreAllLinked());
    QVERIFY(startkit::ReportScope::Codes().isEmpty());
    // The puzzle is a local object, so the global pointer to it must be cleared before it goes.
    Puzzle::SetCurrent(nullptr);
  }

 private:
  std::unique_ptr<startkit::ReportScope> reports;
};

ZE4_TEST(TestEndToEnd)
#include "test_EndToEnd.moc"
