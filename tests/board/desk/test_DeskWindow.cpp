/*
 * Tests the desk window through what can be seen of it: its placement, title, state flags and the
 * commands it leaves in the post queue. Each test starts with two made-up screens, an empty queue
 * and no saved "posBoard", then builds a WKwDesk, which reads that setting as it opens. Commands
 * and events are sent straight to the desk, so their effect can be checked on the next line.
 * Delayed work is read from the queue or run by advancing a test clock and dispatching. The
 * application object is shared by the tests, so whatever a test changes in it has to be put back.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/menus/ActionBar.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/BoardLayoutRecord.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/PlayState.h"
#include "puzzle/model/ScoreDisplay.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/DeskTestApp.h"

namespace {

// The primary screen. A first start takes 85% of it, centred: 1600 x 1000 gives 1360 x 850 at
// (120, 75).
const Rect kLeftScreen(0, 0, 1600, 1000);
// Begins where the left screen ends, so a saved x of 1700 lies 100 pixels inside this one.
const Rect kRightScreen(1600, 0, 1280, 1024);

// Takes the commands sent to the object it is attached to, and notes them.
class CommandSpy : public Object {
 public:
  explicit CommandSpy(Object* target) : target(target) { target->AddHandler(this); }
  // Reaches into the target, so the target must outlive the spy; hence the inner block around a
  // spy on a window that is deleted later.
  ~CommandSpy() override { target->RemoveHandler(this); }
  void HandlerEvent(Evn& event) override {
    if (event.kind == EvnCommand::evnKind) {
      commands << static_cast<EvnCommand&>(event).cmd.Get();
      event.SetHandled();
    } else if (event.kind == EvnKey::evnKind || event.kind == EvnDrag::evnKind) {
      // Keys and drags share one count; only a drag leaves a position behind.
      ++inputs;
      if (event.kind == EvnDrag::evnKind) dragPos = static_cast<EvnDrag&>(event).pos;
      event.SetHandled();
    } else {
      Object::HandlerEvent(event);
    }
  }
  Object* target;
  QList<int> commands;
  int inputs = 0;
  Point dragPos;
};

// A plain copy of a queue record, still readable after the queue has been discarded or dispatched.
struct Posted {
  int cmd;
  qint64 param;
  qint64 delay;
};

// The commands queued for the target, with their delays from now.
QList<Posted> PostedTo(Object* target) {
  QList<Posted> found;
  // Held for the whole scan, because the indexes and record pointers hold good only while the
  // queue stays unchanged.
  QMutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    QueueRecord* record = QueueRecordAt(i);
    // The kind is checked before the cast below, which is valid for command events only. Empty
    // slots and records for other targets are passed over.
    if (!record || record->target != target || !record->event || record->event->kind != EvnCommand::evnKind) continue;
    auto* command = static_cast<EvnCommand*>(record->event);
    // The delay is what remains now, not what was asked for: a command posted for 50 ms and read
    // 30 ms later gives 20.
    found << Posted{command->cmd.Get(), command->param, record->due.Value() - Ticks::NowMs()};
  }
  return found;
}

// Packs the new state into the low byte and the old one into the high byte: now 2 and before 4
// give 0x0402. Both must fit in eight bits, or they would run into each other or be cut off.
EvnWinStateChanged StateChange(quint16 now, quint16 before) {
  EvnWinStateChanged change;
  change.state = quint16(now | (before << 8));
  return change;
}

// A null text removes the key, which is how a test asks for a first start; other text, even an
// empty one, is stored.
void SetPosBoard(const QString& text) {
  Settings* settings = Application::Get()->UserSettings();
  if (text.isNull())
    settings->remove(QStringLiteral("posBoard"));
  else
    settings->setValue(QStringLiteral("posBoard"), text);
}

// A missing key reads as an empty string.
QString PosBoard() { return Application::Get()->UserSettings()->value(QStringLiteral("posBoard")).toString(); }

}  // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each one, and for
// each data row too. A slot ending in _data only supplies the rows for its namesake.
class TestDeskWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<testscreen::ScreenScope> screens;

 private slots:
  void init() {
    screens = std::make_unique<testscreen::ScreenScope>(QVector<Rect>{kLeftScreen, kRightScreen}, 0.25f);
    desktest::Shared()->Refresh();
    // Comes after the refresh, so that nothing queued up to here can be counted by the test.
    DiscardQueue();
    SetPosBoard(QString());
  }
  void cleanup() {
    DiscardQueue();
    // Ending a desk writes this setting, so it is removed again for whatever runs next.
    SetPosBoard(QString());
    screens.reset();
  }

  // --- "posBoard" ---
  void readsPlacement_data() {
    QTest::addColumn<QString>("text");
    // What ReadPlacement returns: true when there is no text at all or when the text names a
    // state, false for a bare rectangle or an unusable text.
    QTest::addColumn<bool>("withStates");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QRect>("expected");  // null: anywhere inside the left screen
    QTest::newRow("first start") << QString() << true << true << true << QRect(120, 75, 1360, 850);
    QTest::newRow("good") << "200,100,800,600," << false << false << false << QRect(200, 100, 800, 600);
    QTest::newRow("good on the right screen") << "1700,100,800,600," << false << false << false
                                              << QRect(1700, 100, 800, 600);
    // The fifth field carries the state: x for maximised, f for full screen, empty for neither.
    QTest::newRow("maximised") << "10,20,900,700,x" << true << true << false << QRect(10, 20, 900, 700);
    QTest::newRow("full screen") << "10,20,900,700,f" << true << false << true << QRect(10, 20, 900, 700);
    // Too narrow: the size becomes the primary screen's, the position stays.
    QTest::newRow("narrow") << "100,50,20,600,x" << true << true << false << QRect(100, 50, 1600, 1000);
    // With a field missing the whole text is dropped for the default rectangle, but unlike a first
    // start no state is set.
    QTest::newRow("short") << "200,100,800" << false << false << false << QRect(120, 75, 1360, 850);
    // There are enough fields here, so each is read, and words count as 0. The width of 0 is then
    // too narrow, which brings in the primary screen's size at (0, 0).
    QTest::newRow("garbage") << "abc,def,ghi,jkl,zz" << false << false << false << QRect(0, 0, 1600, 1000);
    QTest::newRow("off-screen") << "5000,4000,800,600," << false << false << false << QRect();
    QTest::newRow("mostly outside and larger") << "-1000,-500,2000,1400," << false << false << false << QRect();
    // Values at the ends of the int range: adding position and size as plain ints would overflow.
    QTest::newRow("huge") << "2147483647,-2147483648,2147483647,2147483647," << false << false << false << QRect();
    // Larger than the screen: the size the window leaves that state for is the screen's.
    QTest::newRow("huge, maximised") << "0,0,32767,32767,x" << true << true << false << QRect(0, 0, 1600, 1000);
    // Width and height are limited separately: 32767 becomes 1600 while 900 fits and stays. The
    // position is kept as well, though 10 + 1600 reaches past the screen's edge.
    QTest::newRow("huge, full screen") << "10,20,32767,900,f" << true << false << true << QRect(10, 20, 1600, 900);
  }
  void readsPlacement() {
    QFETCH(QString, text);
    QFETCH(bool, withStates);
    QFETCH(bool, maximized);
    QFETCH(bool, fullScreen);
    QFETCH(QRect, expected);
    WinPos placement;
    QCOMPARE(WKwDesk::ReadPlacement(placement, String(text)), withStates);
    QCOMPARE(placement.maximized, maximized);
    QCOMPARE(placement.fullScreen, fullScreen);
    const QRect got(QPoint(placement.position), QSize(placement.size));
    // A default QRect is null, having no width or height. For those rows the exact place is left
    // open, and only lying wholly inside the left screen counts.
    if (expected.isNull()) {
      QVERIFY2(QRect(kLeftScreen).contains(got), qPrintable(QString("%1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    } else {
      QCOMPARE(got, expected);
    }
  }

  void firstStartOpensFullScreenAndFadesIn() {
    // Has to exist before the desk, whose fade starts in the constructor and must take its start
    // time from this clock.
    testclock::ClockScope clock;
    WKwDesk desk(nullptr, false);
    QCOMPARE(WKwDesk::Get(), &desk);
    QVERIFY(desk.isFullScreen());
    // Full screen hides the maximised state, so the flag has to remember it for the way back.
    QVERIFY(desk.StateFlags() & WKwDesk::kWasMaximized);
    QCOMPARE(QSize(desk.Placement().size), QSize(1360, 850));
    QVERIFY(WKwDesk::MainBoard());
    QCOMPARE(WKwDesk::MainBoard()->parentWidget(), &desk);
    QCOMPARE(desktest::Shared()->MainBoard(), WKwDesk::MainBoard());
    QCOMPARE(desk.windowTitle(), QString(Tr(IdNum(13530))));
    // The fade: 0 at the start, half way after 150 ms, opaque at 300 ms.
    QVERIFY(AnimationDriver::Get()->FindRunning(&desk, IdNum(71)));
    AnimationDriver::Get()->StepAll(false);
    QCOMPARE(desk.windowOpacity(), 0.0);
    clock.Advance(150);
    AnimationDriver::Get()->StepAll(false);
    // 150 of 300 ms should give 0.5; anything between 0.45 and 0.55 passes, leaving room for
    // rounding.
    QVERIFY2(qAbs(desk.windowOpacity() - 0.5) < 0.05, qPrintable(QString::number(desk.windowOpacity())));
    clock.Advance(150);
    AnimationDriver::Get()->StepAll(false);
    QCOMPARE(desk.windowOpacity(), 1.0);
  }

  void restoresAndSavesPlainRectangle() {
    SetPosBoard(QStringLiteral("200,100,800,600,"));
    // Made with new and left to EndDeskWindow, after which neither the desk nor its board may be
    // found any more.
    auto* desk = new WKwDesk(nullptr, false);
    QVERIFY(!desk->isFullScreen());
    QVERIFY(!desk->isMaximized());
    QCOMPARE(desk->size(), QSize(800, 600));
    desktest::Shared()->EndDeskWindow();
    QVERIFY(!WKwDesk::Get());
    QVERIFY(!WKwDesk::MainBoard());
    // Compares from the third field on, so size and empty state are checked while the saved
    // position is left open.
    QCOMPARE(PosBoard().section(',', 2), QStringLiteral("800,600,"));
  }

  // A minimised window no longer shows that it was full screen. The desk notes it in
  // kFullBeforeMinimize when the command arrives, and the saved text must still end in f.
  void endKeepsFullScreenOfMinimisedDesk() {
    SetPosBoard(QStringLiteral("200,100,800,600,"));
    new WKwDesk(nullptr, false);
    WKwDesk* desk = WKwDesk::Get();
    desk->ShowFullScreen();
    SendCommand(desk, IdNum(WKwDesk::CmdMinimize));
    QVERIFY(desk->StateFlags() & WKwDesk::kFullBeforeMinimize);
    desktest::Shared()->EndDeskWindow();
    QVERIFY(PosBoard().endsWith('f'));
  }

  // --- Title ---
  void title_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("connections");
    QTest::addColumn<float>("percent");
    QTest::addColumn<int>("anchored");
    QTest::addColumn<QString>("tail");
    QTest::newRow("idle") << false << 0 << 0.0f << 0 << QString();
    QTest::newRow("no connections") << true << 0 << 0.0f << 0 << QStringLiteral("     *** Hills ***");
    QTest::newRow("37 percent") << true << 37 << 37.0f << 0
                                << QStringLiteral("     *** Hills ***  -  %1: 37 (37%)").arg(Tr(IdNum(12586)));
    // The percentage is cut, not rounded: 37.9 shows as 37, while the count beside it stays 38.
    QTest::newRow("37.9 percent") << true << 38 << 37.9f << 0
                                  << QStringLiteral("     *** Hills ***  -  %1: 38 (37%)").arg(Tr(IdNum(12586)));
    // Anchored pieces alone give a tail of their own, with three spaces and no dash.
    QTest::newRow("anchored") << true << 0 << 0.0f << 4
                              << QStringLiteral("     *** Hills ***   %1: 4").arg(Tr(IdNum(13095)));
  }
  void title() {
    QFETCH(bool, playing);
    QFETCH(int, connections);
    QFETCH(float, percent);
    QFETCH(int, anchored);
    QFETCH(QString, tail);
    QCOMPARE(QString(WKwDesk::TitleLine(playing, String("Hills"), connections, percent, anchored)),
             QString(Tr(IdNum(13530))) + tail);
  }

  // --- Window states ---
  // The Help menu's "More help" opens the help on its contents.
  void moreHelpOpensTheContents() {
    // The opener is a lambda without captures, so it can write only to a static list. That list
    // outlives the call and is cleared first.
    static QStringList opened;
    opened.clear();
    AWindow::SetHelpOpener([](const String& topic, AWindow*, bool) { opened << QString(topic); });
    WKwDesk desk(nullptr, false);
    SendCommand(&desk, IdNum(WKwDesk::CmdMoreHelp));
    // Taken back before the comparison, because a failing QCOMPARE leaves the function at once and
    // would keep the opener installed.
    AWindow::SetHelpOpener(nullptr);
    QCOMPARE(opened, QStringList{QString()});
  }

  void minimisingFromFullScreenComesBackFullScreen() {
    testclock::ClockScope clock;
    WKwDesk desk(nullptr, false);
    QVERIFY(desk.isFullScreen());
    SendCommand(&desk, IdNum(WKwDesk::CmdMinimize));
    QVERIFY(desk.isMinimized());
    QVERIFY(desk.StateFlags() & WKwDesk::kFullBeforeMinimize);
    // Only the changes the test makes are looked at.
    DiscardQueue();
    // The test sends the state change itself; kMinimized follows this event, and going down must
    // queue nothing.
    EvnWinStateChanged minimised = StateChange(EvnWinStateChanged::Minimized, EvnWinStateChanged::FullScreen);
    SendEvn(minimised, &desk);
    QVERIFY(desk.StateFlags() & WKwDesk::kMinimized);
    QVERIFY(PostedTo(&desk).isEmpty());

    desk.ShowMaximized();
    DiscardQueue();
    // The window comes back maximised, although it was full screen before. The desk answers with
    // two delayed commands: full screen after 30 ms, then settling after 50.
    EvnWinStateChanged restored = StateChange(EvnWinStateChanged::Maximized, EvnWinStateChanged::Minimized);
    SendEvn(restored, &desk);
    const QList<Posted> posted = PostedTo(&desk);
    QCOMPARE(posted.count(), 2);
    QCOMPARE(posted[0].cmd, int(WKwDesk::CmdFullScreen));
    QCOMPARE(posted[0].delay, qint64(30));
    QCOMPARE(posted[1].cmd, int(WKwDesk::CmdStateSettled));
    QCOMPARE(posted[1].param, qint64(WKwDesk::CmdSettleParam));
    QCOMPARE(posted[1].delay, qint64(50));
    // At 30 ms only the first command is due. The desk is full screen again but keeps kMinimized
    // until the settling command runs at 50 ms.
    clock.Advance(30);
    DispatchPosted(Application::Get(), false);
    QVERIFY(desk.isFullScreen());
    QVERIFY(desk.StateFlags() & WKwDesk::kMinimized);
    clock.Advance(20);
    DispatchPosted(Application::Get(), false);
    QVERIFY(!(desk.StateFlags() & WKwDesk::kMinimized));
  }

  void handOverIgnoresStateChanges() {
    WKwDesk desk(nullptr, false);
    DiscardQueue();
    // A count above zero stands for a file hand-over in progress. The desk then reports the event
    // as handled, with result 1, and changes neither its flags nor the queue.
    desktest::Shared()->FileHandOverCount() = 1;
    EvnWinStateChanged minimised = StateChange(EvnWinStateChanged::Minimized, EvnWinStateChanged::Normal);
    QCOMPARE(SendEvn(minimised, &desk), 1L);
    desktest::Shared()->FileHandOverCount() = 0;
    QVERIFY(minimised.IsHandled());
    QVERIFY(!(desk.StateFlags() & WKwDesk::kMinimized));
    QVERIFY(PostedTo(&desk).isEmpty());
  }

  void minimisingHidesTheGallery() {
    WKwDesk desk(nullptr, false);
    auto* gallery = new Window(nullptr, WPrms());
    gallery->show();
    desktest::Shared()->gallery = gallery;
    EvnWinStateChanged minimised = StateChange(EvnWinStateChanged::Minimized, EvnWinStateChanged::Normal);
    SendEvn(minimised, &desk);
    QVERIFY(!gallery->isVisible());
    // Cleared before the delete, so the shared application is never left pointing at a dead
    // window.
    desktest::Shared()->gallery = nullptr;
    delete gallery;
  }

  // --- Commands ---
  void closeOnEditingDeskClosesOnlyIt() {
    WKwDesk desk(nullptr, false);
    // Catches the close that the main desk passes on, which would otherwise go to the application
    // itself.
    CommandSpy app(Application::Get());
    // A QPointer turns null when its window is deleted, which lets the test see when that happens.
    // The second desk must not take the first one's place in Get().
    QPointer<WKwDesk> editing = new WKwDesk(&desk, true);
    QVERIFY(editing->IsEditing());
    QVERIFY(editing->isFullScreen());
    QCOMPARE(WKwDesk::Get(), &desk);
    SendCommand(editing, IdNum(WKwDesk::CmdClose));
    // Sent twice on purpose: deletion is deferred, so the closed desk still exists and has to bear
    // a second close.
    SendCommand(editing, IdNum(WKwDesk::CmdClose));
    QVERIFY(!editing->isVisible());
    QVERIFY(app.commands.isEmpty());
    // Deferred deletes do not run by themselves here, as no event loop is turning; this carries
    // them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(editing.isNull());
    QVERIFY(desk.isVisible());
    QCOMPARE(WKwDesk::Get(), &desk);
    // On the main desk the close is the application's.
    SendCommand(&desk, IdNum(WKwDesk::CmdClose));
    QCOMPARE(app.commands, QList<int>{WKwDesk::CmdClose});
    QVERIFY(desk.isVisible());
  }

  void desksOwnCommands() {
    WKwDesk desk(nullptr, false);
    DiscardQueue();
    SendCommand(&desk, IdNum(WKwDesk::CmdAwait));
    QList<Posted> posted = PostedTo(&desk);
    QCOMPARE(posted.count(), 1);
    QCOMPARE(posted[0].cmd, int(WKwDesk::CmdAwaited));
    QCOMPARE(posted[0].delay, qint64(1000));
    DiscardQueue();
    SendCommand(&desk, IdNum(WKwDesk::CmdCloseAll));
    posted = PostedTo(&desk);
    QCOMPARE(posted.count(), 1);
    QCOMPARE(posted[0].cmd, int(WKwDesk::CmdClose));
    // PostedTo counts only the desk's own entry, so the whole queue is looked at here.
    QVERIFY(QueueCount() > 1);  // every object gets one
  }

  void otherCommandsGoToGalleryThenBoard() {
    WKwDesk desk(nullptr, false);
    CommandSpy board(WKwDesk::MainBoard());
    SendCommand(&desk, IdNum(12999));
    QCOMPARE(board.commands, QList<int>{12999});
    auto* gallery = new Window(nullptr, WPrms());
    gallery->show();
    desktest::Shared()->gallery = gallery;
    {
      // The inner block ends this spy before the gallery is deleted below.
      CommandSpy shelf(gallery);
      SendCommand(&desk, IdNum(12998));
      QCOMPARE(shelf.commands, QList<int>{12998});
      // Still the old list: a visible gallery that takes the command keeps it from the board.
      QCOMPARE(board.commands, QList<int>{12999});
      // A broadcast reaches the gallery by itself.
      EvnCommand broadcast(IdNum(12997));
      broadcast.SetFlag(Evn::Broadcast, true);
      SendEvn(broadcast, &desk);
      QCOMPARE(shelf.commands, QList<int>{12998});
      QCOMPARE(board.commands, (QList<int>{12999, 12997}));
    }
    desktest::Shared()->gallery = nullptr;
    delete gallery;
  }

  void keysAndDragsGoToTheBoard() {
    SetPosBoard(QStringLiteral("200,100,800,600,"));
    WKwDesk desk(nullptr, false);
    WPuz* mainBoard = WKwDesk::MainBoard();
    CommandSpy board(mainBoard);
    EvnKey key;
    SendEvn(key, &desk);
    QCOMPARE(board.inputs, 1);
    const QPoint deskPoint(40, 60);
    EvnDrag drag(0, nullptr, 0, Point(deskPoint));
    SendEvn(drag, &desk);
    QCOMPARE(board.inputs, 2);
    // The drag arrives in the board's coordinates, not the desk's. With the board 20 pixels down
    // in the desk, (40, 60) would become (40, 40).
    QCOMPARE(QPoint(board.dragPos), mainBoard->mapFrom(&desk, deskPoint));
  }

  void pendingFadeStartsOnCommand() {
    testclock::ClockScope clock;
    WKwDesk desk(nullptr, false);
    AnimatorList* running = desktest::Shared()->RunningAnimators();
    const int before = running->Count();
    // Without the pending flag the command starts nothing.
    SendCommand(&desk, IdNum(WKwDesk::CmdPendingFade));
    QCOMPARE(running->Count(), before);
    AnimationParms& fade = desk.WindowAnimation();
    fade.duration = 200;
    fade.startValue = 1;
    fade.endValue = 0.5f;
    fade.flags[Animator::kFadePending] = 1;
    SendCommand(&desk, IdNum(WKwDesk::CmdPendingFade));
    QCOMPARE(running->Count(), before + 1);
    // The old count is the index of the animator just added.
    QCOMPARE(running->At(before)->Kind, int(Animator::kOpacity));
    QCOMPARE(running->At(before)->Target(), static_cast<Object*>(&desk));
    // The flag is used up by the start, so one request gives one fade.
    QCOMPARE(fade.flags[Animator::kFadePending], 0u);
    // Ends the fade while the desk it targets still exists.
    delete running->At(before);
  }

  // Leaving full screen returns to the state before it, not to the plain rectangle, which is why
  // the saved text ends in x.
  void fullScreenOffRestoresMaximised() {
    SetPosBoard(QStringLiteral("10,20,900,700,x"));
    WKwDesk desk(nullptr, false);
    QVERIFY(desk.isMaximized());
    desk.SetFullScreen(true);
    QVERIFY(desk.isFullScreen());
    desk.SetFullScreen(false);
    QVERIFY(!desk.isFullScreen());
    QVERIFY(desk.isMaximized());
  }

  void gameStartAndProgressReachTheDesk() {
    WKwDesk desk(nullptr, false);
    // A wrong title, so that the check proves the score refresh wrote a new one; with no game in
    // play that is the bare title.
    desk.setWindowTitle(QStringLiteral("stale"));
    BoardRoles::Score().RefreshScoreLine();
    QCOMPARE(desk.windowTitle(), QString(Tr(IdNum(13530))));
    SendCommand(&desk, IdNum(WKwDesk::CmdMinimize));
    EvnWinStateChanged minimised = StateChange(EvnWinStateChanged::Minimized, EvnWinStateChanged::FullScreen);
    SendEvn(minimised, &desk);
    QVERIFY(desk.StateFlags() & WKwDesk::kMinimized);
    // Starting play brings a minimised desk back by itself, to full screen as before, and clears
    // the flag at once without the delayed settling.
    BoardRoles::Play().SetDeskPlaying(true);
    QVERIFY(!desk.isMinimized());
    QVERIFY(desk.isFullScreen());
    QVERIFY(!(desk.StateFlags() & WKwDesk::kMinimized));
    // Without a game in play the action bar stays hidden.
    QVERIFY(desk.AcBar());
    QVERIFY(!desk.AcBar()->isVisible());
    QCOMPARE(desk.MenuMode(), 1);
    BoardRoles::Play().SetDeskPlaying(false);
    QCOMPARE(desk.MenuMode(), 0);
    QCOMPARE(BoardRoles::LayoutRecord().DeskFrameSize(), desk.GetFrameRect().GetSize());
  }

  // Opens on the right screen, so the desk has to move over to the left one with its whole frame,
  // not just its contents.
  void fitsIntoPrimaryScreen() {
    SetPosBoard(QStringLiteral("1700,100,800,600,"));
    WKwDesk desk(nullptr, false);
    desk.FitIntoPrimaryScreen();
    QVERIFY(QRect(kLeftScreen).contains(QRect(desk.MappedFrameRect())));
  }
};

ZE4_TEST(TestDeskWindow)
#include "test_DeskWindow.moc"
