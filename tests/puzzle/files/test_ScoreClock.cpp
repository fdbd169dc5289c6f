/*
 * Runs a score record on a clock that the cases advance by hand, and checks which milliseconds
 * count as playing time when a game is paused, resumed, stopped or taken up from a saved header.
 * Start ties the record to a puzzle and sets the time running; drops, links and pauses then act on
 * the record, and the time is read back either as last stored or as it stands now. Other cases
 * check what Start fills in for a new game, how a game code is built and how the counters add up.
 * The closed-links callback is shared by the records, so the case that sets it clears it again.
 */
#include <QtTest/QtTest>

#include "puzzle/files/ScoreRecord.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/GameTestKit.h"
#include "tests/puzzle/ScoreTestKit.h"

using apptest::SettingsWorld;
using scoretest::GridPuzzle;
using testclock::ClockScope;

namespace {
// A new game of columns x rows pieces, begun on the test clock.
struct StartedGame {
  // Members are built in the order declared and before this body runs, so the settings and the
  // test clock are in place when Start sets the score running.
  StartedGame(int columns, int rows) : puzzle(columns, rows) { puzzle.score.Start(&puzzle); }
  SettingsWorld world;
  ClockScope clock;
  GridPuzzle puzzle;
};
}  // namespace

class TestScoreClock : public QObject {
  Q_OBJECT

 private slots:
  void nestedPausesCountOnce() {
    StartedGame game(10, 8);
    ScoreRecord& score = game.puzzle.score;
    QVERIFY(score.RunsUnpaused());
    game.clock.Advance(1000);
    score.Pause();
    game.clock.Advance(400);
    score.Pause();
    game.clock.Advance(400);
    // One resume against two pauses leaves the depth at 1, so the 400 ms that follow still belong
    // to the pause.
    score.Resume();
    game.clock.Advance(400);
    // Still paused: the time stands at the first pause.
    QVERIFY(score.IsPaused());
    QCOMPARE(score.CurrentTime(false), qint64(1000));
    // The length runs from the outer pause and includes the part still open: 400 + 400 + 400 =
    // 1200. The inner pause adds nothing of its own.
    QCOMPARE(score.PauseLength(), 1200);
    score.Resume();
    QVERIFY(!score.IsPaused());
    game.clock.Advance(250);
    // 1000 ms before the pause and 250 after it; the 1200 between are left out.
    QCOMPARE(score.CurrentTime(false), qint64(1250));
  }

  void aNegativePauseResumes() {
    StartedGame game(4, 3);
    ScoreRecord& score = game.puzzle.score;
    score.Pause(1);
    game.clock.Advance(300);
    // A negative count takes from the depth, so Pause(-1) ends the pause as Resume would: 1 - 1 =
    // 0. The 300 ms before it do not count.
    score.Pause(-1);
    QCOMPARE(score.PauseDepth(), 0);
    game.clock.Advance(100);
    QCOMPARE(score.CurrentTime(false), qint64(100));
  }

  // A pause of two at once, and more resumes than pauses, still count the
  // pause from its start to its end.
  void pausesOfMoreThanOne_data() {
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("resume");
    QTest::newRow("two and two") << 2 << 2;
    // The depth stops at 0 instead of falling to -2; a negative depth would swallow the next
    // pause.
    QTest::newRow("one, then three resumes") << 1 << 3;
  }
  void pausesOfMoreThanOne() {
    QFETCH(int, pause);
    QFETCH(int, resume);
    StartedGame game(4, 3);
    ScoreRecord& score = game.puzzle.score;
    game.clock.Advance(100);
    score.Pause(pause);
    game.clock.Advance(500);
    score.Resume(resume);
    QCOMPARE(score.PauseDepth(), 0);
    game.clock.Advance(100);
    // 100 ms before the pause and 100 after it, without the 500 between.
    QCOMPARE(score.CurrentTime(false), qint64(200));
  }

  void theStoredTimeIsTheLastUpdates() {
    StartedGame game(10, 8);
    ScoreRecord& score = game.puzzle.score;
    game.clock.Advance(700);
    // Counting a drop also stores the time, here 700. CurrentTime(true) returns that stored value,
    // while CurrentTime(false) works it out from the clock, 700 + 300.
    score.AddDrop();
    game.clock.Advance(300);
    QCOMPARE(score.CurrentTime(true), qint64(700));
    QCOMPARE(score.CurrentTime(false), qint64(1000));
  }

  void completionStopsTheClock() {
    StartedGame game(10, 8);
    ScoreRecord& score = game.puzzle.score;
    game.clock.Advance(2000);
    score.Stop();
    QVERIFY(score.IsStopped());
    game.clock.Advance(5000);
    QCOMPARE(score.CurrentTime(false), qint64(2000));
    // Stopping writes the final time into the record's entry as well, so the two readings agree
    // from then on.
    QCOMPARE(score.Num(ScoreRecord::Tm), 2000.0);
  }

  // The record is never started, yet its pause depth moves, so a pause begun before a game can be
  // matched by its resume later.
  void aStoppedClockCountsPausesButNoTime() {
    ClockScope clock;
    ScoreRecord score;
    score.Pause();
    QCOMPARE(score.PauseDepth(), 1);
    clock.Advance(1000);
    score.Resume();
    QCOMPARE(score.PauseDepth(), 0);
    QCOMPARE(score.CurrentTime(false), qint64(0));
  }

  void aSavedGameGoesOnFromItsTime_data() {
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("pausedBefore");
    QTest::addColumn<qint64>("after");
    QTest::newRow("playing") << false << false << qint64(6000);
    QTest::newRow("completed") << true << false << qint64(5000);
    // A dialog paused the clock before the game began: the time counts from
    // its end.
    QTest::newRow("paused before the start") << false << true << qint64(5000);
  }
  void aSavedGameGoesOnFromItsTime() {
    QFETCH(bool, completed);
    QFETCH(bool, pausedBefore);
    QFETCH(qint64, after);
    SettingsWorld world;
    ClockScope clock;
    GridPuzzle puzzle(10, 8);
    // The state must be set before Start, which goes by it: the saved flag makes it read the
    // header text, and the completed flag leaves the clock stopped at the saved 5000.
    puzzle.state |= PuzHeader::StSavedGame | (completed ? PuzHeader::StCompleted : 0);
    // The header text doubles the "-" of a negative counter.
    puzzle.savedHeaderText = "/Tit:x/score:[ve]4[tm]5000[gm]abcdefgh[mo]12[sc]--4/ScOO";
    if (pausedBefore) puzzle.score.Pause();
    puzzle.score.Start(&puzzle);
    QCOMPARE(puzzle.score.IsStopped(), completed);
    // A code longer than six characters keeps its last six: "abcdefgh" gives "cdefgh".
    QCOMPARE(QString(puzzle.score.Text(ScoreRecord::Gm)), QString("cdefgh"));
    QCOMPARE(puzzle.score.Num(ScoreRecord::Mo), 12.0);
    QCOMPARE(puzzle.score.Num(ScoreRecord::Sc), -4.0);
    clock.Advance(1000);
    QCOMPARE(puzzle.score.CurrentTime(false), after);
    // The pause made before Start is still in force after it, so the first 1000 ms added nothing.
    // Once it is resumed, the next 1000 bring 5000 to 6000.
    if (pausedBefore) {
      puzzle.score.Resume();
      clock.Advance(1000);
      QCOMPARE(puzzle.score.CurrentTime(false), qint64(6000));
    }
  }

  void aNewGameTakesThePuzzlesProperties() {
    SettingsWorld world;
    ClockScope clock;
    GridPuzzle puzzle(10, 8, 10);
    puzzle.level.flags |= PuzLevel::ScatterByColour;
    puzzle.kind |= PuzHeader::KindGift;
    puzzle.state |= PuzHeader::StSingleGift;
    ScoreRecord& score = puzzle.score;
    score.Start(&puzzle);
    QCOMPARE(score.Num(ScoreRecord::Ps), 80.0);
    // A grid of 10 x 8 has 9 * 8 + 10 * 7 = 142 joints between neighbours.
    QCOMPARE(score.Num(ScoreRecord::Si), 142.0);
    // The pieces on the rim: 2 * 10 + 2 * 8 - 4 = 32, as the corners would otherwise count twice.
    QCOMPARE(score.BorderCount(), 32);
    QCOMPARE(QString(score.Text(ScoreRecord::Sh)), QString("J"));
    QCOMPARE(score.Num(ScoreRecord::Cs), 1.0);
    QCOMPARE(score.Num(ScoreRecord::Gi), 3.0);
    QCOMPARE(score.Num(ScoreRecord::Nr), 0.0);
    QCOMPARE(score.Text(ScoreRecord::Gm).size(), 6);
    QCOMPARE(QString(score.Text(ScoreRecord::Us)), QString(UserCode()));
    // A new game already has points: the formula's start value for this grid, 16139.26, cut to a
    // whole number.
    QCOMPARE(score.Num(ScoreRecord::Pt), 16139.0);
  }

  void theGameCodeCountsSecondsSinceTheEpoch_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("code");
    // The seconds are taken as four bytes, lowest first, and written in Base64 without its
    // padding, which makes six characters: 1 is 01 00 00 00, or "AQAAAA".
    QTest::newRow("one second") << qint64(1) << "AQAAAA";
    // Bit 31 is dropped, so 2^31 + 5 gives the same code as 5.
    QTest::newRow("low 31 bits only") << (qint64(1) << 31) + 5 << "BQAAAA";
    QTest::newRow("four bytes, low first") << qint64(0x01020304) << "BAMCAQ";
  }
  void theGameCodeCountsSecondsSinceTheEpoch() {
    QFETCH(qint64, seconds);
    QFETCH(QString, code);
    const QDateTime epoch(QDate(1995, 7, 25), QTime(0, 0), Qt::LocalTime);
    // The extra 400 ms must not change the code, which counts whole seconds.
    QCOMPARE(QString(ScoreRecord::MakeGameCode(epoch.addSecs(seconds).addMSecs(400))), code);
  }

  void countersFollowTheirRules() {
    StartedGame game(10, 8);
    ScoreRecord& score = game.puzzle.score;
    score.SetScatterByColour();
    score.AddConnections(6);
    // A help that moves pieces home counts its sides as help and as links.
    score.AddHelp(4);
    score.AddConnections(4);
    score.AddConnections(-2);
    score.AddTurnUpright();
    score.AddDrop();
    // The four links made by the help come in through AddConnections too: 6 + 4 - 2 = 8.
    QCOMPARE(score.Num(ScoreRecord::Cn), 8.0);
    QCOMPARE(score.Num(ScoreRecord::Cl), 4.0);
    QCOMPARE(score.Num(ScoreRecord::Hl), 1.0);
    QCOMPARE(score.Num(ScoreRecord::Sc), 4.0);
    QCOMPARE(score.Num(ScoreRecord::Rd), 1.0);
    QCOMPARE(score.Num(ScoreRecord::Mo), 1.0);
  }

  void borderSidesAreCountedOnce() {
    GridPuzzle puzzle(10, 8);
    ScoreRecord score;
    score.CountBorderSides(nullptr);
    QCOMPARE(score.Num(ScoreRecord::Ec), 0.0);
    score.CountBorderSides(&puzzle);
    // The rim's 32 pieces form a ring with 32 joints, and each joint has two sides: 64.
    QCOMPARE(score.Num(ScoreRecord::Ec), 64.0);
    ScoreRecord::SetClosedLinksAt([](const Puzzle&, int, int) { return 1; });
    // A record that already has its count keeps it, although the callback now reports a closed
    // link at each piece. The fresh record below counts 32 * (2 - 1) = 32.
    score.CountBorderSides(&puzzle);
    QCOMPARE(score.Num(ScoreRecord::Ec), 64.0);
    ScoreRecord fresh;
    fresh.CountBorderSides(&puzzle);
    QCOMPARE(fresh.Num(ScoreRecord::Ec), 32.0);
    ScoreRecord::SetClosedLinksAt(nullptr);
  }

  void theGuardPausesTheOpenGame() {
    SettingsWorld world;
    kwtest::FakeGame game;
    world.App().SetGame(&game);
    {
      PauseGuard guard;
      QCOMPARE(game.pauses, 1);
      guard.Release();
      // Release has already ended the pause, so the guard's destructor must not resume a second
      // time; the check after the block confirms it.
      QCOMPARE(game.pauses, 0);
    }
    QCOMPARE(game.pauses, 0);
    {
      PauseGuard guard;
      // The game is no longer the open one when the guard goes, so the guard leaves it alone and
      // its pause count stays at 1.
      world.App().SetGame(nullptr);
    }
    QCOMPARE(game.pauses, 1);
  }
};

ZE4_TEST(TestScoreClock)
#include "test_ScoreClock.moc"
