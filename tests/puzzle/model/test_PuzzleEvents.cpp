/*
 * Hands events and commands straight to a puzzle on a grid of two pieces and checks what comes of
 * them: the answer and handled state of the event, the calls a command sink records, the error
 * codes reported, the records posted back to the puzzle and the bits left in its state. The tests
 * share one application with its options and modes, so whatever a test changes there is put back
 * by the cleanup or by the test itself. The sink is declared ahead of the grid in each test and
 * therefore outlives the puzzle.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/SoundEvent.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/CommandTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using cmdtest::CommandSink;
using cmdtest::PostedTo;
using cmdtest::ReportScope;
using piecestest::Grid;

namespace {

// Calls Event directly, with neither the queue nor the application in between, so the effects can
// be checked as soon as it returns.
long Command(Puzzle& puzzle, int id, qint64 param = 0, bool broadcast = false) {
  EvnCommand command{IdNum(id), param};
  command.SetBroadcast(broadcast);
  return puzzle.Event(command);
}

// Takes the option as a pointer to member, so one helper serves them all. The value is set on the
// shared application and stays until it is set back.
void SetOption(Option UserOptions::*option, int value) {
  (kwtest::Shared()->User().*option).SetValue(Value(value));
}

}  // namespace

class TestPuzzleEvents : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    DiscardQueue();
    cmdtest::EndAgents();
    SetOption(&UserOptions::mute, 0);
    SetOption(&UserOptions::hideOutlinesWhenCompleted, 1);
    SetOption(&UserOptions::frameCompleted, 1);
    // The assignment goes through a reference to the base, so it resets the mode part of the
    // shared application and leaves the rest of the object alone.
    static_cast<KwAppMode&>(*kwtest::Shared()) = KwAppMode();
  }

  void theReadyGameGetsOneDropAgent_data() {
    QTest::addColumn<int>("payload");
    QTest::addColumn<bool>("ownAgent");
    QTest::addColumn<int>("agents");
    QTest::newRow("ready") << 0 << false << 1;
    QTest::newRow("before the pieces") << 1 << false << 0;
    QTest::newRow("an agent lives already") << 0 << true << 1;
  }
  void theReadyGameGetsOneDropAgent() {
    QFETCH(int, payload);
    QFETCH(bool, ownAgent);
    QFETCH(int, agents);
    CommandSink sink;
    Grid grid(1, 2);
    std::unique_ptr<EvnKwDropAgent> own(ownAgent ? new EvnKwDropAgent : nullptr);
    EvnKwNewPuzzle ready(payload);
    QCOMPARE(grid.puzzle.Event(ready), 1L);
    QVERIFY(ready.IsHandled());
    // The count includes the agent the test made itself, so 1 in the last row means that the
    // puzzle added none. The event is handled in all three rows, even where no agent results.
    QCOMPARE(EvnKwDropAgent::Live(), agents);
  }

  void theAutomaticSaveTakesItsReasons_data() {
    QTest::addColumn<int>("param");
    QTest::addColumn<bool>("saves");
    QTest::newRow("0 is after a drop") << 0 << false;
    QTest::newRow("after a drop") << 2 << false;
    QTest::newRow("after a link") << 1 << true;
    QTest::newRow("asked") << 4 << true;
  }
  void theAutomaticSaveTakesItsReasons() {
    QFETCH(int, param);
    QFETCH(bool, saves);
    testclock::ClockScope clock;
    CommandSink sink;
    Grid grid(1, 2);
    cmdtest::SaveScope save;
    grid.puzzle.SetAutosaveReady(true);
    grid.puzzle.lastSave = TimeMark();
    // Ten seconds after the last save a drop does not save yet, whether it comes as 0 or as 2,
    // while a link or a request saves regardless.
    clock.Advance(10000);
    Command(grid.puzzle, Puzzle::CmdAutoSave, param);
    QCOMPARE(save.game.savedWith, saves ? QList<int>{16} : QList<int>{});
  }

  // The mode asks once for the puzzle; a command it passes on is asked again
  // by the application, a broadcast one is not.
  void commandsItDoesNotKnowGoToTheApplicationOnce_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("unknown") << 30001;
    QTest::newRow("tips and tricks") << 12481;
  }
  void commandsItDoesNotKnowGoToTheApplicationOnce() {
    QFETCH(int, id);
    CommandSink sink;
    Grid grid(1, 2);
    kwtest::KwTestApp* app = kwtest::Shared();
    EvnCommand direct{IdNum(id)};
    // The checks are counted by difference. This run measures what the application asks on its
    // own; the broadcast run below measures the puzzle's share, without the application. A direct
    // command must cost both together, so if the application asks n times and the puzzle once, the
    // total is n + 1.
    app->checks = 0;
    SendEvn(direct, app);
    const int byApplication = app->checks;
    QVERIFY(byApplication > 0);

    app->checks = 0;
    Command(grid.puzzle, id, 0, true);
    const int broadcast = app->checks;
    app->checks = 0;
    Command(grid.puzzle, id);
    QCOMPARE(app->checks - broadcast, byApplication);
  }

  void aCommandTheModeRefusesStaysUnhandled() {
    CommandSink sink;
    Grid grid(1, 2);
    kwtest::KwTestApp* app = kwtest::Shared();
    app->giftPlayer = 1;
    app->checks = 0;
    EvnCommand refused{IdNum(12543)};
    QCOMPARE(grid.puzzle.Event(refused), 0L);
    QVERIFY(refused.IsNotHandled());
    // One check is the mode's own question. More would mean that the refused command had still
    // been passed on to the application.
    QCOMPARE(app->checks, 1);
  }

  void anOptionChangeIsHandledAndDoesNothing() {
    CommandSink sink;
    Grid grid(1, 2);
    EvnOptionChanged changed(nullptr, IdNum(12513));
    QCOMPARE(grid.puzzle.Event(changed), 1L);
    QVERIFY(changed.IsHandled());
    QVERIFY(sink.calls.isEmpty());
    QVERIFY(PostedTo(&grid.puzzle).isEmpty());
  }

  void soundsPlayUnlessMuted_data() {
    QTest::addColumn<bool>("mute");
    QTest::newRow("sound on") << false;
    QTest::newRow("muted") << true;
  }
  void soundsPlayUnlessMuted() {
    QFETCH(bool, mute);
    CommandSink sink;
    Grid grid(1, 2);
    SetOption(&UserOptions::mute, mute ? 1 : 0);
    EvnSound sound(6);
    grid.puzzle.Event(sound);
    // A muted sound counts as handled too: the option silences it but does not leave the event for
    // others.
    QVERIFY(sound.IsHandled());
    QCOMPARE(sink.calls, mute ? QStringList{} : QStringList{"PlaySound 6"});
  }

  void theClockPausesAndResumes() {
    CommandSink sink;
    Grid grid(1, 2);
    grid.puzzle.score.SetPuzzle(&grid.puzzle);
    Command(grid.puzzle, Puzzle::CmdPauseClock);
    QVERIFY(grid.puzzle.score.IsPaused());
    Command(grid.puzzle, Puzzle::CmdPauseClock);
    // The same command serves as a toggle, pausing a running clock and resuming a paused one. The
    // mirror boards are updated both times, hence the count of 2.
    QVERIFY(!grid.puzzle.score.IsPaused());
    QCOMPARE(sink.CountOf("UpdateMirrorBoards 0,0 0x0"), 2);
  }

  void theReadyNoticeRebuildsTheBoardMenu_data() {
    QTest::addColumn<int>("notice");
    QTest::addColumn<bool>("rebuilds");
    QTest::newRow("ready") << int(Puzzle::NoticeReady) << true;
    QTest::newRow("loading") << int(Puzzle::NoticeLoading) << false;
  }
  void theReadyNoticeRebuildsTheBoardMenu() {
    QFETCH(int, notice);
    QFETCH(bool, rebuilds);
    CommandSink sink;
    Grid grid(1, 2);
    Command(grid.puzzle, Puzzle::CmdLoadNotice, notice);
    QCOMPARE(sink.Has("RebuildBoardMenu"), rebuilds);
  }

  // On a completed 1 x 2 grid (animations off): which steps the three
  // completed-picture commands take, and the flat-pieces bit they leave.
  void theCompletedPictureIsShown_data() {
    // The flat bit follows the outline option in all five rows. The celebration, 13087, needs at
    // least one of the two options to show anything and rebuilds only when outlines are hidden,
    // whereas 13086 rebuilds even with outlines kept.
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("hideOutlines");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<bool>("rebuilds");
    QTest::newRow("at load") << 13085 << true << true << true << true << true;
    QTest::newRow("other, outlines kept") << 13086 << false << true << true << false << true;
    QTest::newRow("celebration, outlines hidden") << 13087 << true << false << true << true << true;
    QTest::newRow("celebration, frame only") << 13087 << false << true << true << false << false;
    QTest::newRow("celebration, neither") << 13087 << false << false << false << false << false;
  }
  void theCompletedPictureIsShown() {
    QFETCH(int, command);
    QFETCH(bool, hideOutlines);
    QFETCH(bool, frame);
    QFETCH(bool, shown);
    QFETCH(bool, flat);
    QFETCH(bool, rebuilds);
    CommandSink sink;
    Grid grid(1, 2);
    grid.Link(0, 1);
    grid.puzzle.state |= PuzHeader::StCompleted;
    // Without a picture the rebuild answers at once with its failure, which
    // shows that it ran.
    grid.puzzle.workingPicture.reset();
    ReportScope reports;
    kwtest::Shared()->User().noAnimations.SetValue(Value(1));
    SetOption(&UserOptions::hideOutlinesWhenCompleted, hideOutlines ? 1 : 0);
    SetOption(&UserOptions::frameCompleted, frame ? 1 : 0);
    Command(grid.puzzle, command);
    // The cleanup does not cover this option, so it is set back here, ahead of the checks that may
    // return early.
    kwtest::Shared()->User().noAnimations.SetValue(Value(0));
    QCOMPARE(bool(grid.puzzle.state & PuzHeader::StCompletedAtLoad), shown);
    QCOMPARE(bool(grid.puzzle.state & PuzHeader::StFlatPieces), flat);
    QCOMPARE(reports.codes, rebuilds ? QList<int>{Puzzle::ErrCannotLoad} : QList<int>{});
    QVERIFY(!sink.Has("FadeBoard"));
    QVERIFY(PostedTo(&grid.puzzle).isEmpty());
  }

  void theBoardFadesWhenAnimationsRun() {
    CommandSink sink;
    Grid grid(1, 2);
    kwtest::Shared()->User().noAnimations.SetValue(Value(0));
    Command(grid.puzzle, Puzzle::CmdShowCompletedOther);
    // Cuts out three steps, beginning one before the flag, so their order is fixed without listing
    // the rest: pending window events run first, then the flag is set, then the board fades.
    // Without the flag step the slice could not match.
    QCOMPARE(sink.Steps().mid(sink.Steps().indexOf("SetFadeFlag 1") - 1, 3),
             (QStringList{"RunPendingWindowEvents", "SetFadeFlag 1", "FadeBoard 500"}));
    // Suspensions are counted, and 0 means that none is left over from the fade.
    QCOMPARE(kwtest::Shared()->AnimationsSuspended(), 0);
  }

  void theRebuildCommandRebuildsAtTheSameSize() {
    CommandSink sink;
    Grid grid(1, 2);
    // With no picture the rebuild fails at once, and its error code is the proof that the command
    // reached it.
    grid.puzzle.workingPicture.reset();
    ReportScope reports;
    Command(grid.puzzle, Puzzle::CmdRebuildPieces);
    QCOMPARE(reports.codes, QList<int>{Puzzle::ErrCannotLoad});
  }

  // A command that waits for play looks again a little later while a game
  // is on its way, and is dropped once the puzzle is closed.
  void theCompletedPictureWaitsForPlayOnlyWhileAGameComes() {
    CommandSink sink;
    Grid grid(1, 2);
    grid.puzzle.state |= PuzHeader::StLoading;
    Command(grid.puzzle, Puzzle::CmdShowCompleted);
    QCOMPARE(PostedTo(&grid.puzzle), QStringList{"13087:100"});
    QVERIFY(!(grid.puzzle.state & PuzHeader::StCompletedAtLoad));

    // Throws away the repeat just posted, so that the last check sees what the second command
    // posts and nothing older.
    DiscardQueue();
    grid.puzzle.Close(false);
    // The puzzle is now closed and no game is on its way, so the repeated command has nothing to
    // wait for and must not post itself again.
    grid.puzzle.state &= ~quint32(PuzHeader::StLoading);
    Command(grid.puzzle, Puzzle::CmdShowCompleted, 100);
    QVERIFY(PostedTo(&grid.puzzle).isEmpty());
  }
};

ZE4_TEST(TestPuzzleEvents)
#include "test_PuzzleEvents.moc"
