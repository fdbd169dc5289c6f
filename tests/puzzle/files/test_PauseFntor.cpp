// The scores page's pause: one more pause of the current game's clock,
// begun as long before as the page's animation lasts, unless the game is
// completed or the player does not pause inactive games.

#include <QtTest/QtTest>

#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "puzzle/files/PauseFntor.h"
#include "puzzle/files/ScoreRecord.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/GameTestKit.h"
#include "tests/puzzle/ScoreTestKit.h"

using apptest::SettingsWorld;
using scoretest::GridPuzzle;
using testclock::ClockScope;

class TestPauseFntor : public QObject {
  Q_OBJECT

 private slots:
  void pauses_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("paused");
    QTest::newRow("option on") << true << false << true;
    QTest::newRow("option off") << false << false << false;
    QTest::newRow("completed, option on") << true << true << false;
  }
  void pauses() {
    QFETCH(bool, option);
    QFETCH(bool, completed);
    QFETCH(bool, paused);
    SettingsWorld world;
    ClockScope clock;
    GridPuzzle puzzle(4, 3);
    puzzle.score.Start(&puzzle);
    Puzzle::SetCurrent(&puzzle);
    if (completed) puzzle.state |= PuzHeader::StCompleted;
    KwApp::Get()->User().pauseWhenInactive.SetValue(Value(option ? 1 : 0));
    clock.Advance(1000);
    pauseFntor pause(pauseFntor::kPageAnimationMs);
    pause.Do(false);
    clock.Advance(200);
    QCOMPARE(puzzle.score.PauseDepth(), paused ? 1 : 0);
    // The animation's time before the pause is not counted either.
    QCOMPARE(puzzle.score.CurrentTime(false), paused ? qint64(700) : qint64(1200));
    if (paused) QCOMPARE(puzzle.score.PauseLength(), 500);
    Puzzle::SetCurrent(nullptr);
  }

  // Without a current game nothing happens.
  void noGame() {
    SettingsWorld world;
    Puzzle::SetCurrent(nullptr);
    KwApp::Get()->User().pauseWhenInactive.SetValue(Value(1));
    pauseFntor pause(300);
    pause.Do(false);
    QCOMPARE(pause.amount, 300);
  }

  // The outcome goes where the caller said, and nowhere without a place.
  void result() {
    pauseFntor pause(300);
    Error lost(7, "lost");
    pause.SetResult(lost);
    lost.MarkSeen();
    Error outcome;
    pause.SetResultTarget(&outcome);
    Error kept(8, "kept");
    pause.SetResult(kept);
    kept.MarkSeen();
    QVERIFY(outcome.IsCode(8));
    outcome.MarkSeen();
  }
};

ZE4_TEST(TestPauseFntor)
#include "test_PauseFntor.moc"
